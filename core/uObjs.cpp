/*
 * Finds a release's pictures by kind and decodes their bytes on request. The pointers handed out
 * remain the release's property and are valid only while it keeps the picture.
 */
#include "core/uObjs.h"

namespace {

TCoverPicture *FirstPictureOfKind(const TAlbumRelease &Release, TCoverPictureKind Kind)
{
    for (const auto &picture : Release.Pictures)
        if (picture->Kind == Kind)
            return picture.get();
    return nullptr;
}

} // namespace

bool TCoverPicture::IsEmpty() const
{
    return Data.isEmpty();
}

QImage TCoverPicture::Image() const
{
    return QImage::fromData(Data);
}

TCoverPicture *GetThumbPicture(const TAlbumRelease &Release)
{
    return FirstPictureOfKind(Release, pkThumb);
}

TCoverPicture *GetLargePicture(const TAlbumRelease &Release)
{
    return FirstPictureOfKind(Release, pkLarge);
}
