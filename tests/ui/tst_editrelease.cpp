// The release and track editors on a real collection read back by a second connection: the
// transaction level of the release editor (Save, Cancel, New/Prior/Next answered Yes or No,
// the level ended after every close), tracks added and moved, credits of a track, comment
// files, store links, and Delete.

#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uOEM.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TKeysAsTexts.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/lists/frmAddLoan.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TPictureStrip.h"
#include "ui/widgets/grid/TGridGroupByBox.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <tuple>

namespace {

// The box a focused widget belongs to: its value editor, or the widget itself.
QString BoxOf(const QWidget *Focused)
{
    // Climbs from the focused widget towards its window and stops at the first TValueEditor, so an
    // input inside an editor answers with the editor's name. Without such an ancestor the widget's
    // own name is given, and a null pointer gives an empty string.
    for (const QWidget *each = Focused; each; each = each->parentWidget())
        if (qobject_cast<const TValueEditor *>(each))
            return each->objectName();
    return Focused ? Focused->objectName() : QString();
}

// The boxes of Page that Tab stops at, as a reader meets them: group by group from the left,
// in a group row by row, in a row from the left.
QStringList ScreenOrder(const QWidget &Page)
{
    // One Tab stop: the name of its box, the x of its group on the page, and its place inside that
    // group. The place is relative to the group, so rows can be compared only between stops of the
    // same group.
    struct TStop
    {
        QString Box;
        int Group;
        QPoint At;
    };
    std::vector<TStop> stops;
    for (const QWidget *each : Page.findChildren<QWidget *>()) {
        // A widget with a focus proxy passes the focus on, and its proxy is met in this loop as a
        // widget of its own, so counting both would list one stop twice. Visibility is asked
        // relative to the page, which works whether or not the window itself is on screen.
        if (!(each->focusPolicy() & Qt::TabFocus) || each->focusProxy() || !each->isVisibleTo(&Page) ||
            !each->isEnabled())
            continue;
        const QWidget *group = each;
        // Climbs to the direct child of the page that holds the stop. The loop ends because
        // findChildren returned descendants of Page, so Page is met on the way up.
        while (group->parentWidget() != &Page)
            group = group->parentWidget();
        // The y is taken at mid-height: a low check box centred beside a taller edit then has the
        // same y and counts as the same row, where their top edges would put them in two.
        stops.push_back({BoxOf(each), group->x(), each->mapTo(group, QPoint(0, each->height() / 2))});
    }
    // Tuples compare from the left: the group decides first, then the row, then the column. A stop
    // at y 200 in the group at x 0 therefore comes before one at y 10 in the group at x 300.
    std::sort(stops.begin(), stops.end(), [](const TStop &A, const TStop &B) {
        return std::tuple(A.Group, A.At.y(), A.At.x()) < std::tuple(B.Group, B.At.y(), B.At.x());
    });
    QStringList boxes;
    // Neighbouring stops of one box count once, as when an editor holds both an input and a
    // button. Only neighbours are merged, so a box whose stops were interrupted by another box
    // would show up twice and fail the comparison.
    for (const TStop &stop : stops)
        if (boxes.isEmpty() || boxes.back() != stop.Box)
            boxes << stop.Box;
    return boxes;
}

// The line of text of a box's input: a line edit or a spin box's.
QLineEdit *TextOf(QWidget *Input)
{
    // A spin box keeps its text in a child QLineEdit, hence the search among the children when the
    // input is not a line edit itself. The result is null if there is none.
    auto *text = qobject_cast<QLineEdit *>(Input);
    return text ? text : Input->findChild<QLineEdit *>();
}

// The boxes Tab visits from the first box of Page until it leaves the page.
QStringList TabOrder(QWidget &Page, const QString &First)
{
    // First has to name a widget of Page, as the pointer is used at once. Focusing a box moves the
    // focus to its proxy if it has one, and BoxOf then leads back from there to the box.
    QWidget *box = Page.findChild<QWidget *>(First);
    box->setFocus(Qt::TabFocusReason);
    QStringList boxes;
    // The walk ends when the focus leaves the page. The limit of 50 names stops a walk that keeps
    // circling through several boxes of the page.
    while (QApplication::focusWidget() && Page.isAncestorOf(QApplication::focusWidget()) && boxes.size() < 50) {
        const QString name = BoxOf(QApplication::focusWidget());
        // Merges neighbours the way ScreenOrder does, which is what makes the two lists
        // comparable.
        if (boxes.isEmpty() || boxes.back() != name)
            boxes << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return boxes;
}

// Clicks Widget at its centre with Button as the window system delivers it: through the
// window, so the toolkit keeps the widget as the one pressed and the last one under the mouse.
void ClickThroughWindow(QWidget *Widget, Qt::MouseButton Button)
{
    // The event goes to the native window, so the position has to be in the coordinates of the
    // top-level widget. The window must have been shown before, because windowHandle() is null
    // until the native window exists.
    const QPoint at = Widget->mapTo(Widget->window(), Widget->rect().center());
    QTest::mouseClick(Widget->window()->windowHandle(), Button, {}, at);
}

} // namespace

// Each test runs on a new collection made by init() and ends with the checks of cleanup().
// Questions, file dialogs and opened links go to handlers that answer from the members below, so a
// test queues its answers or sets the file first, triggers an editor action, and then compares the
// datasets with what Stored() reads back. Edits go through the datasets of the shared data module,
// which the editors show too. Editors are often held in an inner block, so that they are gone
// before the stored rows are checked.
class TestEditRelease : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Taken from the front, one for each message shown; with the list empty the answer is mrOk, so
    // a plain message needs no entry. Entries left over at the end fail the test in cleanup().
    QList<int> FAnswers; // answers of the coming questions, in order
    // Texts of the messages and questions shown since init() cleared the list. An empty list is
    // how tests prove that nothing was asked.
    QStringList FMessages;
    // The path every file dialog returns, for loading and saving alike. init() leaves it alone, so
    // a test sets it before the action that asks for a file.
    QString FChosenFile;
    // Links the program wanted to open, oldest first. The list is not cleared between tests:
    // storeLinks compares it as a whole, so no test declared before it may open a link, while
    // textsFromTheirKeys looks at the last entry only.
    QStringList FOpened;
    // Key of 'First': artist A, genre 3, with four tracks on two discs. It is the current release
    // when a test starts.
    qint64 FFirst = 0;
    // Key of 'Second': artist B, without a genre and without tracks, for the cases that need an
    // empty release or a neighbour to move to.
    qint64 FSecond = 0;

