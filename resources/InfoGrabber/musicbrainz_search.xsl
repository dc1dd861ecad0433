<?xml version="1.0" encoding="utf-8"?>
<!-- MusicBrainz release search and disc-id answers (JSON turned into XML) to SearchResults. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data/releases/*"/>
    </SearchResults>
  </xsl:template>

  <xsl:template match="releases/*">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artist-credit/*[1]/artist/id}" RELEASE_TITLE="{title}"
             RELEASE_TYPE="{media/*[1]/format}" EAN="{barcode}" ASIN="{asin}" LABEL="{label-info/*[1]/label/name}"
             RELEASE_DATE="{date}" COUNTRY="{country}">
      <xsl:attribute name="ARTIST">
        <xsl:for-each select="artist-credit/*">
          <xsl:value-of select="concat(name, joinphrase)"/>
        </xsl:for-each>
      </xsl:attribute>
      <xsl:if test="count(media/*) &gt; 0">
        <xsl:attribute name="NUMBEROFDISCS"><xsl:value-of select="count(media/*)"/></xsl:attribute>
      </xsl:if>
      <Images>
        <Image type="thumb">https://coverartarchive.org/release/<xsl:value-of select="id"/>/front-250</Image>
      </Images>
    </Release>
  </xsl:template>
</xsl:stylesheet>
