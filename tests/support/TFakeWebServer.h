#pragma once
// A scripted web server on 127.0.0.1 for tests: each path answers as its route says (status,
// headers, body, delays, trickling, dropped connections, ranges, gzip, chunked transfer), and
// every request received is logged so a test can check what was asked.
// It works in the thread it belongs to; TThreadedFakeWebServer runs one in a thread of its own
// for tests whose thread blocks.

#include <functional>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

class QTcpSocket;

namespace krvtest {

struct TFakeRequest
{
    QByteArray Method;
    QByteArray Target;                     // as sent: "/a?b=c", or absolute through a proxy
    QString Path;                          // the target's path without its query
    QMap<QByteArray, QByteArray> Headers;  // names lower-cased

    QByteArray Header(const QByteArray &Name) const { return Headers.value(Name.toLower()); }
};

enum class TFakeEncoding
{
    Plain,        // the body as it is
    Gzip,         // gzip when the request accepts it, else plain
    CorruptGzip,  // "gzip" that cannot be decoded when the request accepts it, else plain
};

struct TFakeRoute
{
    int Status = 200;
    QList<QPair<QByteArray, QByteArray>> Headers{};  // besides Content-Length / Transfer-Encoding
    QByteArray Body{};
    int DelayMs = 0;           // before the status line
    int ChunkSize = 0;         // > 0: the body leaves in pieces of this size ...
    int ChunkDelayMs = 0;      // ... this far apart
    bool Chunked = false;      // Transfer-Encoding: chunked instead of Content-Length
    bool NoLength = false;     // neither: the body ends when the connection closes
    qint64 DropAfter = -1;     // >= 0: the connection is cut after this many body bytes
    bool Ranges = false;       // "Range: bytes=N-" gets 206 with the rest of the body
    TFakeEncoding Encoding = TFakeEncoding::Plain;

    TFakeRoute &Header(const QByteArray &Name, const QByteArray &Value)
    {
        Headers.append(qMakePair(Name, Value));
        return *this;
    }
};

using TFakeHandler = std::function<TFakeRoute(const TFakeRequest &Request)>;

class TFakeWebServer : public QObject
{
    Q_OBJECT
public:
    TFakeWebServer();
    ~TFakeWebServer() override;

    quint16 Port() const { return FServer.serverPort(); }
    // http://127.0.0.1:<port><PathAndQuery>
    QString Url(const QString &PathAndQuery) const;

    void AddRoute(const QString &Path, const TFakeRoute &Route);
    void AddHandler(const QString &Path, TFakeHandler Handler);
    // Answers every path without a route of its own (404 when unset).
    void SetFallback(TFakeHandler Handler);

    QList<TFakeRequest> Requests() const { return FRequests; }
    int RequestCount(const QString &Path) const;

    // Gzip of Data (RFC 1952), as a server sends it.
    static QByteArray Gzip(const QByteArray &Data);

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket *Socket);
    void Answer(QTcpSocket *Socket, const TFakeRequest &Request);
    void SendBody(QTcpSocket *Socket, const TFakeRoute &Route, const QByteArray &Body, qint64 Offset);

    QTcpServer FServer;
    QMap<QString, TFakeHandler> FRoutes;
    TFakeHandler FFallback;
    QList<TFakeRequest> FRequests;
};

// A fake server that answers from a thread of its own. Setup gives it its routes before it
// leaves for that thread; leaving the scope, also through a failed check, deletes the server
// in its thread and stops the thread.
class TThreadedFakeWebServer
{
public:
    explicit TThreadedFakeWebServer(const std::function<void(TFakeWebServer &Server)> &Setup);
    ~TThreadedFakeWebServer();
    TThreadedFakeWebServer(const TThreadedFakeWebServer &) = delete;
    TThreadedFakeWebServer &operator=(const TThreadedFakeWebServer &) = delete;

    // As TFakeWebServer::Url, without reaching into the server's thread.
    QString Url(const QString &PathAndQuery) const { return FOrigin + PathAndQuery; }

private:
    QThread FThread;
    TFakeWebServer *FServer;
    QString FOrigin;
};

} // namespace krvtest
