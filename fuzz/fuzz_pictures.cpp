// Pictures found online: the decode of a cover and the thumbnail storing a release makes,
// with its size limit.

#include "FuzzSupport.h"

#include "core/db/EDatabaseError.h"
#include "core/uObjs.h"
#include "core/uPictureCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess(TFuzzApplication::Gui);
    TCoverPicture picture;
    picture.Data = FuzzBytes(Data, Size);
    picture.Image();
    try {
        ThumbnailOf(picture.Data);
    } catch (const EDatabaseError &) {
    }
    return 0;
}
