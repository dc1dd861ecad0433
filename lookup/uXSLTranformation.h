#pragma once
// Applies a service's XSL style sheet to an answer (libxslt). Style sheets come from
// downloads, so they run fenced in: no file is written, no folder created, no network read or
// written, and only files of the style sheet's own folder are read (document(), xsl:import,
// xsl:include). Documents and style sheets are parsed without network access, entity
// substitution or DTD loading. msxsl:node-set and the EXSLT functions are available, and
// country-code(name) of the namespace "urn:korvane:functions" gives the code of a country
// that the program's country table names ("Sweden" gives SE), else the empty text.
// Main thread use as the add-music window does; nothing of one call outlives it.

#include <stdexcept>

#include <QString>

// A source or style sheet that does not parse, a transformation that fails or is refused,
// or an output that is not well-formed XML.
class EXSLTError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Output := the transformed document as XML text (UTF-8 declaration). StyleSheetFileName is
// the file the XSL text was read from: relative references resolve against it and its folder
// is the one place files may be read from (none when it is empty). Returns true when the
// transformation has run; every failure throws EXSLTError.
bool TransformXML(const QString &XML, const QString &XSL, QString &Output,
                  const QString &StyleSheetFileName);
