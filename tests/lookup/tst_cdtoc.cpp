/*
 * Checks how a disc's table of contents becomes the TOC text and the disc id, how drives are
 * listed and ejected, and how the kernel's cdrom information is parsed. A fake set of drives is
 * installed before each test, and the functions under test reach it through SetCDDrives, so no
 * hardware is touched. Ids are compared with a second calculation made here and with published
 * ones. The parser takes plain text and needs no drives.
 */
#include "lookup/uCD.h"
#include "support/TestEnvironment.h"

#include <map>

// Lets QTest carry a TDiscTOC in a data column; it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TDiscTOC)

namespace {

// Drives holding the discs a test puts in.
class TFakeCDDrives : public TCDDrives
{
public:
    std::map<QString, TDiscTOC> Discs;
    QStringList Drives;
    QStringList Ejected;

    // A device without an entry in Discs counts as a drive without a disc.
    std::optional<TDiscTOC> ReadTOC(const QString &Device) override
    {
        const auto disc = Discs.find(Device);
        return disc == Discs.end() ? std::nullopt : std::optional<TDiscTOC>(disc->second);
    }
    QStringList ListDrives() override { return Drives; }
    void Eject(const QString &Device) override { Ejected << Device; }
};

TDiscTOC TOC(int First, std::vector<int> Offsets, int LeadOut)
{
    // The last track follows from the count: first track 2 with four offsets gives 5. Braces
    // evaluate from left to right, so the size is read before Offsets is moved away.
    return {First, First + int(Offsets.size()) - 1, std::move(Offsets), LeadOut};
}

// The disc id as MusicBrainz defines it: SHA-1 of the first and last track numbers and 100
// offsets (lead-out, then tracks 1 to 99) in upper-case hexadecimal, Base64 with "._-".
QString ReferenceDiscId(const TDiscTOC &Toc)
{
    // Slots of tracks that the disc doesn't have stay 0 and are hashed too. A disc with tracks 2
    // to 5 fills slots 2 to 5 and leaves slot 1 at 0.
    std::vector<int> offsets(100, 0);
    offsets[0] = Toc.LeadOut;
    for (std::size_t i = 0; i < Toc.TrackOffsets.size(); ++i)
        offsets[Toc.FirstTrack + i] = Toc.TrackOffsets[i];
    // Two digits for each track number, so 22 becomes "16"; offsets get eight, so 150 becomes
    // "00000096".
    QByteArray text = QByteArray::number(Toc.FirstTrack, 16).toUpper().rightJustified(2, '0')
        + QByteArray::number(Toc.LastTrack, 16).toUpper().rightJustified(2, '0');
    for (const int offset : offsets)
        text += QByteArray::number(offset, 16).toUpper().rightJustified(8, '0');
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64())
        .replace('+', '.').replace('/', '_').replace('=', '-');
}

} // namespace

class TestCDTOC : public QObject
{
    Q_OBJECT
    TFakeCDDrives *FDrives = nullptr;

private slots:
    // The raw pointer is taken before ownership moves to SetCDDrives. It is good until the next
    // call replaces the drives.
    void init()
    {
        auto drives = std::make_unique<TFakeCDDrives>();
        FDrives = drives.get();
        SetCDDrives(std::move(drives));
    }
    void cleanupTestCase() { SetCDDrives(nullptr); }

