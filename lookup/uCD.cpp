/*
 * Reads a disc's table of contents through libdiscid and turns it into the two texts the CD search
 * needs. The free functions reach the hardware through the one installed TCDDrives object, so
 * replacing it redirects all of them. Computing the identifier needs no drive: DiscIDOfTOC works
 * from the TDiscTOC values alone, with a libdiscid handle of its own.
 */
#include "lookup/uCD.h"

#include "core/uDebug.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>

#include <discid/discid.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Highest track number DiscIDOfTOC accepts; it also sizes the offsets array there.
constexpr int MaxTracks = 99;

struct TDiscIdDeleter
{
    void operator()(DiscId *Disc) const { discid_free(Disc); }
};
using TDiscIdPtr = std::unique_ptr<DiscId, TDiscIdDeleter>;

class TMachineCDDrives : public TCDDrives
{
public:
    std::optional<TDiscTOC> ReadTOC(const QString &Device) override
    {
        // libdiscid reads its default drive when given none; an empty choice reads nothing.
        if (Device.isEmpty())
            return std::nullopt;
        TDiscIdPtr disc(discid_new());
        // The feature argument 0 asks libdiscid for the table of contents only, without the slower
        // reading of catalogue number and ISRCs.
        if (!disc || !discid_read_sparse(disc.get(), Device.toLocal8Bit().constData(), 0))
            return std::nullopt;
        TDiscTOC toc;
        toc.FirstTrack = discid_get_first_track_num(disc.get());
        toc.LastTrack = discid_get_last_track_num(disc.get());
        for (int track = toc.FirstTrack; track <= toc.LastTrack; ++track)
            toc.TrackOffsets.push_back(discid_get_track_offset(disc.get(), track));
        // A last track that starts at sector 18000 and is 20000 sectors long puts the lead-out at
        // 38000.
        toc.LeadOut = discid_get_track_offset(disc.get(), toc.LastTrack)
            + discid_get_track_length(disc.get(), toc.LastTrack);
        return toc;
    }

    QStringList ListDrives() override
    {
        QFile info(QStringLiteral("/proc/sys/dev/cdrom/info"));
        if (!info.open(QIODevice::ReadOnly))
            return {};
        return ParseCDROMInfo(QString::fromLocal8Bit(info.readAll()));
    }

    void Eject(const QString &Device) override
    {
        // O_NONBLOCK lets the device open even when the drive holds no disc, and O_CLOEXEC keeps
        // the descriptor out of programs started meanwhile.
        const int fd = ::open(Device.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        ::ioctl(fd, CDROMEJECT, 0);
        ::close(fd);
    }
};

std::unique_ptr<TCDDrives> &InstalledDrives()
{
    // Created on first use. The reference goes to the owning pointer itself, which is how
    // SetCDDrives can swap the object.
    static std::unique_ptr<TCDDrives> drives = std::make_unique<TMachineCDDrives>();
    return drives;
}

QString Hex(int Sector)
{
    return QString::number(Sector, 16).toUpper();
}

// Reads the disc in Drive and gives Describe's text of its TOC (empty without a readable disc),
// logging the call under Caller and the result.
QString DescribeDisc(const QString &Caller, const QString &Drive, QString (*Describe)(const TDiscTOC &))
{
    DebugLogFmt(QStringLiteral("%s %s"), Caller, Drive);
    const std::optional<TDiscTOC> toc = CDDrives().ReadTOC(Drive);
    const QString result = toc ? Describe(*toc) : QString();
    DebugLog(result);
    return result;
}

} // namespace

void SetCDDrives(std::unique_ptr<TCDDrives> Drives)
{
    // The previous object is destroyed here, so a reference obtained earlier from CDDrives must
    // not be used afterwards.
    InstalledDrives() = Drives ? std::move(Drives) : std::make_unique<TMachineCDDrives>();
}

TCDDrives &CDDrives()
{
    return *InstalledDrives();
}

QString TOCText(const TDiscTOC &TOC)
{
    // The leading number is fixed and does not depend on the first track. Offsets 150 and 18000
    // with lead-out 38000 give "96 96 4650 9470".
    QStringList numbers{Hex(150)};
    for (const int offset : TOC.TrackOffsets)
        numbers << Hex(offset);
    numbers << Hex(TOC.LeadOut);
    return numbers.join(QLatin1Char(' '));
}

QString DiscIDOfTOC(const TDiscTOC &TOC)
{
    const int count = TOC.LastTrack - TOC.FirstTrack + 1;
    // These checks keep the copy below inside the array: tracks 1 to 99 fill places 1 to 99 of
    // 100. Tracks 1 to 2 need exactly two offsets.
    if (TOC.FirstTrack < 1 || TOC.LastTrack > MaxTracks || count < 1 || int(TOC.TrackOffsets.size()) != count)
        return {};
    int offsets[MaxTracks + 1] = {};
    // libdiscid expects the lead-out at place 0 and each track at its own number: {38000, 150,
    // 18000, 0, ...} for two tracks.
    offsets[0] = TOC.LeadOut;
    std::copy(TOC.TrackOffsets.begin(), TOC.TrackOffsets.end(), offsets + TOC.FirstTrack);
    TDiscIdPtr disc(discid_new());
    if (!disc || !discid_put(disc.get(), TOC.FirstTrack, TOC.LastTrack, offsets))
        return {};
    // The identifier's text belongs to the handle, so it is copied before disc is freed on return.
    return QString::fromLatin1(discid_get_id(disc.get()));
}

QStringList ParseCDROMInfo(const QString &Info)
{
    static const QRegularExpression deviceName(QStringLiteral("^[A-Za-z0-9]+$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList devices;
    for (const QString &line : Info.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("drive name:")))
            continue;
        // 11 is the length of "drive name:". The names follow on the same line, separated by
        // blanks or tabs.
        const QStringList names = line.mid(11).split(blanks, Qt::SkipEmptyParts);
        for (const QString &name : names)
            if (deviceName.match(name).hasMatch())
                devices << name;
    }
    // Shorter names come first, so "sr2" precedes "sr10", which a plain text comparison would
    // reverse.
    std::sort(devices.begin(), devices.end(), [](const QString &A, const QString &B) {
        return A.size() != B.size() ? A.size() < B.size() : A < B;
    });
    for (QString &device : devices)
        device.prepend(QLatin1String("/dev/"));
    return devices;
}

// Reads the disc anew on each call, as GetDiscID does; a caller wanting both texts can read one
// TDiscTOC and pass it to TOCText and DiscIDOfTOC.
QString GetTOC(const QString &Drive)
{
    return DescribeDisc(QStringLiteral("GetTOC"), Drive, TOCText);
}

QString GetDiscID(const QString &Drive)
{
    return DescribeDisc(QStringLiteral("GetDiscID"), Drive, DiscIDOfTOC);
}

QStringList GetCDROMDrives()
{
    return CDDrives().ListDrives();
}

void EjectCD(const QString &Drive)
{
    CDDrives().Eject(Drive);
}
