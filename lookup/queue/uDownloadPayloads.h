#pragma once
// What the download queue posts with a result message (the wParam; the lParam is the
// recipient, a TStringWithValue of Item and View as decimal texts). The receiver owns both.

#include "core/uMessages.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

// WM_APP_SEARCH_RESULTS, WM_APP_RELEASE_DETAILS: the answer's text (JSON already turned into XML).
struct TDownloadedText : TMessagePayload
{
    QStringList Lines;
};

// WM_APP_THUMBNAIL, WM_APP_LARGE_PICTURE: the file as downloaded and the picture decoded from it.
struct TDownloadedPicture : TMessagePayload
{
    QByteArray Data;
    QImage Image;
};