    // The reference belongs to the current collection and must not be kept across tests, since
    // init() destroys that collection.
    TDataModuleMain &Module() { return FCollection->Module; }
    QVariant Stored(const QString &Sql) const { return FCollection->Scalar(Sql); }
    // Asks the database and not the dataset, so a name that is typed but not yet posted does not
    // show here.
    QString StoredName(qint64 Id) const
    {
        return Stored(QStringLiteral("SELECT ReleaseName FROM Releases WHERE ID = %1").arg(Id)).toString();
    }
    void GoTo(qint64 Id) { QVERIFY(Module().qReleasesMain.LocateKey(Id)); }
    // Changes the field without posting. A record already being inserted stays in insert state, so
    // this also fills in a new release after New; an invalid QVariant empties the field.
    void Type(const QString &Field, const QVariant &Value)
    {
        TDataModuleMain::EditIfBrowsing(Module().qReleasesMain);
        Module().qReleasesMain.FieldByName(Field)->SetValue(Value);
    }
    // The release editor, or the track editor on the release's tracks.
    std::unique_ptr<TRibbonEditorForm> OpenEditor(bool Track)
    {
        // The release editor finds its datasets without help, whereas the track editor has to be
        // bound to a source, here the tracks of the current release. Both come back as their
        // common base so that one test body can serve either.
        if (!Track)
            return std::make_unique<TReleaseEditForm>(nullptr);
        auto editor = std::make_unique<TEditTrackForm>(nullptr);
        editor->BindDataSource(&Module().dsTracksDetail);
        return editor;
    }
    // The main window's moves, by key order.
    void Connect(TReleaseEditForm &Editor)
    {
        // RecNo counts from 0. With the two releases of init(), Next is allowed on row 0 (0 < 1)
        // and refused on row 1 (1 < 1 is false).
        Editor.OnCanGoNext = [this](QObject *, bool &Allowed) {
            Allowed = Module().qReleasesMain.RecNo() < Module().qReleasesMain.RowCount() - 1;
        };
        // The mirror of the rule for Next: refused on row 0, allowed on row 1.
        Editor.OnCanGoPrior = [this](QObject *, bool &Allowed) { Allowed = Module().qReleasesMain.RecNo() > 0; };
        // The editor decides about saving and leaves the move itself to these handlers, so they do
        // nothing but step the dataset.
        Editor.OnGoNext = [this](QObject *) { Module().qReleasesMain.Next(); };
        Editor.OnGoPrior = [this](QObject *) { Module().qReleasesMain.Prior(); };
    }

private slots:
    // Runs once before the first test. The language has to be loaded because tests compare English
    // texts, and the handlers have to be in place before an editor opens, or a question would wait
    // for a user.
    void initTestCase()
    {
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        CreateDataModuleImages();
        // Answers are used in the order queued: with mrCancel and mrNo in the list, the first
        // question gets Cancel and the second No.
        krvtest::RecordMessages(FMessages, [this] { return FAnswers.isEmpty() ? int(mrOk) : FAnswers.takeFirst(); });
        SetFileDialogHandler([this](QWidget *, const TFileDialogRequest &) { return FChosenFile; });
        // Fully encoded, so that an escaped space or slash stays visible as %20 or %2F in the
        // comparison.
        SetShellOpenHandler([this](const QUrl &Url) { FOpened << Url.toString(QUrl::FullyEncoded); });
    }

