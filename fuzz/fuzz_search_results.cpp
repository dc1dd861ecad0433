// The reader of the common result format on arbitrary text: search answers, a details answer
// merged into the first release found, and the details tree built from each release.

#include "FuzzSupport.h"

#include "lookup/search/uReleaseDetailsTree.h"
#include "lookup/search/uSearchResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString text = QString::fromUtf8(FuzzBytes(Data, Size));
    try {
        const auto releases = ParseSearchResults(text, QStringLiteral("Provider"));
        for (const auto &release : releases) {
            FuzzCheck(release->DataProvider == QLatin1String("Provider"), "a release without its provider");
            FuzzCheck(ReleaseDetailsTree(*release).size() == 2, "a details tree without its two nodes");
        }
        if (!releases.empty()) {
            TAlbumRelease &first = *releases.front();
            const std::size_t pictures = first.Pictures.size();
            ParseReleaseDetails(text, first);
            FuzzCheck(first.Pictures.size() >= pictures, "a details answer removed pictures");
        }
    } catch (const ESearchResultsError &) {
    }
    return 0;
}
