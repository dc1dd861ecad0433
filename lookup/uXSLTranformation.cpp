#include "lookup/uXSLTranformation.h"

#include "core/uCountries.h"
#include "core/uXMLUtils.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace {

constexpr auto MSXSLNamespace = "urn:schemas-microsoft-com:xslt";
constexpr auto KorvaneNamespace = "urn:korvane:functions";
// A service's answer takes milliseconds; a style sheet still running after this long loops or
// builds an output without end (each doubling of a text, say) and is stopped.
constexpr qint64 TransformTimeLimitMs = 1000;
// XPath steps one transformation may take, for an expression that explodes on its own.
constexpr unsigned long TransformXPathOpLimit = 100'000'000;

// Messages of the running transformation, for the exception text.
thread_local std::string CollectedErrors;
// Canonical folder (ending in "/") whose files the running transformation may read.
thread_local QString ReadableFolder;

void CollectError(void *, const char *Message, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, Message);
    std::vsnprintf(buffer, sizeof buffer, Message, args);
    va_end(args);
    if (CollectedErrors.size() < 4096)
        CollectedErrors += buffer;
}

// Resolves links and "..", also for a file that does not exist (its folder must).
QString CanonicalPath(const QString &Path)
{
    const QFileInfo info(Path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

int ReadFileInsideFolder(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *Path)
{
    if (ReadableFolder.isEmpty() || !Path)
        return 0;
    const QString canonical = CanonicalPath(QString::fromUtf8(Path));
    return !canonical.isEmpty() && canonical.startsWith(ReadableFolder) ? 1 : 0;
}

// libxslt calls its debugger hook before every instruction of a context whose debugStatus is
// set; the context's _private holds the deadline of its transformation.
void StopAfterDeadline(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr Ctxt)
{
    const auto *deadline = Ctxt ? static_cast<const QDeadlineTimer *>(Ctxt->_private) : nullptr;
    if (deadline && deadline->hasExpired() && Ctxt->state != XSLT_STATE_STOPPED) {
        CollectError(nullptr, "the style sheet ran longer than %lld ms\n", static_cast<long long>(TransformTimeLimitMs));
        Ctxt->state = XSLT_STATE_STOPPED;
    }
}

// krv:country-code(name): the program's own country table for the style sheets, whose
// services name countries ("Sweden") where the collection stores codes ("SE").
void CountryCodeFunction(xmlXPathParserContextPtr Ctxt, int NArgs)
{
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar *name = xmlXPathPopString(Ctxt);
    if (xmlXPathCheckError(Ctxt)) {
        xmlFree(name);
        return;
    }
    const QByteArray code = CountryCodeOfName(QString::fromUtf8(reinterpret_cast<const char *>(name))).toLatin1();
    xmlFree(name);
    xmlXPathReturnString(Ctxt, xmlStrdup(BAD_CAST code.constData()));
}

int AddNoCall(xsltTemplatePtr, xmlNodePtr)
{
    return 0;
}

void DropNoCall()
{
}

xsltDocLoaderFunc LibraryLoader = nullptr;

// Documents read by xsl:import, xsl:include and document() get our parser options instead of
// libxslt's, which substitute entities and load DTDs.
xmlDocPtr SafeLoader(const xmlChar *URI, xmlDictPtr Dict, int, void *Ctxt, xsltLoadType Type)
{
    return LibraryLoader(URI, Dict, SafeXMLParseOptions() | XML_PARSE_NOCDATA, Ctxt, Type);
}

xsltSecurityPrefsPtr SecurityPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, ReadFileInsideFolder);
        return p;
    }();
    return prefs;
}

void InitializeXSLT()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
        xsltRegisterExtModuleFunction(BAD_CAST "node-set", BAD_CAST MSXSLNamespace, xsltFunctionNodeSet);
        xsltRegisterExtModuleFunction(BAD_CAST "country-code", BAD_CAST KorvaneNamespace, CountryCodeFunction);
        // The default prefs guard what is read while a style sheet is compiled (imports).
        xsltSetDefaultSecurityPrefs(SecurityPrefs());
        LibraryLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(SafeLoader);
        xsltSetGenericErrorFunc(nullptr, CollectError);
        void *debuggerCallbacks[] = {reinterpret_cast<void *>(StopAfterDeadline), reinterpret_cast<void *>(AddNoCall),
                                     reinterpret_cast<void *>(DropNoCall)};
        xsltSetDebuggerCallbacks(3, debuggerCallbacks);
    });
}

struct TStylesheetDeleter
{
    void operator()(xsltStylesheet *Style) const { xsltFreeStylesheet(Style); }
};
struct TTransformContextDeleter
{
    void operator()(xsltTransformContext *Ctxt) const { xsltFreeTransformContext(Ctxt); }
};
struct TXMLCharDeleter
{
    void operator()(xmlChar *Text) const { xmlFree(Text); }
};

