#pragma once
// Lets tests send the real services' hosts to a fake server on this machine. Only test code
// sets a map; while none is set (always, in the program) every URL goes out as it is.
// A mapped host, also as the target of a redirect, is replaced by the fake's origin with its
// scheme, so https becomes plain http there: the fake needs no certificate and nothing has
// to ignore TLS errors.

#include <QMap>
#include <QString>
#include <QUrl>

// Host (lower case) -> origin such as http://127.0.0.1:8080; an empty map ends the mapping.
void SetTestHostMap(const QMap<QString, QUrl> &Map);
bool TestHostMapActive();
// URL on the origin its host is mapped to (path, query and fragment kept); else URL itself.
QUrl MapTestHost(const QUrl &URL);
