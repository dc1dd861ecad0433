/*
 * Plays scripted HTTP/1.1 answers over a loopback QTcpServer, driven by the event loop of the
 * thread the server belongs to. Each connection gathers bytes until the blank line that ends the
 * request head; the parsed request is then logged and its path picks a handler. The route that
 * comes back is turned into status, headers and final body before anything is sent, and the body
 * leaves in one or more pieces, spaced by single-shot timers. Routes and the request log have no
 * lock, so set and read them in that thread, or before the server moves to it.
 */
#include "support/TFakeWebServer.h"

#include <algorithm>
#include <memory>

#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace krvtest {

namespace {

QByteArray ReasonPhrase(int Status)
{
    switch (Status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A gzip member whose first deflate block has the reserved type 3: no decoder accepts it.
QByteArray CorruptGzipBody()
{
    return QByteArray::fromHex("1f8b0800000000000003") + QByteArray(32, '\xff');
}

// One chunk of a chunked body; a piece shorter than announced is left open.
QByteArray ChunkFrame(const QByteArray &Piece, qint64 Announced)
{
    const QByteArray head = QByteArray::number(Announced, 16) + "\r\n";
    // With 10 bytes announced and 4 present the frame is "a", CRLF and the 4 bytes; without the
    // closing CRLF the client goes on waiting for the other 6.
    return Announced > Piece.size() ? head + Piece : head + Piece + "\r\n";
}

// Fails when the request line has fewer than three parts. Splitting at LF and trimming removes
// each CR; a header line without a name before its colon is skipped, and a repeated name keeps its
// last value.
bool ParseRequestHead(const QByteArray &Head, TFakeRequest &Request)
{
    const QList<QByteArray> lines = Head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3)
        return false;
    Request.Method = requestLine[0];
    Request.Target = requestLine[1];
    // QUrl needs a host to parse "/a?b=c" like the absolute target a proxy client sends; both
    // forms then give the path "/a".
    const QUrl url = Request.Target.startsWith('/') ? QUrl("http://fake" + Request.Target) : QUrl(Request.Target);
    Request.Path = url.path();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            Request.Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return true;
}

// Offset N of "bytes=N-", or -1.
qint64 RangeStart(const QByteArray &Range)
{
    // Only a single open-ended range matches: "bytes=0-99" or "bytes=-5" gives -1, and the whole
    // body is sent.
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(Range.trimmed()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

TFakeWebServer::TFakeWebServer()
    : FServer(this)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TFakeWebServer::OnNewConnection);
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    if (!FServer.listen(QHostAddress::LocalHost, 0))
        qFatal("TFakeWebServer: cannot listen on 127.0.0.1");
}

TFakeWebServer::~TFakeWebServer() = default;

QString TFakeWebServer::Url(const QString &PathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(PathAndQuery);
}

void TFakeWebServer::AddRoute(const QString &Path, const TFakeRoute &Route)
{
    AddHandler(Path, [Route](const TFakeRequest &) { return Route; });
}

void TFakeWebServer::AddHandler(const QString &Path, TFakeHandler Handler)
{
    // A second handler for the same path replaces the first.
    FRoutes.insert(Path, std::move(Handler));
}

void TFakeWebServer::SetFallback(TFakeHandler Handler)
{
    FFallback = std::move(Handler);
}

int TFakeWebServer::RequestCount(const QString &Path) const
{
    return int(std::count_if(FRequests.cbegin(), FRequests.cend(),
                             [&Path](const TFakeRequest &Request) { return Request.Path == Path; }));
}

QByteArray TFakeWebServer::Gzip(const QByteArray &Data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound leaves room for the whole result, so a single deflate call with Z_FINISH is
    // enough.
    QByteArray out(int(deflateBound(&stream, uLong(Data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    stream.avail_in = uInt(Data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void TFakeWebServer::OnNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void TFakeWebServer::OnReadyRead(QTcpSocket *Socket)
{
    // One request per connection: the answer always closes it.
    QByteArray buffered = Socket->property("krvRequest").toByteArray() + Socket->readAll();
    const int end = buffered.indexOf("\r\n\r\n");
    if (end < 0) {
        // The head may arrive in several reads; the part so far is kept on the socket itself, so
        // connections do not mix.
        Socket->setProperty("krvRequest", buffered);
        return;
    }
    // Bytes that arrive later, such as a request body, must not start a second answer.
    disconnect(Socket, &QTcpSocket::readyRead, this, nullptr);
    TFakeRequest request;
    if (!ParseRequestHead(buffered.left(end), request)) {
        Socket->abort();
        return;
    }
    // Logged before the handler runs, so a handler that asks RequestCount already finds this
    // request counted.
    FRequests.append(request);
    Answer(Socket, request);
}

void TFakeWebServer::Answer(QTcpSocket *Socket, const TFakeRequest &Request)
{
    const auto handler = FRoutes.constFind(Request.Path);
    TFakeRoute route;
    if (handler != FRoutes.cend())
        route = (*handler)(Request);
    else if (FFallback)
        route = FFallback(Request);
    else
        route.Status = 404;

    QByteArray body = route.Body;
    QList<QPair<QByteArray, QByteArray>> headers = route.Headers;
    const bool acceptsGzip = Request.Header("Accept-Encoding").contains("gzip");
    if (route.Encoding != TFakeEncoding::Plain && acceptsGzip) {
        // Encoding comes before the range is cut, so range offsets count encoded bytes.
        body = route.Encoding == TFakeEncoding::Gzip ? Gzip(body) : CorruptGzipBody();
        headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    }
    int status = route.Status;
    const qint64 rangeStart = route.Ranges ? RangeStart(Request.Header("Range")) : -1;
    if (rangeStart >= body.size()) {
        status = 416;
        headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(body.size())));
        body.clear();
    } else if (rangeStart >= 0) {
        status = 206;
        headers.append(qMakePair(QByteArray("Content-Range"),
                                  "bytes " + QByteArray::number(rangeStart) + "-" +
                                      QByteArray::number(body.size() - 1) + "/" + QByteArray::number(body.size())));
        body = body.mid(rangeStart);
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : std::as_const(headers))
        head += name + ": " + value + "\r\n";
    if (route.Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!route.NoLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // A dropped connection comes unannounced.
    head += route.DropAfter >= 0 ? "\r\n" : "Connection: close\r\n\r\n";

    QPointer<QTcpSocket> socket(Socket);
    // The answer leaves from the event loop even with no delay. Head, route and body are captured
    // by value because the locals are gone by then, and the client may have left meanwhile.
    QTimer::singleShot(route.DelayMs, Socket, [this, socket, head, route, body] {
        if (!socket)
            return;
        socket->write(head);
        SendBody(socket, route, body, 0);
    });
}

void TFakeWebServer::SendBody(QTcpSocket *Socket, const TFakeRoute &Route, const QByteArray &Body, qint64 Offset)
{
    // With a 10-byte body, ChunkSize 4 and DropAfter 6, the pieces are 4 and 2 bytes; when
    // chunked, the second still announces 4.
    const qint64 limit = Route.DropAfter >= 0 ? std::min<qint64>(Route.DropAfter, Body.size()) : Body.size();
    const qint64 pieceSize = Route.ChunkSize > 0 ? Route.ChunkSize : std::max<qint64>(limit - Offset, 1);
    const QByteArray piece = Body.mid(Offset, std::min(pieceSize, limit - Offset));
    // A chunk cut by a drop still announces its full size.
    const qint64 announced = std::min(pieceSize, Body.size() - Offset);
    // An empty chunk would read as the end mark of a chunked body, so nothing is written for an
    // empty piece.
    if (!piece.isEmpty())
        Socket->write(Route.Chunked ? ChunkFrame(piece, announced) : piece);
    const qint64 next = Offset + piece.size();
    if (next < limit) {
        QPointer<QTcpSocket> socket(Socket);
        QTimer::singleShot(Route.ChunkDelayMs, Socket, [this, socket, Route, Body, next] {
            if (socket)
                SendBody(socket, Route, Body, next);
        });
        return;
    }
    // The end mark is sent only when the whole body went out; after a drop its absence shows the
    // client that the body is incomplete.
    if (Route.Chunked && limit == Body.size())
        Socket->write("0\r\n\r\n");
    // Closing this way lets bytes still queued for writing go out first.
    Socket->disconnectFromHost();
}

TThreadedFakeWebServer::TThreadedFakeWebServer(const std::function<void(TFakeWebServer &Server)> &Setup)
    : FServer(new TFakeWebServer), FOrigin(FServer->Url(QString()))
{
    Setup(*FServer);
    // The QTcpServer moves along because it is a child of the web server. Only the owning thread
    // may push an object to another, so this happens here, after Setup.
    FServer->moveToThread(&FThread);
    FThread.start();
}

TThreadedFakeWebServer::~TThreadedFakeWebServer()
{
    TFakeWebServer *server = FServer;
    // Blocks until the server is gone, which needs the thread's event loop still running; quitting
    // first would leave this call waiting forever. It must not be called from FThread itself.
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

} // namespace krvtest
