<?xml version="1.0" encoding="utf-8"?>
<!-- Discogs release (JSON turned into XML) to one Release with its tracks. A release date
     without a day ("1999-03-00") gives its year. Durations read "m:ss" or "h:mm:ss". The disc of
     a track comes from its position: the number before a "-" ("2-5", "CD2-1": disc 2), else the
     side letter (A and B disc 1, C and D disc 2, ...); positions of plain numbers are on disc 1.
     Track numbers restart on each disc. Entries without a type_ (older answers) are tracks.
     Discogs tells artists of the same name apart with a number, "Name (2)": the number is
     dropped. The movements of a work come nested under an entry of type "index" as sub_tracks:
     each is a track titled "Work: Movement" (the movement alone under a work without a title),
     on the disc of its own position or, without one, of the work's; headings and indexes are no
     tracks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:include href="common.xsl"/>

  <xsl:variable name="sides" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="letters" select="concat($sides, 'abcdefghijklmnopqrstuvwxyz')"/>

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

  <!-- The join between two artists as Discogs gives it ("Feat.", "&", ","), with a space after
       it and, unless it is a comma or semicolon, one before it. -->
  <xsl:template name="artist-join">
    <xsl:param name="join"/>
    <xsl:choose>
      <xsl:when test="$join = ''"><xsl:text> </xsl:text></xsl:when>
      <xsl:when test="starts-with($join, ',') or starts-with($join, ';')"><xsl:value-of select="concat($join, ' ')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat(' ', $join, ' ')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Seconds of "m:ss" or "h:mm:ss"; nothing for a text that is neither. -->
  <xsl:template name="duration-seconds">
    <xsl:param name="duration"/>
    <xsl:variable name="first" select="substring-before($duration, ':')"/>
    <xsl:variable name="rest" select="substring-after($duration, ':')"/>
    <xsl:variable name="seconds">
      <xsl:choose>
        <xsl:when test="contains($rest, ':')">
          <xsl:value-of select="$first * 3600 + substring-before($rest, ':') * 60 + substring-after($rest, ':')"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="$first * 60 + $rest"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="contains($duration, ':') and string(number($seconds)) != 'NaN'"><xsl:value-of select="$seconds"/></xsl:if>
  </xsl:template>

  <!-- The disc of a track position; nothing for a position of plain numbers (disc 1). -->
  <xsl:template name="disc-of-position">
    <xsl:param name="position"/>
    <xsl:variable name="number" select="translate(substring-before($position, '-'), $letters, '')"/>
    <xsl:variable name="side" select="translate(substring($position, 1, 1), substring($letters, 27), $sides)"/>
    <xsl:variable name="afterSide" select="substring($position, 2, 1)"/>
    <xsl:choose>
      <xsl:when test="$number != '' and translate($number, '0123456789', '') = ''">
        <xsl:value-of select="number($number)"/>
      </xsl:when>
      <xsl:when test="$side != '' and contains($sides, $side) and translate($afterSide, $letters, '') = $afterSide">
        <xsl:value-of select="floor(string-length(substring-before($sides, $side)) div 2) + 1"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="Data">
    <Release RELEASE_ID="{id}" ARTIST_ID="{artists/*[1]/id}" RELEASE_TITLE="{title}" RELEASE_TYPE="{formats/*[1]/name}"
             LABEL="{labels/*[1]/name}">
      <xsl:attribute name="RELEASE_DATE">
        <xsl:call-template name="release-date">
          <xsl:with-param name="date" select="string(released)"/>
          <xsl:with-param name="year" select="string(year)"/>
        </xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="COUNTRY">
        <xsl:call-template name="country-code"><xsl:with-param name="name" select="string(country)"/></xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="NOTES"><xsl:value-of select="notes"/></xsl:attribute>
      <xsl:attribute name="ARTIST">
        <xsl:for-each select="artists/*">
          <xsl:call-template name="artist-name"><xsl:with-param name="name" select="name"/></xsl:call-template>
          <xsl:if test="position() != last()">
            <xsl:call-template name="artist-join"><xsl:with-param name="join" select="normalize-space(join)"/></xsl:call-template>
          </xsl:if>
        </xsl:for-each>
      </xsl:attribute>
      <xsl:if test="string(formats/*[1]/qty) != ''">
        <xsl:attribute name="NUMBEROFDISCS"><xsl:value-of select="formats/*[1]/qty"/></xsl:attribute>
      </xsl:if>
      <!-- First each track with its disc, then the numbers within each disc. -->
      <xsl:variable name="tracks">
        <xsl:for-each select="tracklist/*[not(type_) or type_ = 'track']
                              | tracklist/*[type_ = 'index']/sub_tracks/*[not(type_) or type_ = 'track']">
          <Track>
            <xsl:attribute name="TRACK_TITLE">
              <xsl:if test="parent::sub_tracks and normalize-space(../../title) != ''"><xsl:value-of select="concat(../../title, ': ')"/></xsl:if>
              <xsl:value-of select="title"/>
            </xsl:attribute>
            <xsl:variable name="seconds">
              <xsl:call-template name="duration-seconds"><xsl:with-param name="duration" select="string(duration)"/></xsl:call-template>
            </xsl:variable>
            <xsl:if test="string($seconds) != ''">
              <xsl:attribute name="TRACK_DURATION_SEC"><xsl:value-of select="$seconds"/></xsl:attribute>
            </xsl:if>
            <xsl:attribute name="DISC_NO">
              <xsl:call-template name="disc-of-position">
                <xsl:with-param name="position"
                                select="string((self::*[string(position)] | self::*[not(string(position))]/parent::sub_tracks/..)/position)"/>
              </xsl:call-template>
            </xsl:attribute>
            <xsl:if test="artists/*">
              <xsl:attribute name="TRACK_ARTIST">
                <xsl:call-template name="artist-name"><xsl:with-param name="name" select="artists/*[1]/name"/></xsl:call-template>
              </xsl:attribute>
            </xsl:if>
          </Track>
        </xsl:for-each>
      </xsl:variable>
      <Tracks>
        <xsl:for-each select="exsl:node-set($tracks)/Track">
          <Track TRACK_NO="{count(preceding-sibling::Track[@DISC_NO = current()/@DISC_NO]) + 1}">
            <xsl:copy-of select="@*[name() != 'DISC_NO' or string(.) != '']"/>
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