    void disc_data()
    {
        QTest::addColumn<TDiscTOC>("toc");
        QTest::addColumn<QString>("tocText");
        QTest::addColumn<QString>("discId");
        // The text has the first offset twice, then the other offsets and the lead-out in
        // hexadecimal: 150 is 96, 18000 is 4650, 38000 is 9470.
        QTest::newRow("two tracks") << TOC(1, {150, 18000}, 38000) << "96 96 4650 9470"
                                    << ReferenceDiscId(TOC(1, {150, 18000}, 38000));
        QTest::newRow("one track") << TOC(1, {150}, 1150) << "96 96 47E" << ReferenceDiscId(TOC(1, {150}, 1150));
        // The first track's number doesn't show in the text, but it changes the id.
        QTest::newRow("tracks 2 to 5") << TOC(2, {150, 1000, 2000, 3000}, 4000) << "96 96 3E8 7D0 BB8 FA0"
                                       << ReferenceDiscId(TOC(2, {150, 1000, 2000, 3000}, 4000));
        // Published disc ids.
        QTest::newRow("six tracks") << TOC(1, {150, 15363, 32314, 46592, 63414, 80489}, 95462)
            << "96 96 3C03 7E3A B600 F7B6 13A69 174E6" << "49HHV7Eb8UKF3aQiNmu1GR8vKTY-";
        // The id is a literal, so a mistake shared with ReferenceDiscId would still be noticed.
        QTest::newRow("22 tracks") << TOC(1, {150, 9700, 25887, 39297, 53795, 63735, 77517, 94877, 107270,
            123552, 135522, 148422, 161197, 174790, 192022, 205545, 218010, 228700, 239590, 255470,
            266932, 288750}, 303602)
            << "96 96 25E4 651F 9981 D223 F8F7 12ECD 1729D 1A306 1E2A0 21162 243C6 275AD 2AAC6 2EE16 322E9 "
               "3539A 37D5C 3A7E6 3E5EE 412B4 467EE 4A1F2"
            << "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";
    }
    void disc()
    {
        QFETCH(TDiscTOC, toc);
        QFETCH(QString, tocText);
        QFETCH(QString, discId);
        FDrives->Discs["/dev/sr1"] = toc;
        QCOMPARE(GetTOC("/dev/sr1"), tocText);
        QCOMPARE(GetDiscID("/dev/sr1"), discId);
    }

    void noDiscGivesEmptyTexts_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::newRow("empty drive") << "/dev/sr0";
        QTest::newRow("no drive chosen") << "";
    }
    void noDiscGivesEmptyTexts()
    {
        QFETCH(QString, drive);
        QCOMPARE(GetTOC(drive), QString());
        QCOMPARE(GetDiscID(drive), QString());
    }

    void invalidTOCHasNoDiscId()
    {
        // Three ways to be invalid: first track 0, three tracks with one offset, and an empty TOC.
        QCOMPARE(DiscIDOfTOC(TOC(0, {150}, 1000)), QString());
        QCOMPARE(DiscIDOfTOC(TDiscTOC{1, 3, {150}, 1000}), QString());
        QCOMPARE(DiscIDOfTOC(TDiscTOC{}), QString());
    }

    void drivesAndEject()
    {
        FDrives->Drives = {"/dev/sr0", "/dev/sr1"};
        QCOMPARE(GetCDROMDrives(), QStringList({"/dev/sr0", "/dev/sr1"}));
        EjectCD("/dev/sr1");
        QCOMPARE(FDrives->Ejected, QStringList{"/dev/sr1"});
    }

    void cdromInfo_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QStringList>("drives");
        QTest::newRow("two drives, newest first")
            << "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t\tsr1\tsr0\ndrive speed:\t\t24\t24\n"
            << QStringList{"/dev/sr0", "/dev/sr1"};
        // Numbers count as numbers: plain text order would put sr10 before sr2.
        QTest::newRow("name order with numbers") << "drive name:\tsr10\tsr2\thdc\n"
                                                 << QStringList{"/dev/hdc", "/dev/sr2", "/dev/sr10"};
        QTest::newRow("no drives") << "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\n"
                                   << QStringList();
        QTest::newRow("no file") << "" << QStringList();
        // A name with a path in it would lead out of /dev, so it is left out while sr0 is kept.
        QTest::newRow("odd names skipped") << "drive name:\t../x\tsr0\n" << QStringList{"/dev/sr0"};
    }
    void cdromInfo()
    {
        QFETCH(QString, info);
        QFETCH(QStringList, drives);
        QCOMPARE(ParseCDROMInfo(info), drives);
    }
};

KRV_TEST_MAIN(TestCDTOC)
#include "tst_cdtoc.moc"
