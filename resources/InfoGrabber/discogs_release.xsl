<?xml version="1.0" encoding="utf-8"?>
<!-- Discogs release (JSON turned into XML) to one Release with its tracks. Positions such as
     "2-5" name disc 2; durations read "m:ss". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data"/>
    </SearchResults>
  </xsl:template>

  <xsl:template match="Data">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artists/*[1]/id}" RELEASE_TITLE="{title}" RELEASE_TYPE="{formats/*[1]/name}"
             LABEL="{labels/*[1]/name}" RELEASE_DATE="{released}" COUNTRY="{country}" NOTES="{notes}">
      <xsl:attribute name="ARTIST">
        <xsl:for-each select="artists/*">
          <xsl:value-of select="name"/>
          <xsl:if test="position() != last()"><xsl:value-of select="concat(' ', normalize-space(join), ' ')"/></xsl:if>
        </xsl:for-each>
      </xsl:attribute>
      <xsl:if test="string(formats/*[1]/qty) != ''">
        <xsl:attribute name="NUMBEROFDISCS"><xsl:value-of select="formats/*[1]/qty"/></xsl:attribute>
      </xsl:if>
      <Tracks>
        <xsl:for-each select="tracklist/*[type_ = 'track']">
          <Track TRACK_NO="{position()}" TRACK_TITLE="{title}">
            <xsl:if test="contains(duration, ':')">
              <xsl:attribute name="TRACK_DURATION_SEC">
                <xsl:value-of select="substring-before(duration, ':') * 60 + substring-after(duration, ':')"/>
              </xsl:attribute>
            </xsl:if>
            <xsl:if test="contains(position, '-')">
              <xsl:attribute name="DISC_NO"><xsl:value-of select="substring-before(position, '-')"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="artists/*">
              <xsl:attribute name="TRACK_ARTIST"><xsl:value-of select="artists/*[1]/name"/></xsl:attribute>
            </xsl:if>
          </Track>
        </xsl:for-each>
      </Tracks>
      <xsl:if test="images/*">
        <Images>
          <Image type="large">
            <xsl:choose>
              <xsl:when test="images/*[type = 'primary']"><xsl:value-of select="images/*[type = 'primary'][1]/uri"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="images/*[1]/uri"/></xsl:otherwise>
            </xsl:choose>
          </Image>
        </Images>
      </xsl:if>
    </Release>
  </xsl:template>
</xsl:stylesheet>
