#pragma once
// Decodes an answer body sent with a Content-Encoding as it arrives. The downloader asks for
// compression itself, so the network layer keeps the announced length (of the compressed
// bytes) for progress and completion, and leaves the decoding to this class.

#include <memory>

#include <QByteArray>

class TBodyInflater
{
public:
    // Encoding is the answer's Content-Encoding: empty and "identity" pass the bytes as they
    // are; "gzip", "x-gzip" and "deflate" (zlib or raw) are inflated; any other fails.
    explicit TBodyInflater(const QByteArray &Encoding);
    ~TBodyInflater();
    TBodyInflater(const TBodyInflater &) = delete;
    TBodyInflater &operator=(const TBodyInflater &) = delete;

    // Appends the decoded bytes of the next piece of the body to Output; false when the body
    // cannot be decoded (also for every later piece).
    bool Decode(const QByteArray &Data, QByteArray &Output);
    // True when the body ended where its encoding says it ends (or nothing came at all).
    bool IsComplete() const;

private:
    struct TStream;

    bool StartStream();
    bool Inflate(const QByteArray &Data, QByteArray &Output);
    bool Refuse();

    enum class TMode { Plain, Gzip, Deflate, Failed };
    TMode FMode;
    std::unique_ptr<TStream> FStream;
    QByteArray FPending;      // bytes before the stream starts: deflate needs two to tell its form
    qint64 FEncodedBytes = 0;
    qint64 FDecodedBytes = 0;
    bool FEnded = false;
};
