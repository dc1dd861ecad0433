#pragma once
// JSON answers of web services turned into XML by one fixed, generic mapping, so that the
// same kind of style sheet serves JSON and XML services. Pure functions without state:
// safe to call from any thread at the same time.
//
//   document  <?xml version="1.0" encoding="utf-8"?> CR LF <Data>value</Data>
//   object    its members in order, each <name>value</name> (name written as it is)
//   array     <Array0>value</Array0><Array1>...  numbered from 0 at every level
//   string    its text, escaped with XMLEscape
//   number    integers exactly, other numbers as written in the JSON text ("." always)
//   true, false, null   empty text
// A text that is not exactly one JSON value gives an empty Data element.

#include <QByteArray>
#include <QString>

// Drops the control characters 0-8, 11, 12 and 14-31 and escapes & < > and the double quote.
QString XMLEscape(const QString &Text);

QString JSONToXML(const QString &JSONText);
// The same conversion for the raw bytes of an answer, read as UTF-8.
QString JSONBytesToXML(const QByteArray &JSONUtf8);