    void init()
    {
        FAnswers.clear();
        FMessages.clear();
        // The old collection is destroyed first; assigning the new one directly would construct it
        // while the old one was still open.
        FCollection.reset();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        Module().ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, GenreId) VALUES ('A', 'First', 3), ('B', 'Second', NULL)"));
        FFirst = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'First'"));
        FSecond = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Second'"));
        // Numbers have gaps and the discs differ, and 'nine' is inserted after 'seven' although it
        // belongs to disc 1. By disc and number the rows are one 1/1, two 1/2, nine 1/9, seven
        // 2/7, and tests address them as records 0 to 3 in that order.
        Module().ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, DiscNo, TrackNo, TrackTitle) VALUES "
                                        "(%1, 1, 1, 'one'), (%1, 1, 2, 'two'), (%1, 2, 7, 'seven'), (%1, 1, 9, 'nine')")
                             .arg(FFirst));
        // The rows came in through SQL behind the dataset's back, so it has to read them before a
        // key can be located.
        Module().qReleasesMain.Refresh();
        GoTo(FFirst);
    }

    // Runs after each test, also after a failed one. A level other than 0 means that an editor
    // closed without ending its transaction; a remaining answer means that an expected question
    // was not asked.
    void cleanup()
    {
        QCOMPARE(Module().ADConnection.TransactionLevel(), 0);
        QVERIFY(FAnswers.isEmpty());
    }

    void closingUnmodifiedAsksNothing()
    {
        TReleaseEditForm editor(nullptr);
        // Opening the editor begins a transaction level, and that alone must not count as a
        // change.
        QVERIFY(!editor.IsModified());
        editor.UpdateActions();
        QVERIFY(!editor.actSaveAndClose->isEnabled());
        QVERIFY(!editor.actPrev->isEnabled()); // no events set
        // No answer is queued and the message list is checked afterwards, so a question here would
        // be noticed.
        editor.reject();
        QVERIFY(FMessages.isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    void saveStoresAndCancelRestoresEveryRow_data()
    {
        QTest::addColumn<bool>("Save");
        QTest::newRow("save") << true;
        QTest::newRow("cancel") << false;
    }

    // Changes four tables in one session: the release's name, two track numbers, a new credit and
    // a new picture. After Save all of them must be stored and after Cancel none, which holds only
    // if they share one transaction level.
    void saveStoresAndCancelRestoresEveryRow()
    {
        QFETCH(bool, Save);
        {
            TReleaseEditForm editor(nullptr);
            Type(QStringLiteral("ReleaseName"), QStringLiteral("Renamed"));
            // Record 0 is 'one' with number 1; moving it down gives it number 2 and gives 'two'
            // number 1.
            editor.GridTracksDBTableView->FocusRecord(0);
            editor.actMoveTrackDown->trigger(); // one <-> two
            editor.actAddMusician->trigger();
            // The credit is left unposted on purpose, as is the picture further down: Save has to
            // post pending rows itself, and Cancel has to drop them.
            Module().qMusiciansPerRelease.FieldByName(QStringLiteral("Musician"))->SetValue(QStringLiteral("Ann"));
            editor.actAddPic->trigger();
            Module().qOtherPictures.FieldByName(QStringLiteral("Picture"))->SetValue(QByteArray("\x89PNG"));
            QVERIFY(editor.IsModified());
            if (Save) {
                editor.actSaveAndClose->trigger();
            } else {
                // Yes means different things depending on the question. On the Cancel command it
                // confirms that the changes are dropped; on closing the window or moving to
                // another release it saves them, and there No drops them.
                FAnswers << mrYes;
                editor.actCancel->trigger();
            }
            QCOMPARE(editor.result(), int(Save ? QDialog::Accepted : QDialog::Rejected));
        }
        QCOMPARE(StoredName(FFirst), Save ? QStringLiteral("Renamed") : QStringLiteral("First"));
        QCOMPARE(Stored(QStringLiteral("SELECT TrackNo FROM Tracks WHERE TrackTitle = 'one'")).toInt(), Save ? 2 : 1);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Musicians")).toInt(), Save ? 1 : 0);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM OtherPictures")).toInt(), Save ? 1 : 0);
        // The dataset is checked as well as the database, because undoing the transaction alone
        // would leave the old typing in the dataset's row.
        QCOMPARE(Module().qReleasesMain.FieldByName(QStringLiteral("ReleaseName"))->AsString(),
                 Save ? QStringLiteral("Renamed") : QStringLiteral("First"));
    }

    // Both answers let the move go on. No drops the typed name and goes to 'Second'; Yes stores
    // the name there and goes back to 'First'. Each move ends one transaction level and begins
    // another.
    void nextAnsweredNoOrYes()
    {
        TReleaseEditForm editor(nullptr);
        Connect(editor);
        editor.UpdateActions();
        QVERIFY(editor.actNext->isEnabled());
        Type(QStringLiteral("ReleaseName"), QStringLiteral("Typed"));
        FAnswers << mrNo;
        editor.actNext->trigger();
        QCOMPARE(StoredName(FFirst), QStringLiteral("First")); // the move did not post it
        // The cursor stands on 'Second' although the answer was No: only Cancel would have kept
        // the editor where it was.
        QCOMPARE(Module().qReleasesMain.KeyField()->AsLargeInt(), FSecond);
        QVERIFY(!editor.IsModified());

        Type(QStringLiteral("ReleaseName"), QStringLiteral("Kept"));
        editor.UpdateActions(); // as the idle pass does
        FAnswers << mrYes;
        editor.actPrev->trigger();
        QCOMPARE(StoredName(FSecond), QStringLiteral("Kept"));

        // the level begun by the move undoes a later edit
        Type(QStringLiteral("ReleaseName"), QStringLiteral("Undone"));
        // Posting writes the row to the database inside the level, so Cancel has to roll it back
        // and cannot merely drop pending typing.
        Module().qReleasesMain.Post();
        // Enables the commands according to the current state. A disabled QAction ignores
        // trigger(), and no idle pass runs between these lines.
        editor.UpdateActions();
        FAnswers << mrYes;
        editor.actCancel->trigger();
        QCOMPARE(StoredName(FFirst), QStringLiteral("First"));
        QCOMPARE(Module().qReleasesMain.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("First"));
    }

    // Rows another window posts inside the level (a loan, a list entry) make the editor
    // modified, and Cancel takes them back with the rest.
    void writesInTheLevelCountAndCancelUndoesThem()
    {
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (Name) VALUES ('Pat')"));
        TReleaseEditForm editor(nullptr);
        // Written by SQL, so no dataset is in edit state; IsModified() has to notice writes made
        // inside the level as well as pending edits.
        Module().ExecSQL(QStringLiteral("INSERT INTO Loans (FriendID, ReleaseId) VALUES (1, %1)").arg(FFirst));
        QVERIFY(editor.IsModified());
        editor.UpdateActions();
        QVERIFY(editor.actSaveAndClose->isEnabled());
        FAnswers << mrNo;
        editor.reject();
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Loans")).toInt(), 0);
    }

    // A list window opened from the editor runs nested in its level: what it stores is kept
    // by Save and undone by Cancel, and the lists are read again either way.
    void listWindowsJoinTheLevel_data()
    {
        QTest::addColumn<bool>("Save");
        QTest::newRow("save") << true;
        QTest::newRow("cancel") << false;
    }

    void listWindowsJoinTheLevel()
    {
        QFETCH(bool, Save);
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (Name) VALUES ('Pat')"));
        const qint64 pat = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Friends WHERE Name = 'Pat'"));
        // The friend was inserted by SQL, so a list that is already open must be read again, and a
        // closed one reads him on opening.
        Module().qFriends.Active() ? Module().qFriends.Refresh() : Module().qFriends.Open();
        const QString added = QStringLiteral("SELECT count(*) FROM Genres WHERE Genre = 'Krautpolka'");
        {
            TReleaseEditForm editor(nullptr);
            bool singleGenres = false;
            // Has to be set up before the click: the click returns only after the dialog has
            // closed, so the function is what operates the dialog in the meantime.
            WhenModal([&](QDialog &Dialog) {
                if (auto *dictionaries = qobject_cast<TDictionaryForm *>(&Dialog)) {
                    // Opened from the genres button, the window must stand on the genre list and
                    // hide its tabs, so that no other list can be reached.
                    singleGenres = dictionaries->Grid->currentIndex() == dlGenres && dictionaries->Grid->tabBar()->isHidden();
                    dictionaries->actAdd->trigger();
                    Module().qGenres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Krautpolka"));
                    // The new genre is still pending here; OK is what posts it.
                    dictionaries->btnOK->click();
                }
                // If OK did not close the window, it is closed here, so that the test goes on to
                // its checks and does not hang in the dialog.
                if (Dialog.isVisible())
                    Dialog.reject();
            });
            editor.findChild<QPushButton *>(QStringLiteral("btnGenres"))->click();
            QVERIFY(singleGenres);
            QCOMPARE(Module().ADConnection.TransactionLevel(), 1); // the editor's own, still open
            // The editor's own genre list already holds the new entry, before anything is saved.
            QVERIFY(Module().qGenres.Locate(QStringLiteral("Genre"), QStringLiteral("Krautpolka")));

            editor.UpdateActions();
            QVERIFY(editor.actLoanAlbumTo->isEnabled());
            int albums = 0;
            WhenModal([&](QDialog &Dialog) {
                if (auto *loan = qobject_cast<TAddLoanForm *>(&Dialog)) {
                    // The loan window must offer just the release being edited, although the
                    // collection holds two.
                    albums = loan->clbAlbums->count();
                    loan->cbLoanTo->SetValue(pat);
                    loan->edtLoanDate->SetValue(QDate(2026, 1, 10));
                    loan->btnOK->click();
                }
                if (Dialog.isVisible())
                    Dialog.reject();
            });
            editor.actLoanAlbumTo->trigger();
            QCOMPARE(albums, 1);
            editor.UpdateActions();
            QVERIFY(!editor.actLoanAlbumTo->isEnabled()); // lent now

            bool managerShown = false;
            WhenModal([&](QDialog &Dialog) {
                managerShown = qobject_cast<TLoanManagerForm *>(&Dialog) != nullptr;
                // reject() can be overridden to keep a dialog open, so done() follows if the
                // window is still there.
                Dialog.reject();
                if (Dialog.isVisible())
                    Dialog.done(QDialog::Rejected);
            });
            editor.actLoanManager->trigger();
            QVERIFY(managerShown);
            // The nested windows have closed their own levels and left the editor's open; a count
            // of 0 would mean that Cancel had nothing left to undo.
            QCOMPARE(Module().ADConnection.TransactionLevel(), 1);

            QVERIFY(editor.IsModified());
            if (Save) {
                editor.actSaveAndClose->trigger();
            } else {
                FAnswers << mrYes;
                editor.actCancel->trigger();
            }
        }
        QCOMPARE(Stored(added).toInt(), Save ? 1 : 0);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Loans")).toInt(), Save ? 1 : 0);
        // The list must agree with the database in both cases: after Cancel the genre must be gone
        // from the dataset too, so Locate returns exactly the value of Save.
        QCOMPARE(Module().qGenres.Locate(QStringLiteral("Genre"), QStringLiteral("Krautpolka")), Save);
    }

    // Whatever posts a new release first, the lists follow it: after lending it "Loaned to"
    // shows the friend and the command is disabled, so the release is lent once.
    void newReleaseIsLentOnce_data()
    {
        QTest::addColumn<QString>("first");
        // Each row names what writes to the new release first. A dependent row needs the release's
        // key, so the unposted release has to be stored before it.
        for (const char *path : {"cover", "track", "credit", "other picture", "loan"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void newReleaseIsLentOnce()
    {
        QFETCH(QString, first);
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (Name) VALUES ('Pat')"));
        const qint64 pat = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Friends WHERE Name = 'Pat'"));
        Module().qFriends.Active() ? Module().qFriends.Refresh() : Module().qFriends.Open();
        const QByteArray picture = krvtest::EncodedImage(QSize(40, 40), Qt::red);
        {
            TReleaseEditForm editor(nullptr);
            editor.actNew->trigger();
            Type(QStringLiteral("ReleaseName"), QStringLiteral("Lent"));
            // There is no branch for "loan": in that case nothing is written beforehand, and
            // lending is itself what posts the release.
            if (first == "cover") {
                Module().qLargeImages.Edit(); // as loading a picture into the cover box does
                Module().qLargeImages.FieldByName(QStringLiteral("Picture"))->SetValue(picture);
            } else if (first == "track") {
                // The dialog is known to be the track editor, hence the plain cast. It is saved as
                // it opens, with its preset values.
                WhenModal([](QDialog &Dialog) { static_cast<TEditTrackForm &>(Dialog).actSave->trigger(); });
                editor.actAddTrack->trigger();
            } else if (first == "credit") {
                editor.actAddMusician->trigger();
                Module().qMusiciansPerRelease.FieldByName(QStringLiteral("Musician"))->SetValue(QStringLiteral("Ann"));
            } else if (first == "other picture") {
                editor.actAddPic->trigger();
                Module().qOtherPictures.FieldByName(QStringLiteral("Picture"))->SetValue(picture);
            }
            WhenModal([pat](QDialog &Dialog) {
                auto &loan = static_cast<TAddLoanForm &>(Dialog);
                loan.cbLoanTo->SetValue(pat);
                loan.edtLoanDate->SetValue(QDate(2026, 1, 10));
                loan.btnOK->click();
            });
            editor.actLoanAlbumTo->trigger();
            editor.UpdateActions();
            QVERIFY(!editor.actLoanAlbumTo->isEnabled());
            // The friend's key must be visible in the release info at once, while the editor is
            // still open.
            QCOMPARE(Module().qReleaseInfo.FieldByName(QStringLiteral("LoanedByFriendId"))->Value().toLongLong(), pat);
            editor.actSaveAndClose->trigger();
        }
        // A missing release gives 0 here, which the next line turns into a failure.
        const qint64 id = Stored(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Lent'")).toLongLong();
        QVERIFY(id > 0);
        // The two counts together say that the one loan belongs to this release and that no other
        // was written under a different key.
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Loans WHERE ReleaseId = %1").arg(id)).toInt(), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Loans")).toInt(), 1);
        // arg() replaces every %1 at once. The sum counts the dependent rows of the new release
        // over four tables, so it is 1 for the four cases that wrote such a row and 0 for "loan".
        const QString dependent = QStringLiteral(
            "SELECT (SELECT count(*) FROM LargePictures WHERE ReleaseId = %1) + (SELECT count(*) FROM Tracks WHERE "
            "ReleaseId = %1) + (SELECT count(*) FROM Musicians WHERE ReleaseId = %1) + (SELECT count(*) FROM "
            "OtherPictures WHERE ReleaseId = %1)");
        QCOMPARE(Stored(dependent.arg(id)).toInt(), first == "loan" ? 0 : 1);
    }

    // After New the credits and pictures are the new release's (none), so Remove cannot
    // reach the former release's rows.
    void newFollowsTheNewRelease()
    {
        // The credit gives 'First' a row that must disappear from view after New and yet still be
        // stored at the end.
        Module().ExecSQL(QStringLiteral("INSERT INTO Musicians (ReleaseId, Musician) VALUES (%1, 'Ann')").arg(FFirst));
        Module().qMusiciansPerRelease.Refresh();
        TReleaseEditForm editor(nullptr);
        QCOMPARE(Module().qMusiciansPerRelease.RowCount(), 1);
        editor.actNew->trigger();
        // The new release exists only in the dataset at this point and has no stored row, so the
        // detail lists have nothing to show for it.
        QCOMPARE(Module().qReleasesMain.State(), dsInsert);
        QCOMPARE(Module().qMusiciansPerRelease.RowCount(), 0);
        QCOMPARE(Module().qOtherPictures.RowCount(), 0);
        FAnswers << mrNo;
        editor.reject();
        // Still the two releases of init(): No dropped the new one without storing it.
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 2);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Musicians")).toInt(), 1);
    }

    void escapeAsksAndCancelKeepsTheWindow()
    {
        TReleaseEditForm editor(nullptr);
        Type(QStringLiteral("ReleaseName"), QStringLiteral("Typed"));
        // Two answers for two attempts to close: Cancel keeps the window and the edit state, then
        // No closes it and drops the typing.
        FAnswers << mrCancel << mrNo;
        editor.reject();
        QCOMPARE(Module().qReleasesMain.State(), dsEdit);
        editor.reject();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(StoredName(FFirst), QStringLiteral("First"));
    }

    void emptyTitleIsRefused()
    {
        TReleaseEditForm editor(nullptr);
        Type(QStringLiteral("ReleaseName"), QVariant());
        editor.UpdateActions();
        editor.actSaveAndClose->trigger();
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(FMessages[0].contains(QStringLiteral("must have a value")));
        QCOMPARE(editor.result(), 0); // still open
        // The refused Save left the editor open with its level, so the test has to cancel it or
        // cleanup() would find the level still open.
        FAnswers << mrYes;
        editor.actCancel->trigger();
    }

    // The disk fills up while a release is saved: the message names the collection, says the
    // disk is full and that the change was not saved; the editor stays open with the typing,
    // which is saved once there is room again.
    void fullDiskKeepsTheTyping()
    {
        // The database is kept from growing by limiting it to its present number of pages. What
        // remains are the unused pages inside the file, so the text has to be larger than those to
        // provoke the error.
        const qint64 room = Module().ExecScalarInt(QStringLiteral("PRAGMA freelist_count"));
        const qint64 pageSize = Module().ExecScalarInt(QStringLiteral("PRAGMA page_size"));
        const qint64 pages = Module().ExecScalarInt(QStringLiteral("PRAGMA page_count"));
        Module().ExecSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        TReleaseEditForm editor(nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *box = editor.findChild<TValueEditor *>(QStringLiteral("memComments"));
        QVERIFY(box);
        ShowPageOf(editor, box);
        // The value editor passes its focus to an inner input, and keys have to be sent to that
        // one.
        QWidget *input = box->focusProxy();
        input->setFocus();
        // At least four pages more than are free: with no free page and a page size of 4096 that
        // is 4 * 4096 = 16384 characters.
        const QString typed(int((room + 4) * pageSize), u'x'); // more than the free pages hold
        QApplication::clipboard()->setText(typed);
        // Pasting enters the long text with one key press and goes through the input as a user's
        // typing would.
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        editor.UpdateActions();
        editor.actSaveAndClose->trigger();
        const QString comments = QStringLiteral("SELECT Comments FROM Releases WHERE ID = %1").arg(FFirst);
        QCOMPARE(FMessages, QStringList{QStringLiteral("The collection \"%1\" could not be written: the disk is full. "
                                                       "The change was not saved; make room on the disk and try again.")
                                            .arg(FCollection->Path())});
        // After the failure the three places are checked separately: the window is open, the box
        // holds the text, and the database still has no comment.
        QVERIFY(editor.isVisible());
        QCOMPARE(box->Value().toString(), typed);
        QVERIFY(Stored(comments).isNull());

        // Cleared so that the check after the second Save sees new messages only.
        FMessages.clear();
        // Lifts the limit far above the file's size, after which the same Save must succeed
        // without the text being entered again.
        Module().ExecSQL(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        editor.UpdateActions();
        editor.actSaveAndClose->trigger();
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
        QVERIFY(!editor.isVisible());
        QCOMPARE(Stored(comments).toString(), typed);
    }

    void addTrack_data()
    {
        QTest::addColumn<bool>("OtherRelease");
        QTest::addColumn<int>("FocusedRow");
        QTest::addColumn<int>("Disc");
        QTest::addColumn<int>("Number");
        QTest::addColumn<int>("Genre");
        // Without tracks the new one is 1/1. The release has no genre, and toInt() turns the
        // stored NULL into 0.
        QTest::newRow("no tracks, no genre") << true << -1 << 1 << 1 << 0;
        // Record 3 is 'seven' on disc 2, whose highest number is 7, so the new track is 2/8. The
        // genre 3 is the release's.
        QTest::newRow("disc 2 at 7") << false << 3 << 2 << 8 << 3;
        // The focus is on 1/1, yet the number is 10 and not 2: counting goes on from the highest
        // number of the disc, which is 9.
        QTest::newRow("disc 1 at 9") << false << 0 << 1 << 10 << 3;
    }

    void addTrack()
    {
        QFETCH(bool, OtherRelease);
        QFETCH(int, FocusedRow);
        QFETCH(int, Disc);
        QFETCH(int, Number);
        QFETCH(int, Genre);
        if (OtherRelease)
            GoTo(FSecond);
        TReleaseEditForm editor(nullptr);
        // -1 stands for a release without tracks, where there is no record to focus.
        if (FocusedRow >= 0)
            QVERIFY(editor.GridTracksDBTableView->FocusRecord(FocusedRow));
        WhenModal([](QDialog &Dialog) { static_cast<TEditTrackForm &>(Dialog).actSave->trigger(); });
        editor.actAddTrack->trigger();
        editor.actSaveAndClose->trigger();
        // The track added last has the highest key, which finds it without knowing its number or
        // title.
        const QString added = QStringLiteral("SELECT %1 FROM Tracks WHERE ID = (SELECT max(ID) FROM Tracks)");
        QCOMPARE(Stored(added.arg("DiscNo")).toInt(), Disc);
        QCOMPARE(Stored(added.arg("TrackNo")).toInt(), Number);
        QCOMPARE(Stored(added.arg("GenreId")).toInt(), Genre);
    }

    // Up needs a number above 1; Down stops only at the view's last row and crosses into the
    // next disc, where the two tracks trade numbers and keep their discs.
    void moveEnabling()
    {
        // A track without a number on the last disc: it cannot go up for want of a number, nor
        // down because it is the last row.
        Module().ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, DiscNo, TrackNo, TrackTitle) VALUES (%1, 3, NULL, 'bare')")
                             .arg(FFirst));
        Module().qTracksDetail.Refresh();
        TDataSet &tracks = Module().qTracksDetail;
        const int titleIndex = tracks.FieldByName(QStringLiteral("TrackTitle"))->Index();
        // Finds a track's row by its title, since a move can change the rows. -1 means that the
        // title is not there, which FocusRecord then fails on.
        const auto recordOf = [&](const QString &Title) {
            for (int row = 0; row < tracks.RowCount(); ++row)
                if (tracks.RowValue(row, titleIndex).toString() == Title)
                    return row;
            return -1;
        };
        TReleaseEditForm editor(nullptr);
        TGridTableView &view = *editor.GridTracksDBTableView;
        // shown in disc and number order: 1/1, 1/2, 1/9, 2/7, 3/-
        const struct
        {
            const char *Title;
            bool Up, Down;
        } cases[] = {{"one", false, true}, {"two", true, true}, {"nine", true, true}, {"seven", true, true}, {"bare", false, false}};
        // 'seven' may go up although it is the first of disc 2: the rule looks at its number, 7,
        // and not at its place on the disc.
        for (const auto &each : cases) {
            QVERIFY(view.FocusRecord(recordOf(each.Title)));
            QCOMPARE(editor.CanMoveTrack(-1), each.Up);
            QCOMPARE(editor.CanMoveTrack(1), each.Down);
        }
        QVERIFY(view.FocusRecord(recordOf("nine")));
        // 'nine' (1/9) and 'seven' (2/7) trade numbers across the discs, giving 1/7 and 2/9.
        // 'nine' still follows 'two' (1/2), so its row and the focus stay as they are.
        editor.actMoveTrackDown->trigger();
        QCOMPARE(view.FocusedRecord(), recordOf("nine"));
        editor.actSaveAndClose->trigger();
        // The sub-select sorts by title to give the joined text a fixed order, and ifnull keeps
        // 'bare' in it, since joining with NULL would make its entry NULL.
        QCOMPARE(Stored(QStringLiteral("SELECT group_concat(TrackTitle || '=' || DiscNo || '/' || ifnull(TrackNo, '-'), ' ')"
                                       " FROM (SELECT * FROM Tracks ORDER BY TrackTitle)")).toString(),
                 QStringLiteral("bare=3/- nine=1/7 one=1/1 seven=2/9 two=1/2"));
    }

    // The track editor may post a new number on its way through the tracks and then be
    // closed in any way: the tracks are read again in their new order, the focus stays on the
    // track it showed last, and Up and Down go by the rows as shown.
    void tracksFollowTheTrackEditor_data()
    {
        QTest::addColumn<bool>("Saved");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }

    void tracksFollowTheTrackEditor()
    {
        QFETCH(bool, Saved);
        TDataSet &tracks = Module().qTracksDetail;
        const int titleIndex = tracks.FieldByName(QStringLiteral("TrackTitle"))->Index();
        const auto title = [&](int Record) { return tracks.RowValue(Record, titleIndex).toString(); };
        TReleaseEditForm editor(nullptr);
        TGridTableView &view = *editor.GridTracksDBTableView;
        QVERIFY(view.FocusRecord(1)); // two, 1/2
        QString shownLast;
        WhenModal([&](QDialog &Dialog) {
            auto &trackEditor = static_cast<TEditTrackForm &>(Dialog);
            tracks.Edit();
            // Number 10 puts 'two' behind 'nine' (1/9), so its old row is no longer right once the
            // list is read again.
            tracks.FieldByName(QStringLiteral("TrackNo"))->SetValue(10);
            trackEditor.UpdateActions();
            if (!Saved) {
                FAnswers << mrYes;
                trackEditor.actPrevTrack->trigger(); // posts the new number
            }
            // Read from the dataset, because the cancelled case has stepped to another track by
            // then while the saved one is still on 'two'.
            shownLast = title(tracks.RecNo());
            Saved ? trackEditor.actSave->trigger() : trackEditor.reject();
        });
        editor.actEditTrack->trigger();
        // The two flags part here: a cancelled track editor leaves FModified false, yet
        // IsModified() is true, because the number posted on the way is a write in the release
        // editor's level.
        QCOMPARE(editor.FModified, Saved); // the new number is in the editor's level either way
        QVERIFY(editor.IsModified());
        QCOMPARE(title(view.FocusedRecord()), shownLast);
        QStringList order;
        for (int row = 0; row < tracks.RowCount(); ++row)
            order << title(row);
        // By disc and number: one 1/1, nine 1/9, two 1/10, seven 2/7.
        QCOMPARE(order, (QStringList{"one", "nine", "two", "seven"}));

        QVERIFY(view.FocusRecord(2));
        QVERIFY(editor.CanMoveTrack(1)); // two, the last of disc 1 now, may go on into disc 2
        QVERIFY(editor.CanMoveTrack(-1));
        // 'two' (10) and 'nine' (9) trade numbers, which places 'two' before 'nine'; the focus has
        // to move up with it.
        editor.actMoveTrackUp->trigger(); // two <-> nine
        QCOMPARE(title(view.FocusedRecord()), QString("two"));
        editor.actSaveAndClose->trigger();
        QCOMPARE(Stored(QStringLiteral("SELECT group_concat(TrackTitle || '=' || TrackNo, ' ')"
                                       " FROM (SELECT * FROM Tracks ORDER BY DiscNo, TrackNo)")).toString(),
                 QStringLiteral("one=1 two=9 nine=10 seven=7"));
    }

    // Enter in a field runs none of the editors' buttons (a "..." list button, a lyrics
    // button): no push button is a default.
    void enterRunsNoButton_data()
    {
        QTest::addColumn<bool>("TrackEditor");
        QTest::newRow("release editor") << false;
        QTest::newRow("track editor on its lyrics") << true;
    }

    void enterRunsNoButton()
    {
        QFETCH(bool, TrackEditor);
        const std::unique_ptr<TRibbonEditorForm> window = OpenEditor(TrackEditor);
        if (TrackEditor) {
            auto &trackEditor = static_cast<TEditTrackForm &>(*window);
            trackEditor.pcMain->setCurrentWidget(trackEditor.findChild<QWidget *>(QStringLiteral("tsLyrics")));
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // a window opened by a button anyway is closed again, so that the test goes on
        QTimer closer;
        // A modal window would block the key press below until closed, so a timer running inside
        // that window's event loop has to do it.
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter then
            // clicks one of them. Each button therefore has to have this turned off, and a newly
            // added one fails here by name.
            QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
            clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        }
        // Guards against passing for the wrong reason: without buttons the checks on the clicks
        // would prove nothing.
        QVERIFY(!clicks.empty());
        auto *artist = window->findChild<QWidget *>(QStringLiteral("edtArtist"))->findChild<QLineEdit *>();
        artist->setFocus();
        QTest::keyClick(artist, Qt::Key_Return);
        for (const auto &spy : clicks)
            QCOMPARE(spy->count(), 0);
        window->reject();
        QVERIFY(FMessages.isEmpty());
    }

    void commentFiles()
    {
        QTemporaryDir dir;
        FChosenFile = dir.filePath(QStringLiteral("in.txt"));
        // The three lines use a lone CR, a lone LF and no ending at all. Loading drops the byte
        // order mark, turns each ending into CR LF and adds one after the last line.
        krvtest::WriteFileBytes(FChosenFile, "\xEF\xBB\xBFone\rtwo\nthree");
        TReleaseEditForm editor(nullptr);
        editor.actCommentsLoad->trigger();
        QCOMPARE(Module().qReleasesMain.FieldByName(QStringLiteral("Comments"))->AsString(),
                 QStringLiteral("one\r\ntwo\r\nthree\r\n"));
        FChosenFile = dir.filePath(QStringLiteral("out.txt"));
        editor.actCommentsSave->trigger();
        // Saving writes the byte order mark back and leaves the line ends alone, so a file once
        // saved loads to the same text.
        QCOMPARE(krvtest::ReadFileBytes(FChosenFile), QByteArray("\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n"));
        FChosenFile = dir.filePath(QStringLiteral("missing.txt"));
        // A file that cannot be read gives one message and must not empty the comments loaded
        // before.
        editor.actCommentsLoad->trigger();
        QCOMPARE(FMessages.size(), 1);
        QCOMPARE(Module().qReleasesMain.FieldByName(QStringLiteral("Comments"))->AsString(),
                 QStringLiteral("one\r\ntwo\r\nthree\r\n"));
        editor.actSaveAndClose->trigger();
        QCOMPARE(Stored(QStringLiteral("SELECT Comments FROM Releases WHERE ID = %1").arg(FFirst)).toString(),
                 QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    }

    void storeLinks()
    {
        OEMInfo.AmazonAffiliateName = QStringLiteral("aff-20");
        // Characters that mean something in a link: the space becomes %20, the slash %2F, the
        // question mark %3F and the hash %23. The leading space is kept and not trimmed.
        // Unescaped, the slash would split the path and the hash would cut off the part after it.
        Type(QStringLiteral("ASIN"), QStringLiteral(" B0/1?#"));
        Module().qReleasesMain.Post();
        TReleaseEditForm editor(nullptr);
        editor.UpdateActions();
        QVERIFY(editor.actBuyNow->isEnabled());
        editor.actBuyNow->trigger();
        // The button itself opens the first store and the menu repeats it before the other four,
        // so the expected list has six links and begins with the same one twice.
        for (QAction *entry : editor.pmBuyNow->actions())
            if (!entry->isSeparator())
                entry->trigger();
        QCOMPARE(FOpened, (QStringList{"http://www.amazon.com/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20",
                                       "http://www.amazon.com/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20",
                                       "http://www.amazon.co.uk/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20",
                                       "http://www.amazon.de/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20",
                                       "http://www.amazon.ca/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20",
                                       "http://www.amazon.fr/exec/obidos/ASIN/%20B0%2F1%3F%23/aff-20"}));
        // Blanks alone count as no number, so the command is disabled although the field is not
        // empty.
        Type(QStringLiteral("ASIN"), QStringLiteral("   "));
        editor.UpdateActions();
        QVERIFY(!editor.actBuyNow->isEnabled());
        FAnswers << mrNo;
        editor.reject();
    }

    void deleteRemovesTheDependentRows()
    {
        Module().ExecSQL(QStringLiteral("INSERT INTO Musicians (ReleaseId, Musician) VALUES (%1, 'Ann')").arg(FFirst));
        Module().ExecSQL(QStringLiteral("INSERT INTO OtherPictures (ReleaseId, Picture) VALUES (%1, x'00')").arg(FFirst));
        TReleaseEditForm editor(nullptr);
        editor.actAddMusician->trigger(); // pending: cancelled, not posted onto a gone release
        FAnswers << mrYes;
        editor.actDel->trigger();
        // Deleting closes the editor as accepted and commits the level; Save is not needed
        // afterwards.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The rows seeded in these tables all belong to the deleted release, so the whole tables
        // must be empty.
        for (const char *table : {"Tracks", "Musicians", "OtherPictures"})
            QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 1);
    }

    // Lyrics are stored as bytes by the view of all tracks and read as text by the release's.
    void lyricsFromTheTracksViewReadTheSame()
    {
        QTemporaryDir dir;
        FChosenFile = dir.filePath(QStringLiteral("lyrics.txt"));
        // UTF-8 without a byte order mark, holding a two-byte letter: a mix-up of bytes and text
        // between the two datasets would garble it.
        krvtest::WriteFileBytes(FChosenFile, "K\xC3\xB6ln\nzwei");
        TDataSet &all = Module().qTracksAll;
        // Reads the tracks that init() inserted by SQL, so that the title can be located.
        all.Refresh();
        QVERIFY(all.Locate(QStringLiteral("TrackTitle"), QStringLiteral("one")));
        {
            TEditTrackForm editor(nullptr);
            editor.BindDataSource(&Module().dsTracksAll);
            editor.findChild<QAction *>(QStringLiteral("actLoadLyrics"))->trigger();
            editor.UpdateActions();
            editor.actSave->trigger();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        // The release's dataset still has the row from before the save and must be read again to
        // get the lyrics.
        Module().qTracksDetail.Refresh();
        QVERIFY(Module().qTracksDetail.Locate(QStringLiteral("TrackTitle"), QStringLiteral("one")));
        QCOMPARE(Module().qTracksDetail.FieldByName(QStringLiteral("Lyrics"))->AsString(),
                 QString::fromUtf8("K\xC3\xB6ln\r\nzwei\r\n"));
    }

    // Empty Live and Rare boxes show unchecked, not half-checked; saving another change keeps
    // them empty, and one click stores the flag.
    void emptyFlagsShowUnchecked_data()
    {
        QTest::addColumn<QStringList>("clicked");
        QTest::addColumn<QVariantList>("stored"); // IsLive, IsRare
        QTest::newRow("untouched") << QStringList{} << QVariantList{QVariant(), QVariant()};
        QTest::newRow("live clicked") << QStringList{"cbIsLive"} << QVariantList{1, QVariant()};
        // The first click checks the box and the second unchecks it, which stores 0: once touched,
        // the flag is a definite no and does not go back to empty.
        QTest::newRow("rare clicked twice") << QStringList{"cbIsRare", "cbIsRare"} << QVariantList{QVariant(), 0};
    }
    void emptyFlagsShowUnchecked()
    {
        QFETCH(QStringList, clicked);
        QFETCH(QVariantList, stored);
        // Makes both flags NULL in so many words, so the test does not depend on the defaults of
        // the columns.
        Module().ExecSQL(QStringLiteral("UPDATE Releases SET IsLive = NULL, IsRare = NULL"));
        Module().qReleasesMain.Refresh();
        GoTo(FSecond);
        {
            TReleaseEditForm editor(nullptr);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            for (const char *name : {"cbIsLive", "cbIsRare"})
                QCOMPARE(editor.findChild<QWidget *>(QLatin1String(name))->findChild<QCheckBox *>()->checkState(),
                         Qt::Unchecked);
            QVERIFY(!editor.IsModified());
            // Some other change, so that Save has something to store even in the row without
            // clicks.
            QTest::keyClicks(editor.findChild<QWidget *>(QStringLiteral("edtReleaseName"))->findChild<QLineEdit *>(),
                             QStringLiteral(" again"));
            for (const QString &name : clicked) {
                QCheckBox *box = editor.findChild<QWidget *>(name)->findChild<QCheckBox *>();
                QStyleOptionButton option;
                option.initFrom(box);
                // The click has to hit the mark: the widget can be wider than the mark and its
                // text, and a check box ignores clicks beside them.
                const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                QTest::mouseClick(box, Qt::LeftButton, {}, mark.center());
            }
            editor.UpdateActions();
            editor.actSaveAndClose->trigger();
        }
        QCOMPARE(StoredName(FSecond), QStringLiteral("Second again"));
        const QVariant flags[] = {Stored(QStringLiteral("SELECT IsLive FROM Releases WHERE ID = %1").arg(FSecond)),
                                  Stored(QStringLiteral("SELECT IsRare FROM Releases WHERE ID = %1").arg(FSecond))};
        for (int i = 0; i < 2; ++i)
            QCOMPARE(flags[i].isNull() ? QVariant() : QVariant(flags[i].toInt()), stored[i]);
    }

    // Both editors' title bars name the record shown beside the caption, from the start and
    // after each step.
    void titlesNameTheRecordBesideTheCaption()
    {
        // init() gives the tracks no artist, and the expected titles begin with one.
        Module().ExecSQL(QStringLiteral("UPDATE Tracks SET Artist = 'A'"));
        Module().qTracksDetail.Refresh();
        TReleaseEditForm editor(nullptr);
        Connect(editor);
        QCOMPARE(editor.windowTitle(), QStringLiteral("A - First - Edit"));
        QVERIFY(editor.GridTracksDBTableView->FocusRecord(0));
        QStringList trackTitles;
        WhenModal([&](QDialog &Dialog) {
            auto &trackEditor = static_cast<TEditTrackForm &>(Dialog);
            trackTitles << trackEditor.windowTitle();
            trackEditor.UpdateActions();
            // Nothing was changed, so the step asks no question and needs no queued answer.
            trackEditor.actNextTrack->trigger();
            trackTitles << trackEditor.windowTitle();
            trackEditor.reject();
        });
        editor.actEditTrack->trigger();
        QCOMPARE(trackTitles, (QStringList{"A - one - Edit", "A - two - Edit"}));
        editor.UpdateActions();
        editor.actNext->trigger();
        QCOMPARE(editor.windowTitle(), QStringLiteral("B - Second - Edit"));
        editor.reject();
    }

    // Every caption from its own key; Help keeps its caption whatever the language; the track
    // editor's help is the getting-started topic.
    void textsFromTheirKeys()
    {
        // As long as this object lives, captions come out as their keys. It has to exist before
        // the editors are created, as they take their captions then.
        const krvtest::TKeysAsTexts keys;
        TReleaseEditForm release(nullptr);
        TEditTrackForm track(&release);
        const std::tuple<const char *, QString, QString> shown[] = {
            {"loan command", release.actLoanAlbumTo->text(), "cSactLoanTo"},
            {"quick-access bar", release.Ribbon->QuickAccessToolBar()->windowTitle(), "cSBarMainMenu"},
            {"release credits", release.GridMusicians->NoDataText(), "cSNoDataToDisplay"},
            {"other pictures", release.vgOtherPics->RowCaption(), "cSPicture"},
            {"release help", release.actHelp->text(), "Help"},
            {"track tab", track.Ribbon->FindTab(QStringLiteral("rtTrack"))->Caption(), "cSTrack"},
            {"track group", track.findChild<QGroupBox *>(QStringLiteral("gbGeneral"))->title(), "cSTabGeneral"},
            {"track credits", track.GridMusicians->NoDataText(), "cSNoDataToDisplay"},
            {"track help", track.actHelp->text(), "Help"}};
        // Each entry carries its place, so a failure says which caption is wrong and what it
        // shows.
        for (const auto &[place, text, expected] : shown)
            QVERIFY2(text == expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(place), text)));
        track.actHelp->trigger();
        QVERIFY(FOpened.constLast().endsWith(QStringLiteral("/getting-started.htm")));
    }

    // The discs group the tracks: the header menu neither ungroups them nor shows the
    // group-by box.
    void tracksGridKeepsItsGrouping()
    {
        TReleaseEditForm editor(nullptr);
        editor.show();
        QTreeView &tree = *qobject_cast<QTreeView *>(editor.GridTracksDBTableView->ItemView());
        QStringList entries;
        // Queued before the menu opens, because showing it does not return until it is closed; the
        // timer fires inside the menu's own event loop, notes the entries and closes it.
        QTimer::singleShot(0, [&entries] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (const QAction *entry : menu->actions())
                entries << entry->text();
            menu->close();
        });
        emit tree.header()->customContextMenuRequested(QPoint(5, 5));
        // Proves that the menu was really read; with an empty list the three checks for missing
        // entries would pass by themselves.
        QVERIFY(entries.contains(QStringLiteral("Sort ascending")));
        QVERIFY(!entries.contains(QStringLiteral("Ungroup")));
        QVERIFY(!entries.contains(QStringLiteral("Group by this column")));
        QVERIFY(!entries.contains(QStringLiteral("Group-by box")));
        QVERIFY(!editor.GridTracksDBTableView->GroupByBox()->isVisibleTo(&editor));
        editor.reject();
    }

    // Tab goes from box to box in the order they stand on screen, on every tab of boxes (the
    // other tabs hold a grid or a memo that keeps Tab for itself).
    void tabFollowsTheScreen_data()
    {
        QTest::addColumn<bool>("track");
        QTest::addColumn<QString>("page");
        QTest::newRow("release, general") << false << "tsGeneral";
        QTest::newRow("release, additional") << false << "tsAdditional";
        QTest::newRow("track, general") << true << "tsGeneral";
    }

    void tabFollowsTheScreen()
    {
        QFETCH(bool, track);
        QFETCH(QString, page);
        const std::unique_ptr<TRibbonEditorForm> editor = OpenEditor(track);
        QTabWidget *tabs = track ? static_cast<TEditTrackForm &>(*editor).pcMain
                                 : static_cast<TReleaseEditForm &>(*editor).LayoutControlGroup_Root;
        QWidget *shown = tabs->findChild<QWidget *>(page);
        tabs->setCurrentWidget(shown);
        editor->show();
        editor->activateWindow();
        // A focus widget exists only in the active window, so merely being exposed would not be
        // enough for the Tab walk.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        const QStringList expected = ScreenOrder(*shown);
        // Makes sure the page really yielded its boxes; two nearly empty lists would be equal
        // without proving anything.
        QVERIFY(expected.size() > 4);
        QCOMPARE(TabOrder(*shown, expected.front()), expected);
        editor->reject();
    }

    // A number box is never squeezed narrower than its numbers: a year shows all four digits.
    void numberBoxesShowTheirWholeNumber_data()
    {
        QTest::addColumn<bool>("track");
        QTest::newRow("release") << false;
        QTest::newRow("track") << true;
    }

    void numberBoxesShowTheirWholeNumber()
    {
        QFETCH(bool, track);
        const std::unique_ptr<TRibbonEditorForm> editor = OpenEditor(track);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const QList<QAbstractSpinBox *> boxes = editor->findChildren<QAbstractSpinBox *>();
        QVERIFY(!boxes.isEmpty());
        for (QAbstractSpinBox *box : boxes) {
            // Boxes on tabs that are not showing are skipped, as they need not have been laid out
            // yet.
            if (!box->isVisibleTo(box->window()))
                continue;
            auto *text = box->findChild<QLineEdit *>();
            // 2147483647 is the largest signed 32-bit number, ten digits wide, so a box with room
            // for it has room for a year as well.
            QVERIFY2(text->width() >= text->fontMetrics().horizontalAdvance(QStringLiteral("2147483647")),
                     qPrintable(box->parentWidget()->objectName()));
        }
        editor->reject();
    }

    // Typed keys pass through a value that reads (and is stored at once) to a text that does not:
    // leaving the box shows the stored value again, and with it nothing is left to save: Save
    // and Cancel stay disabled and Escape closes without a question.
    void revertedTextLeavesNothingToSave_data()
    {
        QTest::addColumn<bool>("track");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed"); // \b: Backspace
        QTest::addColumn<QString>("shown"); // the stored value, shown again
        // "9" reads as a price and is stored at once, "9x" does not; on leaving the box the 9 must
        // give way to the former 12.50.
        QTest::newRow("price") << false << "edtPrice" << "9x" << "12.50";
        // The 5 is stored and then erased, and the 0 after it does not count as a quantity, so the
        // former 3 comes back.
        QTest::newRow("quantity") << false << "edtQuantity" << "5\b0" << "3";
        QTest::newRow("track BPM") << true << "edtBPM" << "5\b-" << "120";
    }

    void revertedTextLeavesNothingToSave()
    {
        QFETCH(bool, track);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // One call runs both statements, and arg() fills in the key in both.
        Module().ExecSQL(QStringLiteral("UPDATE Releases SET Price = 12.5, Quantity = 3 WHERE ID = %1;"
                                        "UPDATE Tracks SET BPM = 120 WHERE ReleaseId = %1").arg(FFirst));
        Module().qReleasesMain.RefreshRecord();
        Module().qTracksDetail.Refresh();
        const std::unique_ptr<TRibbonEditorForm> editor = OpenEditor(track);
        editor->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        QWidget *input = editor->findChild<TValueEditor *>(box)->focusProxy();
        ShowPageOf(*editor, input);
        QTest::mouseClick(input, Qt::LeftButton);
        QVERIFY(input->hasFocus());
        // Selects the old value, so that the first typed key replaces it and is not added to it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Tab);
        QCOMPARE(TextOf(input)->text(), shown);
        editor->UpdateActions();
        QVERIFY(!editor->IsModified());
        // The two editors name their save command differently, so a name that this editor lacks is
        // passed over.
        for (const char *action : {"actSaveAndClose", "actSave", "actCancel"})
            if (auto *each = editor->findChild<QAction *>(QLatin1String(action)))
                QVERIFY2(!each->isEnabled(), action);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n'))); // no question
        // Cutting off "edt" leaves the column: edtPrice gives Price, edtBPM gives BPM.
        const QString column = box.mid(3);
        // Counts the rows that still have the first value: one release, or the four tracks that
        // were all set to 120, so a single changed track would give 3.
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                            .arg(track ? QStringLiteral("Tracks") : QStringLiteral("Releases"), column, shown))
                     .toInt(),
                 track ? 4 : 1);
    }

    // The save question takes the focus from the box being typed in and gives it back: the text
    // and its caret stay as typed, and typing on continues the number.
    void saveQuestionLeavesTheTypedText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before"); // typed before Escape
        QTest::addColumn<QString>("after");  // typed after the question
        QTest::addColumn<QString>("stored");
        QTest::newRow("price") << "edtPrice" << "77" << "8" << "778";
        QTest::newRow("quantity") << "edtQuantity" << "1" << "2" << "12";
    }

    void saveQuestionLeavesTheTypedText()
    {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, stored);
        TReleaseEditForm editor(nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QWidget *input = editor.findChild<TValueEditor *>(box)->focusProxy();
        ShowPageOf(editor, input);
        QTest::mouseClick(input, Qt::LeftButton);
        QVERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, before);
        // The helper presses Escape, answers Cancel and returns the number of questions, which
        // must be exactly one.
        QCOMPARE(AnsweringCancel([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }), 1);
        QVERIFY(editor.isVisible());
        // The focus can come back a little later, through the event loop, so the check is repeated
        // until it holds or time runs out.
        QTRY_VERIFY(input->hasFocus());
        QLineEdit *text = TextOf(input);
        QCOMPARE(text->text(), before);
        // The caret must stand behind the text. Were the text selected again when the focus
        // returned, the next key would replace it and "77" followed by "8" would give 8, not 778.
        QCOMPARE(text->cursorPosition(), before.size());
        QTest::keyClicks(text, after);
        QCOMPARE(text->text(), before + after);
        editor.UpdateActions();
        editor.actSaveAndClose->trigger();
        QCOMPARE(Stored(QStringLiteral("SELECT %1 FROM Releases WHERE ID = %2").arg(box.mid(3)).arg(FFirst)).toString(),
                 stored);
    }

    void trackCreditsFollowTheTrack()
    {
        TReleaseEditForm releaseEditor(nullptr);
        QVERIFY(releaseEditor.GridTracksDBTableView->FocusRecord(0));
        {
            TEditTrackForm editor(&releaseEditor);
            editor.BindDataSource(&Module().dsTracksDetail);
            editor.actNew->trigger();
            editor.actAddMusician->trigger(); // posts the new track first
            const qint64 track = Module().qTracksDetail.KeyField()->AsLargeInt();
            Module().qMusiciansPerTrack.FieldByName(QStringLiteral("Musician"))->SetValue(QStringLiteral("Bo"));
            // Posted inside the nested level, which the release editor's Cancel must undo further
            // down.
            Module().qMusiciansPerTrack.Post();
            QCOMPARE(Module().qMusiciansPerTrack.FieldByName(QStringLiteral("TrackId"))->AsLargeInt(), track);
            // A credit of a track carries the track's key alone; with a release key it would count
            // as a credit of the release too.
            QVERIFY(Module().qMusiciansPerTrack.FieldByName(QStringLiteral("ReleaseId"))->IsNull());
            // after New the credits grid no longer lists the former track's credit
            FAnswers << mrYes;
            // The second New finds a changed track and asks; Yes stores it before the next one is
            // begun.
            editor.actNew->trigger();
            QCOMPARE(editor.GridMusicians->model()->rowCount(), 0);
            // Closes without a question, which is why no answer is queued for it.
            editor.actCancelQuiet->trigger();
        }
        QCOMPARE(Module().qMusiciansPerTrack.RowCount(), 0);
        releaseEditor.UpdateActions();
        FAnswers << mrYes;
        releaseEditor.actCancel->trigger();
        // The track editor had already stored a track and its credit, but within the release
        // editor's level, so cancelling the release takes both away and leaves the four tracks of
        // init().
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Musicians")).toInt(), 0);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Tracks")).toInt(), 4);
    }

    // A picture loaded into a cell of Other images through the cell's menu and then clicked,
    // as the user does it: the click reaches the cell, and Save and close stores the picture.
    void clickOnALoadedOtherPicture_data()
    {
        QTest::addColumn<bool>("NewCell");
        QTest::newRow("new cell after Add") << true;
        QTest::newRow("cell of a stored picture") << false;
    }

    void clickOnALoadedOtherPicture()
    {
        QFETCH(bool, NewCell);
        // The two pictures differ in size and colour, so their bytes tell which one a cell or a
        // row holds.
        const QByteArray stored = krvtest::EncodedImage(QSize(30, 30), Qt::blue);
        Module().ExecSQL(QStringLiteral("INSERT INTO OtherPictures (ReleaseId, Picture) VALUES (%1, x'%2')")
                             .arg(FFirst)
                             .arg(QString::fromLatin1(stored.toHex())));
        const QByteArray loaded = krvtest::EncodedImage(QSize(40, 30), Qt::darkGreen);
        QTemporaryDir folder;
        FChosenFile = folder.filePath(QStringLiteral("picture.png"));
        krvtest::WriteFileBytes(FChosenFile, loaded);
        {
            TReleaseEditForm editor(nullptr);
            ShowPageOf(editor, editor.vgOtherPics);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            TPictureStrip &strip = *editor.vgOtherPics;
            QCOMPARE(strip.PictureCount(), 1);
            if (NewCell) {
                // Goes through the window and not straight to the button, so that the toolkit's
                // record of the widget last pressed and under the mouse is the one a real click
                // leaves.
                ClickThroughWindow(editor.findChild<QPushButton *>(QStringLiteral("btnAddPic")), Qt::LeftButton);
                QCOMPARE(strip.PictureCount(), 2);
            }
            // The last cell is the one to load into in both cases: the new one after Add, or the
            // only one.
            TPictureEdit *cell = strip.PictureAt(strip.PictureCount() - 1);
            QVERIFY(PickFromMenu([cell] { ClickThroughWindow(cell, Qt::RightButton); },
                                 Translate(QStringLiteral("cSPictureLoad"))));
            QCOMPARE(cell->Bytes(), loaded);
            // The cell is asked for again instead of using the earlier pointer, so that the check
            // also holds if the strip has rebuilt its cells after the load.
            ClickThroughWindow(strip.PictureAt(strip.PictureCount() - 1), Qt::LeftButton);
            QTest::qWait(20); // the events the click left behind
            QCOMPARE(strip.PictureAt(strip.PictureCount() - 1)->Bytes(), loaded);
            editor.UpdateActions();
            editor.actSaveAndClose->trigger();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        FChosenFile.clear();
        const QString pictures = QStringLiteral("SELECT Picture FROM OtherPictures WHERE ReleaseId = %1 ORDER BY ID").arg(FFirst);
        // Adding a cell gives a second row; loading into the stored picture's cell must replace
        // that row's picture and add none.
        QCOMPARE(FCollection->Count(QStringLiteral("OtherPictures")), NewCell ? 2 : 1);
        QCOMPARE(Stored(pictures + QStringLiteral(" LIMIT 1")).toByteArray(), NewCell ? stored : loaded);
        // The text already ends in ORDER BY ID, so adding DESC turns the order round and gives the
        // newest row. With a single row both queries return the same one, which then must hold the
        // loaded picture.
        QCOMPARE(Stored(pictures + QStringLiteral(" DESC LIMIT 1")).toByteArray(), loaded);
        QVERIFY(FMessages.isEmpty());
    }
};

// The test class with Q_OBJECT is declared in a source file and not in a header, so the generated
// moc code has to be included after it.
KRV_TEST_MAIN(TestEditRelease)
#include "tst_editrelease.moc"
