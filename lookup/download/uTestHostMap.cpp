/*
 * Keeps a mutex-guarded table of host names and rewrites a URL's scheme, host and port from it.
 * Keys are lower-cased when stored and when looked up, so case does not matter.
 */
#include "lookup/download/uTestHostMap.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Set from the test's main thread, read by the download threads.
QMutex MapLock;
QMap<QString, QUrl> HostMap;

} // namespace

void SetTestHostMap(const QMap<QString, QUrl> &Map)
{
    QMutexLocker lock(&MapLock);
    HostMap.clear();
    for (auto it = Map.begin(); it != Map.end(); ++it)
        HostMap.insert(it.key().toLower(), it.value());
}

bool TestHostMapActive()
{
    QMutexLocker lock(&MapLock);
    return !HostMap.isEmpty();
}

QUrl MapTestHost(const QUrl &URL)
{
    QMutexLocker lock(&MapLock);
    const auto origin = HostMap.constFind(URL.host().toLower());
    if (origin == HostMap.constEnd())
        return URL;
    QUrl mapped = URL;
    mapped.setScheme(origin->scheme());
    mapped.setHost(origin->host());
    // An origin without a port gives -1, which clears the URL's own port too.
    mapped.setPort(origin->port());
    return mapped;
}
