<?xml version="1.0" encoding="utf-8"?>
<!-- Discogs release (JSON turned into XML) to one Release with its tracks. Positions such as
     "2-5" name disc 2, and track numbers restart on each disc; durations read "m:ss". Entries
     without a type_ (older answers) are tracks. Discogs tells artists of the same name apart
     with a number, "Name (2)": the number is dropped. The movements of a work come nested under
     an entry of type "index" as sub_tracks: each is a track titled "Work: Movement" (the
     movement alone under a work without a title), on the disc of its own position or, without
     one, of the work's; headings and indexes are no tracks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>

  <!-- Tracks by disc, in document order; the disc rule is the one of the Track's DISC_NO. -->
  <xsl:key name="track-on-disc"
           match="/Data/tracklist/*[not(type_) or type_ = 'track']
                  | /Data/tracklist/*[type_ = 'index']/sub_tracks/*[not(type_) or type_ = 'track']"
           use="substring-before((self::*[string(position)] | self::*[not(string(position))]/parent::sub_tracks/..)/position, '-')"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data"/>
    </SearchResults>
  </xsl:template>

  <!-- The name without a trailing " (N)" of one to five digits. -->
  <xsl:template name="artist-name">
    <xsl:param name="name"/>
    <xsl:variable name="shape" select="translate($name, '0123456789', '##########')"/>
    <xsl:variable name="length" select="string-length($name)"/>
    <xsl:variable name="suffix">
      <xsl:choose>
        <xsl:when test="substring($shape, $length - 3) = ' (#)'">4</xsl:when>
        <xsl:when test="substring($shape, $length - 4) = ' (##)'">5</xsl:when>
        <xsl:when test="substring($shape, $length - 5) = ' (###)'">6</xsl:when>
        <xsl:when test="substring($shape, $length - 6) = ' (####)'">7</xsl:when>
        <xsl:when test="substring($shape, $length - 7) = ' (#####)'">8</xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:value-of select="substring($name, 1, $length - $suffix)"/>
  </xsl:template>

  <xsl:template match="Data">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artists/*[1]/id}" RELEASE_TITLE="{title}" RELEASE_TYPE="{formats/*[1]/name}"
             LABEL="{labels/*[1]/name}" RELEASE_DATE="{released}" COUNTRY="{country}" NOTES="{notes}">
      <xsl:attribute name="ARTIST">
        <xsl:for-each select="artists/*">
          <xsl:call-template name="artist-name"><xsl:with-param name="name" select="name"/></xsl:call-template>
          <xsl:if test="position() != last()"><xsl:value-of select="concat(' ', normalize-space(join), ' ')"/></xsl:if>
        </xsl:for-each>
      </xsl:attribute>
      <xsl:if test="string(formats/*[1]/qty) != ''">
        <xsl:attribute name="NUMBEROFDISCS"><xsl:value-of select="formats/*[1]/qty"/></xsl:attribute>
      </xsl:if>
      <Tracks>
        <xsl:for-each select="tracklist/*[not(type_) or type_ = 'track']
                              | /Data/tracklist/*[type_ = 'index']/sub_tracks/*[not(type_) or type_ = 'track']">
          <xsl:variable name="track" select="."/>
          <xsl:variable name="disc"
                        select="substring-before((self::*[string(position)] | self::*[not(string(position))]/parent::sub_tracks/..)/position, '-')"/>
          <Track>
            <xsl:attribute name="TRACK_NO">
              <xsl:for-each select="key('track-on-disc', $disc)">
                <xsl:if test="generate-id() = generate-id($track)"><xsl:value-of select="position()"/></xsl:if>
              </xsl:for-each>
            </xsl:attribute>
            <xsl:attribute name="TRACK_TITLE">
              <xsl:if test="parent::sub_tracks and normalize-space(../../title) != ''"><xsl:value-of select="concat(../../title, ': ')"/></xsl:if>
              <xsl:value-of select="title"/>
            </xsl:attribute>
            <xsl:if test="contains(duration, ':')">
              <xsl:attribute name="TRACK_DURATION_SEC">
                <xsl:value-of select="substring-before(duration, ':') * 60 + substring-after(duration, ':')"/>
              </xsl:attribute>
            </xsl:if>
            <xsl:if test="$disc != ''">
              <xsl:attribute name="DISC_NO"><xsl:value-of select="$disc"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="artists/*">
              <xsl:attribute name="TRACK_ARTIST">
                <xsl:call-template name="artist-name"><xsl:with-param name="name" select="artists/*[1]/name"/></xsl:call-template>
              </xsl:attribute>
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
