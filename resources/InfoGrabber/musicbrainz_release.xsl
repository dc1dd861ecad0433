<?xml version="1.0" encoding="utf-8"?>
<!-- MusicBrainz release look-up (JSON turned into XML) to one Release with its tracks. A date
     of a month or a year alone ("1999-03", "1999") gives its year. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:include href="common.xsl"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data"/>
    </SearchResults>
  </xsl:template>

  <xsl:template name="credit">
    <xsl:param name="credits"/>
    <xsl:for-each select="$credits">
      <xsl:value-of select="concat(name, joinphrase)"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="Data">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artist-credit/*[1]/artist/id}" RELEASE_TITLE="{title}"
             RELEASE_TYPE="{media/*[1]/format}" EAN="{barcode}" ASIN="{asin}" LABEL="{label-info/*[1]/label/name}">
      <xsl:attribute name="RELEASE_DATE">
        <xsl:call-template name="release-date"><xsl:with-param name="date" select="string(date)"/></xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="COUNTRY"><xsl:value-of select="country"/></xsl:attribute>
      <xsl:attribute name="NOTES"><xsl:value-of select="disambiguation"/></xsl:attribute>
      <xsl:attribute name="ARTIST">
        <xsl:call-template name="credit"><xsl:with-param name="credits" select="artist-credit/*"/></xsl:call-template>
      </xsl:attribute>
      <xsl:if test="count(media/*) &gt; 0">
        <xsl:attribute name="NUMBEROFDISCS"><xsl:value-of select="count(media/*)"/></xsl:attribute>
      </xsl:if>
      <Tracks>
        <xsl:for-each select="media/*">
          <xsl:variable name="disc" select="position"/>
          <xsl:for-each select="tracks/*">
            <Track TRACK_ID="{id}" TRACK_NO="{position}" TRACK_TITLE="{title}" DISC_NO="{$disc}">
              <xsl:if test="string(length) != ''">
                <xsl:attribute name="TRACK_DURATION_SEC"><xsl:value-of select="round(length div 1000)"/></xsl:attribute>
              </xsl:if>
              <xsl:attribute name="TRACK_ARTIST">
                <xsl:call-template name="credit"><xsl:with-param name="credits" select="artist-credit/*"/></xsl:call-template>
              </xsl:attribute>
            </Track>
          </xsl:for-each>
        </xsl:for-each>
      </Tracks>
      <xsl:if test="cover-art-archive/count &gt; 0">
        <Images>
          <Image type="large">https://coverartarchive.org/release/<xsl:value-of select="id"/>/front-500</Image>
        </Images>
      </xsl:if>
    </Release>
  </xsl:template>
</xsl:stylesheet>
