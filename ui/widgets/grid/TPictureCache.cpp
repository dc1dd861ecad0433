/*
 * Picture answers from the cache or reads the bytes and queues a decoding; the worker posts its
 * QImage back to this object's thread, where Deliver turns it into a pixmap and announces it. The
 * workers touch none of the containers, which therefore need no lock as long as callers stay on
 * that thread.
 */
#include "ui/widgets/grid/TPictureCache.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Cost of a cached picture in kilobytes.
int PixmapCost(const QPixmap &Pixmap)
{
    // Four bytes a pixel: 200 x 150 costs 117. The product is taken in 64 bits against overflow,
    // and tiny pictures still cost 1.
    return qMax(1, int(qint64(Pixmap.width()) * Pixmap.height() * 4 / 1024));
}

} // namespace

TPictureCache::TPictureCache(QObject *Parent) : QObject(Parent)
{
    FCache.setMaxCost(64 * 1024);
    // One to three threads: 8 cores give 3, a single core gives 1.
    FPool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
}

TPictureCache::~TPictureCache()
{
    // Queued decodings are dropped and running ones awaited, because their lambdas use this
    // object.
    FPool.clear();
    FPool.waitForDone();
}

TPictureCache::TCacheKey TPictureCache::MakeKey(qint64 Key, const QSize &Bounds)
{
    // Width in the upper 16 bits, height in the lower: 100 x 50 becomes 6553650.
    return {Key, quint32(Bounds.width()) << 16 | quint32(Bounds.height() & 0xFFFF)};
}

QImage TPictureCache::DecodeFitted(const QByteArray &Bytes, const QSize &Bounds)
{
    if (Bytes.isEmpty() || Bounds.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    // Only shrinks. A 5000 x 10 picture in 100 x 100 would scale to height 0, hence the minimum of
    // 1.
    if (original.isValid() && (original.width() > Bounds.width() || original.height() > Bounds.height()))
        reader.setScaledSize(original.scaled(Bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Catches pictures whose size the reader could not tell beforehand.
    if (!image.isNull() && (image.width() > Bounds.width() || image.height() > Bounds.height()))
        image = image.scaled(Bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QPixmap TPictureCache::Picture(qint64 Key, const QSize &Bounds, const std::function<QByteArray()> &ReadBytes)
{
    const TCacheKey cacheKey = MakeKey(Key, Bounds);
    if (const QPixmap *cached = FCache.object(cacheKey))
        return *cached;
    if (FMissing.contains(cacheKey) || FPending.contains(cacheKey))
        return {};
    const QByteArray bytes = ReadBytes();
    if (bytes.isEmpty()) {
        FMissing.insert(cacheKey);
        return {};
    }
    const int ticket = ++FSequence;
    FPending.insert(cacheKey, ticket);
    // The newest request runs first: after a fast scroll the cards now shown come before
    // those scrolled past.
    FPool.start(
        [this, cacheKey, ticket, bytes, Bounds] {
            const QImage image = DecodeFitted(bytes, Bounds);
            QMetaObject::invokeMethod(
                this, [this, cacheKey, ticket, image] { Deliver(cacheKey, ticket, image); }, Qt::QueuedConnection);
        },
        ticket);
    return {};
}

void TPictureCache::Deliver(TCacheKey CacheKey, int Ticket, const QImage &Image)
{
    const auto pending = FPending.constFind(CacheKey);
    if (pending == FPending.cend() || *pending != Ticket)
        return;
    FPending.erase(pending);
    if (Image.isNull()) {
        FMissing.insert(CacheKey);
    } else {
        auto pixmap = std::make_unique<QPixmap>(QPixmap::fromImage(Image));
        const int cost = PixmapCost(*pixmap);
        // The cache owns the pixmap and may delete it at once if it costs too much, so it is not
        // used afterwards.
        FCache.insert(CacheKey, pixmap.release(), cost);
    }
    emit PictureReady(CacheKey.first);
}

void TPictureCache::Invalidate(qint64 Key)
{
    const auto ofKey = [Key](const TCacheKey &CacheKey) { return CacheKey.first == Key; };
    const auto keys = FCache.keys();
    for (const TCacheKey &cacheKey : keys) {
        if (ofKey(cacheKey))
            FCache.remove(cacheKey);
    }
    FMissing.removeIf(ofKey);
    // A running decoding is not stopped; without its entry here, Deliver ignores the result.
    FPending.removeIf([&ofKey](const QHash<TCacheKey, int>::iterator &It) { return ofKey(It.key()); });
}

void TPictureCache::Clear()
{
    FCache.clear();
    FMissing.clear();
    FPending.clear();
}
