<?xml version="1.0" encoding="utf-8"?>
<!-- Store item look-up and search answers (XML) to SearchResults. Elements are matched by their
     local names, so the answer's API-version namespace does not matter. Amounts are in cents. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>

  <xsl:template match="/">
    <SearchResults>
      <xsl:apply-templates select="//*[local-name() = 'Items']/*[local-name() = 'Item']"/>
    </SearchResults>
  </xsl:template>

  <xsl:template match="*[local-name() = 'Item']">
    <xsl:variable name="a" select="*[local-name() = 'ItemAttributes']"/>
    <xsl:variable name="price" select="$a/*[local-name() = 'ListPrice']"/>
    <Release RELEASE_ID="{*[local-name() = 'ASIN']}" ASIN="{*[local-name() = 'ASIN']}"
             ARTIST="{$a/*[local-name() = 'Artist'][1]}" RELEASE_TITLE="{$a/*[local-name() = 'Title']}"
             RELEASE_TYPE="{$a/*[local-name() = 'Binding']}" EAN="{$a/*[local-name() = 'EAN']}"
             LABEL="{$a/*[local-name() = 'Label']}" RELEASE_DATE="{$a/*[local-name() = 'ReleaseDate']}"
             NUMBEROFDISCS="{$a/*[local-name() = 'NumberOfDiscs']}" CURRENCY="{$price/*[local-name() = 'CurrencyCode']}">
      <xsl:if test="string(number($price/*[local-name() = 'Amount'])) != 'NaN'">
        <xsl:attribute name="PRICE">
          <xsl:value-of select="format-number($price/*[local-name() = 'Amount'] div 100, '0.00')"/>
        </xsl:attribute>
      </xsl:if>
      <Tracks>
        <xsl:for-each select="*[local-name() = 'Tracks']/*[local-name() = 'Disc']/*[local-name() = 'Track']">
          <Track TRACK_NO="{@Number}" TRACK_TITLE="{.}" DISC_NO="{../@Number}"/>
        </xsl:for-each>
      </Tracks>
      <Images>
        <xsl:for-each select="*[local-name() = 'MediumImage']/*[local-name() = 'URL']">
          <Image type="thumb"><xsl:value-of select="."/></Image>
        </xsl:for-each>
        <xsl:for-each select="*[local-name() = 'LargeImage']/*[local-name() = 'URL']">
          <Image type="large"><xsl:value-of select="."/></Image>
        </xsl:for-each>
      </Images>
    </Release>
  </xsl:template>
</xsl:stylesheet>
