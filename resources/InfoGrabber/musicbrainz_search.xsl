<?xml version="1.0" encoding="utf-8"?>
<!-- MusicBrainz release search and disc-id answers (JSON turned into XML) to SearchResults. A
     date of a month or a year alone ("1999-03", "1999") gives its year. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:include href="common.xsl"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data/releases/*"/>
    </SearchResults>
  </xsl:template>

  <xsl:template match="releases/*">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artist-credit/*[1]/artist/id}" RELEASE_TITLE="{title}"
             RELEASE_TYPE="{media/*[1]/format}" EAN="{barcode}" ASIN="{asin}" LABEL="{label-info/*[1]/label/name}">
      <xsl:attribute name="RELEASE_DATE">
        <xsl:call-template name="release-date"><xsl:with-param name="date" select="string(date)"/></xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="COUNTRY"><xsl:value-of select="country"/></xsl:attribute>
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
