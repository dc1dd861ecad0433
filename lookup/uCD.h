#pragma once
// Audio CDs for the CD search: the disc identifier and the table-of-contents text that fill
// the request templates, the machine's CD drives and opening a drive's tray. Drives are named
// by their device path (/dev/sr0). Main thread; reading a disc blocks while the drive spins up.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

// Table of contents as libdiscid reports it: sectors counted with the 150-sector lead-in.
struct TDiscTOC
{
    int FirstTrack = 0;
    int LastTrack = 0;
    std::vector<int> TrackOffsets; // start sector of FirstTrack, ..., LastTrack
    int LeadOut = 0;               // start of the last track plus its length
};

// The hardware side, which tests replace.
class TCDDrives
{
public:
    virtual ~TCDDrives() = default;
    // No value when there is no readable audio disc in the drive.
    virtual std::optional<TDiscTOC> ReadTOC(const QString &Device) = 0;
    virtual QStringList ListDrives() = 0;
    virtual void Eject(const QString &Device) = 0;
};

// Installs the drives every routine below uses; null brings back the machine's own.
void SetCDDrives(std::unique_ptr<TCDDrives> Drives);
TCDDrives &CDDrives();

// "96", then every track's start sector, then the lead-out: upper-case hexadecimal, one
// blank between numbers ("96 96 4650 9470").
QString TOCText(const TDiscTOC &TOC);
// libdiscid's identifier of that table of contents; empty when libdiscid rejects it.
QString DiscIDOfTOC(const TDiscTOC &TOC);
// Device paths of the "drive name:" line of /proc/sys/dev/cdrom/info, in name order.
QStringList ParseCDROMInfo(const QString &Info);

// Empty when the disc cannot be read.
QString GetTOC(const QString &Drive);
QString GetDiscID(const QString &Drive);
QStringList GetCDROMDrives();
// Opens the tray; reports nothing.
void EjectCD(const QString &Drive);
