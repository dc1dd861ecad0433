#pragma once
// Turning the bytes of an answer into text and lines.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of Text as a string list holds them: broken at CR LF, LF or CR; a final line
// break adds no empty line; an empty text has no lines.
QStringList SplitTextLines(const QString &Text);
// The lines joined as a string list gives its text: each line followed by CR LF.
QString JoinTextLines(const QStringList &Lines);

// The body as text. Tried in order until one gives a non-empty text without invalid bytes:
// the Windows code page CodePage (-1: not tried), the answer's Charset (empty: not tried),
// UTF-8. Failing all, the encoding of a byte-order mark, else Windows-1252, whatever it gives.
QString DecodeAnswerText(const QByteArray &Body, int CodePage, const QString &Charset);

// The charset named in a Content-Type value ("text/xml; charset=utf-8" gives "utf-8").
QString CharsetOfContentType(const QString &ContentType);