// Restores the per-call state of this thread whatever way the call ends.
class TTransformScope
{
public:
    explicit TTransformScope(const QString &StyleSheetFileName)
        : FSavedHandler(xmlGenericError)
        , FSavedContext(xmlGenericErrorContext)
    {
        // Parser and XPath messages of this thread go to the exception text, not to stderr.
        xmlSetGenericErrorFunc(nullptr, CollectError);
        CollectedErrors.clear();
        ReadableFolder.clear();
        if (!StyleSheetFileName.isEmpty()) {
            const QString folder = QFileInfo(StyleSheetFileName).absoluteDir().canonicalPath();
            if (!folder.isEmpty())
                ReadableFolder = folder + QLatin1Char('/');
        }
    }
    ~TTransformScope()
    {
        CollectedErrors.clear();
        ReadableFolder.clear();
        xmlSetGenericErrorFunc(FSavedContext, FSavedHandler);
    }

private:
    xmlGenericErrorFunc FSavedHandler;
    void *FSavedContext;
};

[[noreturn]] void Fail(const QString &What)
{
    QString message = What;
    if (!CollectedErrors.empty())
        message += QStringLiteral(": ") + QString::fromUtf8(CollectedErrors).trimmed();
    throw EXSLTError(message.toStdString());
}

TXMLDocPtr ParseText(const QString &Text, const QByteArray &BaseURL, int ExtraOptions, const char *What)
{
    // An empty text is refused without parsing: no error of an earlier parse may be reported.
    xmlResetLastError();
    TXMLDocPtr doc = CreateXMLDocFromText(Text, BaseURL, ExtraOptions);
    if (!doc) {
        const xmlError *error = xmlGetLastError();
        Fail(QStringLiteral("%1 is not well-formed XML%2").arg(QString::fromUtf8(What),
            error && error->message ? QStringLiteral(" (") + QString::fromUtf8(error->message).trimmed() + QLatin1Char(')')
                                    : QString()));
    }
    return doc;
}

QString SerializeResult(xmlDoc *Result)
{
    xmlChar *raw = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(Result, &raw, &size, "UTF-8");
    const std::unique_ptr<xmlChar, TXMLCharDeleter> text(raw);
    if (!text)
        Fail(QStringLiteral("the transformation output cannot be written"));
    const QByteArray bytes(reinterpret_cast<const char *>(text.get()), size);
    // The caller reads the output as a document: a fragment or plain text is an error here.
    if (!LoadXMLDocFromBytes(bytes))
        Fail(QStringLiteral("the transformation output is not well-formed XML"));
    return QString::fromUtf8(bytes);
}

} // namespace

bool TransformXML(const QString &XML, const QString &XSL, QString &Output, const QString &StyleSheetFileName)
{
    InitializeXSLT();
    const TTransformScope scope(StyleSheetFileName);
    const QByteArray baseURL = StyleSheetFileName.isEmpty()
        ? QByteArray()
        : QUrl::fromLocalFile(QFileInfo(StyleSheetFileName).absoluteFilePath()).toEncoded();

    TXMLDocPtr source = ParseText(XML, {}, 0, "the document");
    TXMLDocPtr styleDoc = ParseText(XSL, baseURL, XML_PARSE_NOCDATA, "the style sheet");
    // On success the style sheet owns its document.
    std::unique_ptr<xsltStylesheet, TStylesheetDeleter> style(xsltParseStylesheetDoc(styleDoc.get()));
    if (!style || style->errors > 0) {
        if (style)
            styleDoc.release();
        Fail(QStringLiteral("the style sheet cannot be compiled"));
    }
    styleDoc.release();

    std::unique_ptr<xsltTransformContext, TTransformContextDeleter> ctxt(
        xsltNewTransformContext(style.get(), source.get()));
    if (!ctxt || xsltSetCtxtSecurityPrefs(SecurityPrefs(), ctxt.get()) != 0)
        Fail(QStringLiteral("the transformation cannot be prepared"));
    xsltSetTransformErrorFunc(ctxt.get(), nullptr, CollectError);
    QDeadlineTimer deadline(TransformTimeLimitMs);
    ctxt->_private = &deadline;
    ctxt->debugStatus = XSLT_DEBUG_RUN;
    if (ctxt->xpathCtxt)
        ctxt->xpathCtxt->opLimit = TransformXPathOpLimit;
    TXMLDocPtr result(xsltApplyStylesheetUser(style.get(), source.get(), nullptr, nullptr, nullptr, ctxt.get()));
    if (!result || ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED)
        Fail(QStringLiteral("the transformation failed"));
    Output = SerializeResult(result.get());
    return true;
}
