// The service definitions loader on arbitrary bytes as infograbber.xml, and the style sheet
// names it reads: a name from the file may never lead out of the definitions folder.

#include "FuzzSupport.h"

#include "lookup/uInfoGrabber.h"

#include <QFileInfo>

namespace {

void CheckStyleSheetName(const TInfoGrabber &Grabber, const TInfoGrabberServiceAction &Action)
{
    const QString fileName = Grabber.StyleSheetFileName(Action.Transform);
    if (!fileName.isEmpty())
        FuzzCheck(QFileInfo(fileName).absolutePath() + QLatin1Char('/') == Grabber.DefinitionsFolder(),
                  "style sheet outside the definitions folder");
}

template <typename TList>
void CheckActions(const TInfoGrabber &Grabber, const TList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        CheckStyleSheetName(Grabber, *List.Items(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString fileName = WriteFuzzFile(QStringLiteral("infograbber.xml"), FuzzBytes(Data, Size));
    TInfoGrabber grabber;
    try {
        grabber.LoadFromFile(fileName);
    } catch (const EInfoGrabberError &) {
        ClearFuzzFolder();
        return 0;
    }
    for (int i = 0; i < grabber.Count(); ++i)
        CheckActions(grabber, *grabber.Items(i));
    for (int i = 0; i < grabber.Services.Count(); ++i)
        CheckActions(grabber, *grabber.Services.Items(i));
    ClearFuzzFolder();
    return 0;
}
