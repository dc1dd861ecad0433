// Style sheets inside their fence. An even first byte runs a shipped style sheet over the
// fuzzed bytes as an answer; an odd one runs the fuzzed bytes as a style sheet over a fixed
// answer. Nothing may be written: the working folder, which is also the style sheet's
// folder, must stay empty.

#include "FuzzSupport.h"

#include "lookup/uXSLTranformation.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

struct TStyleSheet
{
    QString FileName;
    QString Text;
};

const std::vector<TStyleSheet> &ShippedStyleSheets()
{
    static const std::vector<TStyleSheet> sheets = [] {
        std::vector<TStyleSheet> found;
        const QDir folder(QStringLiteral(KRV_FUZZ_STYLE_SHEET_DIR));
        for (const QString &name : folder.entryList({QStringLiteral("*.xsl")}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            FuzzCheck(file.open(QIODevice::ReadOnly), "a shipped style sheet cannot be read");
            found.push_back({file.fileName(), QString::fromUtf8(file.readAll())});
        }
        FuzzCheck(!found.empty(), "no shipped style sheets");
        return found;
    }();
    return sheets;
}

const QString FixedAnswer = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<metadata><release-list count=\"1\"><release id=\"r1\"><title>Blue Hours</title>"
    "<artist-credit><name-credit><artist><name>The Quiet Fields</name></artist></name-credit></artist-credit>"
    "<date>1998-03-02</date><barcode>0123456789012</barcode></release></release-list></metadata>");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    if (Size == 0)
        return 0;
    const QString text = QString::fromUtf8(FuzzBytes(Data + 1, Size - 1));
    QString output;
    try {
        if (Data[0] % 2 == 0) {
            const std::vector<TStyleSheet> &sheets = ShippedStyleSheets();
            const TStyleSheet &sheet = sheets[(Data[0] / 2) % sheets.size()];
            TransformXML(text, sheet.Text, output, sheet.FileName);
        } else {
            TransformXML(FixedAnswer, text, output, FuzzFolder() + QStringLiteral("fuzz.xsl"));
        }
    } catch (const EXSLTError &) {
    }
    FuzzCheck(FuzzFolderEntries().isEmpty(), "a style sheet wrote into its folder");
    return 0;
}
