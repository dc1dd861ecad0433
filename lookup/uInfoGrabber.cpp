/*
 * Loads the service definitions into owned lists and applies the style sheets they name.
 * LoadFromFile parses the XML, remembers its folder, then fills Services and adds one search per
 * section found. That folder later anchors TransformAnswer, so a definitions file must be loaded
 * before an answer can be transformed. Lookups return plain pointers into the lists, or null when
 * nothing matches.
 */
#include "lookup/uInfoGrabber.h"

#include "core/uDebug.h"
#include "core/uFileUtils.h"
#include "core/uXMLUtils.h"
#include "lookup/uXSLTranformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

TInfoGrabber GlobalInstance;

// Constructed during static initialisation, so InfoGrabberFileName must not be called from another
// file's static initialiser.
const QString DefinitionsFile = QStringLiteral("infograbber.xml");

bool IsTrueText(const QString &Text)
{
    // Only the word itself counts, in any letter case: "TRUE" is true, while "1", "yes" and an
    // empty text are false.
    return Text.toLower() == QLatin1String("true");
}

// Element children only: the blanks between elements are text nodes in libxml2.
template <typename TVisit>
void ForEachChildElement(xmlNodePtr Node, TVisit Visit)
{
    for (xmlNodePtr child = Node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            Visit(child);
}

// An element name that is not one of the three gets akSearch, so looking for a release, lyrics or
// track action passes over it.
quint8 ActionKind(xmlNodePtr Node)
{
    if (NodeNameIs(Node, QStringLiteral("getrelease")))
        return akGetRelease;
    if (NodeNameIs(Node, QStringLiteral("getlyrics")))
        return akGetLyrics;
    if (NodeNameIs(Node, QStringLiteral("gettrack")))
        return akGetTrack;
    return akSearch;
}

// The attributes search entries and service actions share.
void ReadRequestAttributes(xmlNodePtr Node, TInfoGrabberServiceAction &Action)
{
    // A missing attribute gives an empty text, and that has a meaning later: without a signmethod
    // the request is built unsigned, and without a Transform the answer is not transformed.
    Action.URL = GetAttributeValue(Node, QStringLiteral("url"), {});
    Action.Method = GetAttributeValue(Node, QStringLiteral("method"), {});
    Action.Transform = GetAttributeValue(Node, QStringLiteral("Transform"), {});
    Action.Gzip = IsTrueText(GetAttributeValue(Node, QStringLiteral("Gzip"), {}));
    Action.JSON = IsTrueText(GetAttributeValue(Node, QStringLiteral("JSON"), {}));
    Action.Sign = GetAttributeValue(Node, QStringLiteral("Sign"), {});
    Action.SignMethod = GetAttributeValue(Node, QStringLiteral("signmethod"), {});
    Action.SignPrivateKey = GetAttributeValue(Node, QStringLiteral("signprivatekey"), {});
}

void ReadServices(xmlNodePtr Section, TInfoGrabberServices &Services)
{
    ForEachChildElement(Section, [&](xmlNodePtr node) {
        if (!NodeNameIs(node, QStringLiteral("service")))
            return;
        auto service = std::make_unique<TInfoGrabberService>();
        service->Name = GetAttributeValue(node, QStringLiteral("name"), {});
        // The name must be read first, since it is the label of a service that has no DisplayName.
        service->DisplayName = GetAttributeValue(node, QStringLiteral("DisplayName"), service->Name);
        // Every child element becomes an action, whatever its name; ActionKind only sorts them.
        ForEachChildElement(node, [&](xmlNodePtr child) {
            auto action = std::make_unique<TInfoGrabberServiceAction>();
            action->Name = GetAttributeValue(child, QStringLiteral("name"), {});
            ReadRequestAttributes(child, *action);
            action->Kind = ActionKind(child);
            service->Add(std::move(action));
        });
        Services.Add(std::move(service));
    });
}

std::unique_ptr<TInfoGrabberSearch> ReadSearch(xmlNodePtr Section, quint8 Kind)
{
    auto search = std::make_unique<TInfoGrabberSearch>();
    search->Kind = Kind;
    ForEachChildElement(Section, [&](xmlNodePtr node) {
        // Other elements are skipped without taking a position. An entry's index, and with it its
        // bit in the request mask, counts search elements only.
        if (!NodeNameIs(node, QStringLiteral("search")))
            return;
        // Kind keeps its default 0, which is akSearch; TRequestBuilder::SearchRequests passes over
        // entries of another kind.
        auto entry = std::make_unique<TInfoGrabberServiceAction>();
        entry->Name = GetAttributeValue(node, QStringLiteral("ServiceName"), {});
        ReadRequestAttributes(node, *entry);
        entry->NeedToDownloadExtraInfo =
            IsTrueText(GetAttributeValue(node, QStringLiteral("NeedToDownloadExtraInfo"), QStringLiteral("false")));
        search->Add(std::move(entry));
    });
    return search;
}

bool IsPlainFileName(const QString &Name)
{
    // Without a separator the name cannot lead into another folder when it is appended to the
    // definitions folder. The test for ".." applies anywhere in the name, so "a..b.xsl" is refused
    // too.
    return !Name.isEmpty() && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'))
        && !Name.contains(QLatin1String("..")) && !Name.contains(QChar(0)) && !QDir::isAbsolutePath(Name);
}

} // namespace

