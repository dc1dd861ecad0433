<?xml version="1.0" encoding="utf-8"?>
<!-- Templates that the services' style sheets include: the release date and the country in
     the forms the collection stores. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:date="http://exslt.org/dates-and-times" xmlns:krv="urn:korvane:functions"
                exclude-result-prefixes="date krv">

  <!-- RELEASE_DATE: the date when it is a whole yyyy-mm-dd date, else its year ("1999-03-00",
       "1999-03" and "1999" give 1999), else the year that the answer gives beside it (a text
       of four digits), else nothing. A year alone is stored as a year. -->
  <xsl:template name="release-date">
    <xsl:param name="date"/>
    <xsl:param name="year"/>
    <xsl:variable name="digits" select="'0123456789'"/>
    <xsl:variable name="shape" select="translate($date, $digits, '##########')"/>
    <xsl:variable name="dateYear" select="substring($date, 1, 4)"/>
    <xsl:choose>
      <xsl:when test="$shape = '####-##-##' and string(date:date($date)) = $date"><xsl:value-of select="$date"/></xsl:when>
      <xsl:when test="($shape = '####' or starts-with($shape, '####-')) and $dateYear != '0000'">
        <xsl:value-of select="$dateYear"/>
      </xsl:when>
      <xsl:when test="translate($year, $digits, '##########') = '####' and $year != '0000'">
        <xsl:value-of select="$year"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- COUNTRY: the two-letter code of a country that the program's table names, the short
       names "UK" and "US" included; nothing for a region ("Europe") or another unknown name. -->
  <xsl:template name="country-code">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="normalize-space($name) = 'UK'">GB</xsl:when>
      <xsl:when test="normalize-space($name) = 'US'">US</xsl:when>
      <xsl:otherwise><xsl:value-of select="krv:country-code($name)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
