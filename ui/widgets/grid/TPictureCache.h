#pragma once
// Decoded pictures of the views, each at the size it is shown. A picture is read from its
// source only when a view asks for one that is not cached; it is decoded on a worker thread,
// straight to its display size (JPEG scales while decoding), and PictureReady tells the
// views to paint it. The cache keeps as many pictures as its memory limit allows.

#include <functional>

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QThreadPool>

class TPictureCache : public QObject
{
    Q_OBJECT
public:
    explicit TPictureCache(QObject *Parent = nullptr);
    ~TPictureCache() override;

    // The picture of Key fitted into Bounds (aspect ratio kept), or a null pixmap when it is
    // not decoded yet or there is none. ReadBytes is called, on this thread, only when the
    // picture must be decoded.
    QPixmap Picture(qint64 Key, const QSize &Bounds, const std::function<QByteArray()> &ReadBytes);
    // Forgets every size of Key (its picture changed).
    void Invalidate(qint64 Key);
    void Clear();
    // True while pictures are being decoded.
    bool Busy() const { return !FPending.isEmpty(); }
    // Pictures decoded and kept.
    int CachedCount() const { return int(FCache.count()); }

    // The bytes decoded into an image that fits Bounds; null when they are no picture.
    static QImage DecodeFitted(const QByteArray &Bytes, const QSize &Bounds);

signals:
    void PictureReady(qint64 Key);

private:
    using TCacheKey = QPair<qint64, quint32>;
    static TCacheKey MakeKey(qint64 Key, const QSize &Bounds);
    void Deliver(TCacheKey CacheKey, int Ticket, const QImage &Image);

    QCache<TCacheKey, QPixmap> FCache;
    // Keys known to have no picture (empty or undecodable bytes).
    QSet<TCacheKey> FMissing;
    // Decodings under way by the ticket of their request; a result whose ticket is no longer
    // here belongs to bytes that were invalidated meanwhile and is dropped.
    QHash<TCacheKey, int> FPending;
    int FSequence = 0;
    QThreadPool FPool;
};
