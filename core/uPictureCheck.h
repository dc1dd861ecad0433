#pragma once
// The checks a found picture passes before it is stored: its size against the decoder's
// allocation limit, and the thumbnail every stored large picture gets.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVariant>

// Refuses what QImageReader would refuse to allocate, also when it would decode at a
// smaller size: a cover of absurd dimensions is an error, not a thumbnail. Throws
// EDatabaseError.
void CheckAllocationLimit(const QSize &Size);

// The picture at thumbnail size: pictures wider or taller than Bounds become exactly Bounds
// (the aspect ratio is not kept), smaller ones keep their size. Throws EDatabaseError when
// the bytes are no picture or too large a one.
QImage DecodeThumbnail(const QByteArray &Bytes, const QSize &Bounds);

// The JPEG thumbnail stored for a large picture; null for no picture. Throws EDatabaseError.
QVariant ThumbnailOf(const QByteArray &Picture);
