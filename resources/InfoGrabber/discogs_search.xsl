<?xml version="1.0" encoding="utf-8"?>
<!-- Discogs database search (JSON turned into XML) to SearchResults. Titles read "Artist - Title".
     The year is the release date; "label" is a list of names, in older answers one name. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:include href="common.xsl"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="Data/results/*[type = 'release']"/>
    </SearchResults>
  </xsl:template>

  <xsl:template match="results/*">
    <Release RELEASE_ID="{id}" RELEASE_TYPE="{format/*[1]}" LABEL="{label/*[1] | label[not(*)]}"
             EAN="{translate(barcode/*[1], ' ', '')}">
      <xsl:attribute name="RELEASE_DATE">
        <xsl:call-template name="release-date"><xsl:with-param name="year" select="string(year)"/></xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="COUNTRY">
        <xsl:call-template name="country-code"><xsl:with-param name="name" select="string(country)"/></xsl:call-template>
      </xsl:attribute>
      <xsl:choose>
        <xsl:when test="contains(title, ' - ')">
          <xsl:attribute name="ARTIST"><xsl:value-of select="substring-before(title, ' - ')"/></xsl:attribute>
          <xsl:attribute name="RELEASE_TITLE"><xsl:value-of select="substring-after(title, ' - ')"/></xsl:attribute>
        </xsl:when>
        <xsl:otherwise>
          <xsl:attribute name="RELEASE_TITLE"><xsl:value-of select="title"/></xsl:attribute>
        </xsl:otherwise>
      </xsl:choose>
      <Images>
        <xsl:if test="string(thumb) != ''"><Image type="thumb"><xsl:value-of select="thumb"/></Image></xsl:if>
        <xsl:if test="string(cover_image) != ''"><Image type="large"><xsl:value-of select="cover_image"/></Image></xsl:if>
      </Images>
    </Release>
  </xsl:template>
</xsl:stylesheet>
