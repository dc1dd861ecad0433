#pragma once
// Temporary files of downloads. They live in one private folder (mode 0700) made for this
// run of the program and removed at its end; each file is created exclusively, so nothing
// else can have put a file or a link under its name first.

#include <QString>

// The folder, made on first use; empty when it cannot be made.
QString DownloadTempFolder();

// A new empty file there, named by eight random hexadecimal digits and Extension (which
// must be empty or a "." and letters or digits). Its path, or empty when none could be made.
QString CreateDownloadTempFile(const QString &Extension);

// ".jpg" for "http://host/cover.jpg?size=2": the extension of the last segment of the URL's
// path when it is one to five letters or digits; else empty. Nothing else of a URL is ever
// used in a file name.
QString UrlFileExtension(const QString &URL);
