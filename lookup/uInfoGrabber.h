#pragma once
// The service definitions: which web services a search asks, how each request is built and
// which style sheet reduces each answer to the common result format. Read once per run from
// infograbber.xml: the user's updated copy under $XDG_DATA_HOME/korvane/InfoGrabber/ when
// there is one, else the copy in InfoGrabber/ beside the executable. Style sheets are taken
// from the folder of the file actually read. Main thread only; worker threads get copies of
// the texts they need.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QString>

// Lists own their items; users hold plain pointers and never free them.
template <typename T>
class TInfoGrabberList
{
public:
    int Count() const { return int(FItems.size()); }
    T *Items(int Index) const { return FItems.at(std::size_t(Index)).get(); }
    T *Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }

protected:
    // The first item Match accepts, or null.
    template <typename TMatch>
    T *FindFirst(TMatch Match) const
    {
        const auto found = std::find_if(FItems.begin(), FItems.end(),
                                        [&Match](const std::unique_ptr<T> &Item) { return Match(*Item); });
        return found == FItems.end() ? nullptr : found->get();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// Action kinds of a service's children; search entries are always kind 0.
enum : quint8 { akSearch = 0, akGetRelease = 1, akGetLyrics = 2, akGetTrack = 3 };
// Search kinds, one per search section.
enum : quint8 { skBarcode = 0, skArtist = 1, skRelease = 2, skReleaseAndArtist = 3, skCD = 4 };

// One request template: a search entry or an action of a service.
struct TInfoGrabberServiceAction
{
    QString Name;
    QString URL;
    QString Transform;
    bool Gzip = false;
    quint8 Kind = 0;
    QString Method;
    QString Sign;
    QString SignMethod;
    QString SignPrivateKey;
    bool NeedToDownloadExtraInfo = false;
    bool JSON = false;
};

class TInfoGrabberService : public TInfoGrabberList<TInfoGrabberServiceAction>
{
public:
    QString Name;
    QString DisplayName;
    // The first action of that kind, or null.
    TInfoGrabberServiceAction *FindActionByKind(quint8 Kind) const;
};

class TInfoGrabberServices : public TInfoGrabberList<TInfoGrabberService>
{
public:
    // The first service of exactly that name (letter case counts), or null.
    TInfoGrabberService *FindServiceByName(const QString &Name) const;
};

class TInfoGrabberSearch : public TInfoGrabberList<TInfoGrabberServiceAction>
{
public:
    quint8 Kind = 0;
    // The first entry whose Name is exactly that text, or null.
    TInfoGrabberServiceAction *FindEntryByServiceName(const QString &ServiceName) const;
};

// A definitions file that is missing or not well-formed XML.
class EInfoGrabberError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TInfoGrabber : public TInfoGrabberList<TInfoGrabberSearch>
{
public:
    TInfoGrabberServices Services;

    // Reads InfoGrabberFileName(); appends to what is there. Throws EInfoGrabberError.
    void LoadFromFile();
    void LoadFromFile(const QString &FileName);
    // The first search of that kind, or null (to be taken as a search without entries).
    TInfoGrabberSearch *FindSearchByKind(quint8 Kind) const;

    // Folder of the definitions file read last ("/" at the end); empty before.
    QString DefinitionsFolder() const { return FDefinitionsFolder; }
    // Full path of a style sheet in that folder. Transform names come from downloaded files:
    // one that is not a plain file name (a path separator, "..", absolute, empty) gives an
    // empty text and a debug-log line.
    QString StyleSheetFileName(const QString &Transform) const;
    // Applies the action's style sheet (read as UTF-8) to an answer. False, with Output
    // untouched, when the Transform name is refused; a style sheet that cannot be read or a
    // failing transformation throws (EXSLTError, a std::runtime_error).
    bool TransformAnswer(const TInfoGrabberServiceAction &Action, const QString &Answer, QString &Output) const;

private:
    QString FDefinitionsFolder;
};

extern TInfoGrabber *GlobalInfoGrabber;

// Where updated definitions are kept: $XDG_DATA_HOME/korvane/InfoGrabber/ (empty when the
// system names no data folder).
QString UserInfoGrabberFolder();
// The user's infograbber.xml when it exists, else the one in InfoGrabber/ beside the executable.
QString InfoGrabberFileName();
