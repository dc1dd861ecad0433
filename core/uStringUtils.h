#pragma once
// Small conversions to variants and to time texts, and a comparison of texts.

#include <QString>
#include <QVariant>

// A when Condition holds, else B.
QVariant VarIIF(bool Condition, const QVariant &A, const QVariant &B);
// S as a text variant; a null variant when S holds nothing but blanks and control characters.
QVariant StrToVarNullIfBlank(const QString &S);
// "m:ss": 65 gives "1:05", 7260 gives "121:00".
QString SecondsToMinSec(int Seconds);
// S without the blanks and control characters (every character up to U+0020) at both ends.
QString TrimBlanks(const QString &S);
// Negative, zero or positive as Left sorts before, with or after Right: character codes
// compared one by one with a-z read as A-Z, a text before the longer ones it begins.
int CompareAZ(const QString &Left, const QString &Right);
// Text for a caption that marks its mnemonic with "&" (tabs, menus, buttons), so that it
// shows Text as it is: "Simon & Garfunkel" gives "Simon && Garfunkel".
QString EscapeMnemonics(const QString &Text);
// A caption as shown where no mnemonic is drawn (window titles, separators): its "&" marks
// go, "&&" shows one "&".
QString WithoutMnemonics(const QString &Text);
