#pragma once
// Request URLs carry the service access keys and signatures; this hides them before a URL
// or a text holding one reaches the debug log or a status text.

#include <QString>

// Replaces the value of every query parameter ("?name=value", "&name=value") with "***",
// and every occurrence of the four service keys of OEMInfo (as written or percent-encoded)
// with "***". Safe from any thread once OEMInfo has been read at start-up.
QString MaskSecrets(const QString &UrlOrText);