// Points at a static object, so it is never null unless reassigned and must not be deleted. It
// holds no definitions until LoadFromFile is called.
TInfoGrabber *GlobalInfoGrabber = &GlobalInstance;

TInfoGrabberServiceAction *TInfoGrabberService::FindActionByKind(quint8 Kind) const
{
    return FindFirst([Kind](const TInfoGrabberServiceAction &Action) { return Action.Kind == Kind; });
}

TInfoGrabberService *TInfoGrabberServices::FindServiceByName(const QString &Name) const
{
    return FindFirst([&Name](const TInfoGrabberService &Service) { return Service.Name == Name; });
}

TInfoGrabberServiceAction *TInfoGrabberSearch::FindEntryByServiceName(const QString &ServiceName) const
{
    return FindFirst([&ServiceName](const TInfoGrabberServiceAction &Entry) { return Entry.Name == ServiceName; });
}

TInfoGrabberSearch *TInfoGrabber::FindSearchByKind(quint8 Kind) const
{
    return FindFirst([Kind](const TInfoGrabberSearch &Search) { return Search.Kind == Kind; });
}

void TInfoGrabber::LoadFromFile()
{
    LoadFromFile(InfoGrabberFileName());
}

void TInfoGrabber::LoadFromFile(const QString &FileName)
{
    const TXMLDocPtr doc = LoadXMLDocFromFile(FileName);
    // Thrown before anything is changed, so a failed load leaves the lists and the folder as they
    // were.
    if (!doc)
        throw EInfoGrabberError(QStringLiteral("The service definitions file %1 is missing or not well-formed XML.")
                                    .arg(QDir::toNativeSeparators(FileName)).toStdString());
    // Made absolute so that style sheets are still found after the working directory changes. The
    // slash is needed because StyleSheetFileName simply joins the two texts.
    FDefinitionsFolder = IncludeTrailingSlash(QFileInfo(FileName).absolutePath());
    const xmlNodePtr root = DocumentElement(doc.get());
    if (const xmlNodePtr services = FindChildNode(root, QStringLiteral("Services")))
        ReadServices(services, Services);
    // Ties each section name to its search kind. A section the file lacks adds no search, so
    // FindSearchByKind gives null for it and SearchRequests then builds no requests.
    const std::pair<const char *, quint8> sections[] = {{"BarcodeSearch", skBarcode}, {"ArtistSearch", skArtist},
        {"ReleaseSearch", skRelease}, {"ReleaseAndArtistSearch", skReleaseAndArtist}, {"CDSearch", skCD}};
    for (const auto &[name, kind] : sections)
        if (const xmlNodePtr section = FindChildNode(root, QString::fromLatin1(name)))
            Add(ReadSearch(section, kind));
}

QString TInfoGrabber::StyleSheetFileName(const QString &Transform) const
{
    // The folder is empty until a file has been loaded; joining it then would give a path relative
    // to the working directory.
    if (FDefinitionsFolder.isEmpty() || !IsPlainFileName(Transform)) {
        DebugLogFmt(QStringLiteral("Style sheet name refused: \"%s\""), Transform);
        return {};
    }
    return FDefinitionsFolder + Transform;
}

bool TInfoGrabber::TransformAnswer(const TInfoGrabberServiceAction &Action, const QString &Answer,
                                   QString &Output) const
{
    const QString fileName = StyleSheetFileName(Action.Transform);
    // A refused name ends the call quietly, whereas an accepted name whose file cannot be opened
    // throws below. Callers have to handle both outcomes.
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EXSLTError(QStringLiteral("The style sheet %1 cannot be read.")
                             .arg(QDir::toNativeSeparators(fileName)).toStdString());
    // The style sheet is read again for every answer, so a changed file takes effect with the next
    // one.
    return TransformXML(Answer, QString::fromUtf8(file.readAll()), Output, fileName);
}

QString UserInfoGrabberFolder()
{
    // The generic location carries no organisation or application name, so the subfolder is
    // spelled out here.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dataHome.isEmpty() ? QString() : dataHome + QStringLiteral("/korvane/InfoGrabber/");
}

QString InfoGrabberFileName()
{
    const QString userFolder = UserInfoGrabberFolder();
    // Without the empty test, a system that names no data folder would have the bare file name
    // looked up in the working directory.
    if (!userFolder.isEmpty() && QFileInfo::exists(userFolder + DefinitionsFile))
        return userFolder + DefinitionsFile;
    // Returned without checking that the file exists; LoadFromFile reports a missing one by
    // throwing.
    return GetAppPath() + QStringLiteral("InfoGrabber/") + DefinitionsFile;
}
