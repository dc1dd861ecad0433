// One record, one truth, in the real main window on a real collection: after each command that
// moves, removes or rewrites records, in each kind of view, the focused record, the selection's
// highlight, the current record of the view's data set, the details pane and what Edit item
// opens are the same record, shown in sight; or none, and then the view is empty, the pane
// shows nothing and Edit item and Remove selected are disabled.

#include "core/db/TDataSetModel.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileDialog.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/editing/frmMultiEdit.h"
#include "ui/lists/frmFriends.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/editors/TTextEdit.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// Release i of 1..count: "Release i" by "Artist <i % 7>", label "Label i", status "Not in
// collection" (2) when i % 10 is 1 or 2, else "In collection" (1), a rating, two tracks ("Blue
// i" for every third release, "Song i" otherwise), and a large picture on every tenth.
void MakeCollection(const QString &Path, int Count)
{
    TDataModuleMain module;
    module.CreateDatabase(Path, TDataModuleMain::GetNewDatabaseScript());
    module.OpenDatabase(Path);
    module.ExecSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO Releases (ID, Artist, ReleaseName, Label, ReleaseYear, StatusId, Rating) "
        "SELECT i, 'Artist ' || (i % 7), 'Release ' || i, 'Label ' || i, 1950 + i % 60, "
        "CASE WHEN i % 10 IN (1, 2) THEN 2 ELSE 1 END, 1 + i % 10 FROM n;"
        "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle, DiscNo) "
        "SELECT ID, t, CASE WHEN ID % 3 = 0 THEN 'Blue ' ELSE 'Song ' END || ID || '.' || t, 1 "
        "FROM Releases, (SELECT 1 AS t UNION ALL SELECT 2)")
                       .arg(Count));
    module.ExecSQL(QStringLiteral("INSERT INTO LargePictures (ReleaseId, Picture) SELECT ID, :Picture FROM Releases "
                                  "WHERE ID % 10 = 0"),
                   {{QStringLiteral("Picture"), krvtest::EncodedImage(QSize(60, 60), Qt::darkRed)}});
}

QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    return Form.Commands->Action(QLatin1String(Name));
}

int RecordOfRow(TGridView &View, int Row)
{
    return View.Rows().mapToSource(View.Rows().index(Row, 0)).row();
}

qint64 KeyOfRow(TGridView &View, int Row)
{
    return View.DataSet()->RowKey(RecordOfRow(View, Row)).value_or(-1);
}

QString Text(TDataSet &DataSet, int Record, const char *FieldName)
{
    return DataSet.RowValue(Record, DataSet.FieldByName(QLatin1String(FieldName))->Index()).toString();
}

// Whether the focused record shows in the item view's viewport (in a table, a cell of a shown
// column).
bool InSight(const QAbstractItemView &Items)
{
    const QModelIndex current = Items.currentIndex();
    for (int column = 0; column < Items.model()->columnCount(current.parent()); ++column) {
        const QRect cell = Items.visualRect(current.siblingAtColumn(column));
        if (!cell.isEmpty())
            return Items.viewport()->rect().intersects(cell);
    }
    return false;
}

// Whether the pane's card shows the rating's stars.
bool RatingShown(const TKRVMainForm &Form)
{
    const QList<QLabel *> labels = Form.FrameDetails->GridInfo->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [](const QLabel *Label) { return !Label->pixmap().isNull(); });
}

// The pane's card shows no text and no picture.
bool PaneShowsNothing(const TKRVMainForm &Form)
{
    const QList<QLabel *> labels = Form.FrameDetails->GridInfo->findChildren<QLabel *>();
    return std::all_of(labels.begin(), labels.end(),
                       [](const QLabel *Label) { return Label->text().isEmpty() && Label->pixmap().isNull(); });
}

void Search(TKRVMainForm &Form, const QString &FieldName, const QString &Keyword)
{
    QComboBox *searchBy = Form.Commands->edtSearchBy;
    const int entry = searchBy->findData(FieldName, SearchByFieldRole);
    QVERIFY2(entry >= 0, qPrintable(FieldName));
    searchBy->setCurrentIndex(entry);
    auto *editor = qobject_cast<TTextEdit *>(Form.SearchEditor());
    QVERIFY(editor);
    editor->LineEdit()->clear();
    QTest::keyClicks(editor->LineEdit(), Keyword);
    Action(Form, "actSearch")->trigger();
}

void FilterByStatus(TKRVMainForm &Form, int StatusId)
{
    for (QAction *entry : Form.Commands->StatusFilterGroup->actions())
        if (entry->data() == StatusId)
            entry->trigger();
}

// Focuses the record on Row of the view, as a click does.
void FocusRow(TGridView &View, int Row)
{
    QVERIFY(View.FocusRecord(RecordOfRow(View, Row)));
    View.ItemView()->scrollTo(View.ItemView()->currentIndex());
}

// The record Edit item opens: the view's data set's current record when the editor shows.
qint64 EditedKey(TKRVMainForm &Form)
{
    TDataSet &dataSet = *Form.GridMain->FocusedView()->DataSet();
    qint64 edited = -1;
    WhenModal([&](QDialog &Dialog) {
        edited = dataSet.KeyField()->AsLargeInt();
        Dialog.reject();
    });
    Action(Form, "actEditItem")->trigger();
    return edited;
}

// The rows of the grouped table's item view: its top rows are groups.
QModelIndex GroupOfRecord(TGridTableView &Table, int Record)
{
    const QModelIndex row = Table.Rows().mapFromSource(Table.Display().index(Record, 0));
    return Table.Grouping().IndexOfFlatRow(row.row()).parent();
}

// Clicks a group row's triangle, at the start of the row.
void ClickTriangle(TGridTableView &Table, const QModelIndex &Group)
{
    QAbstractItemView &items = *Table.ItemView();
    items.scrollTo(Group);
    QRect row;
    for (int column = 0; row.isEmpty() && column < items.model()->columnCount(); ++column)
        row = items.visualRect(Group.siblingAtColumn(column)); // a shown column's
    QVERIFY(!row.isEmpty());
    QTest::mouseClick(items.viewport(), Qt::LeftButton, {}, QPoint(8, row.center().y()));
}

// The details pane's large picture, which takes a picture through its menu when enabled.
QWidget &LargePicture(TKRVMainForm &Form)
{
    return *Form.FrameDetails->findChild<QWidget *>(QStringLiteral("imgLargePic"));
}

// Whether a text of the pane's card is Text.
bool CardShows(const TKRVMainForm &Form, const QString &Text)
{
    const QList<QLabel *> labels = Form.FrameDetails->GridInfo->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&Text](const QLabel *Label) { return Label->text() == Text; });
}

// Opens the loan manager's cell of FieldName on its focused loan for typing, as a key does;
// the box that takes the keys, nullptr when none opened.
QWidget *OpenLoanCell(TLoanManagerForm &Manager, const QString &FieldName)
{
    QAbstractItemView &cells = *Manager.GridDBTableView->ItemView();
    const QModelIndex row = cells.currentIndex().isValid() ? cells.currentIndex() : cells.model()->index(0, 0);
    QModelIndex cell;
    for (int column = 0; column < cells.model()->columnCount() && !cell.isValid(); ++column)
        if (row.siblingAtColumn(column).data(TDataSetModel::FieldNameRole) == FieldName)
            cell = row.siblingAtColumn(column);
    if (!cell.isValid())
        return nullptr;
    cells.setFocus();
    cells.setCurrentIndex(cell);
    if (!cells.viewport()->findChild<TValueEditor *>())
        cells.edit(cell);
    auto *editor = cells.viewport()->findChild<TValueEditor *>();
    return editor ? editor->focusProxy() : nullptr;
}

// Whether Widget paints no picture and no text: one colour throughout.
bool PaintsNothing(QWidget &Widget)
{
    const QImage painted = Widget.grab().toImage();
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (painted.pixel(x, y) != painted.pixel(0, 0))
                return false;
    return true;
}

} // namespace

class TestCurrentRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir FFiles;
    QString FTemplate;
    QString FBig;
    std::unique_ptr<TDataModuleMain> FModule;
    QList<int> FAnswers;
    QStringList FMessages;
    QString FChosenFile;
    // Runs while a message box is open, as its own event loop would.
    bool FBoxRunsEvents = false;

    QString CopyOf(const QString &Source, const QString &Name)
    {
        const QString path = FFiles.filePath(Name);
        QFile::remove(path);
        if (!QFile::copy(Source, path))
            qFatal("cannot copy the collection");
        return path;
    }

    // Another program may lock the file only once the window's data sets are read to their
    // end; a refused read then fails at once, and its message box runs the events.
    void LetTheFileBeLocked()
    {
        for (TDataSet *each : {&FModule->qReleasesMain, &FModule->qTracksAll})
            each->FetchAll();
        FModule->ADConnection.SetBusyTimeout(20);
        FBoxRunsEvents = true;
    }

    void StartOn(TKRVMainForm &Form, int Rows)
    {
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QTRY_COMPARE(Form.GridMain->ItemCount(), Rows);
    }

    // The rule, checked after a command; Expected is the key of the release (or track) expected
    // in focus, 0: any, -1: none. KeepsSelection: the command works on the user's selection and
    // leaves it, the focused record among it.
    void ExpectOneRecord(TKRVMainForm &Form, qint64 Expected = 0, bool KeepsSelection = false)
    {
        QCoreApplication::processEvents(); // what the window scheduled for when control returns
        TGridView &view = *Form.GridMain->FocusedView();
        TDataSet &dataSet = *view.DataSet();
        const bool tracks = &view == Form.GridMain->View(mvTracks);
        const int focused = view.FocusedRecord();
        if (Expected < 0 || focused < 0) {
            QCOMPARE(Expected < 0 ? -1 : focused, focused);
            QCOMPARE(view.RowCount(), 0);
            QVERIFY(!view.HasSelectedRecords());
            if (!tracks) {
                QTRY_VERIFY(PaneShowsNothing(Form));
                QVERIFY(!LargePicture(Form).isEnabled()); // no release to load a picture into
                QVERIFY2(PaintsNothing(LargePicture(Form)), "a hint of a menu that does not open");
            }
            QTRY_VERIFY(!Action(Form, "actEditItem")->isEnabled());
            QTRY_VERIFY(!Action(Form, "actRemoveSelected")->isEnabled());
            return;
        }
        const qint64 key = dataSet.RowKey(focused).value_or(-1);
        if (Expected > 0)
            QCOMPARE(key, Expected);
        if (KeepsSelection)
            QVERIFY(view.SelectedRecords().contains(focused));
        else
            QCOMPARE(view.SelectedRecords(), QList<int>{focused});
        QCOMPARE(dataSet.RecNo(), focused);
        QAbstractItemView &items = *view.ItemView();
        QVERIFY2(InSight(items), "out of sight");
        if (!tracks) {
            QTRY_COMPARE(Form.FrameDetails->InfoText(QStringLiteral("ReleaseName")), Text(dataSet, focused, "ReleaseName"));
            QCOMPARE(Form.FrameDetails->InfoText(QStringLiteral("Label")), Text(dataSet, focused, "Label"));
            for (TDataSet *query : {&FModule->qReleaseInfo, &FModule->qTracksDetail, &FModule->qLargeImages,
                                    &FModule->qOtherPictures, &FModule->qMusiciansPerRelease})
                QCOMPARE(query->ParamValue(QStringLiteral("ReleaseId")).toLongLong(), key);
        }
        else
            ExpectPaneOnOneRelease(Form);
        QVERIFY(LargePicture(Form).isEnabled()); // its picture can be loaded
        QTRY_VERIFY(Action(Form, "actEditItem")->isEnabled());
        QTRY_VERIFY(Action(Form, "actRemoveSelected")->isEnabled());
        QCOMPARE(EditedKey(Form), key);
    }

    // The tracks view's pane shows the release the release views have focused: its texts and
    // its pictures, not another's.
    void ExpectPaneOnOneRelease(TKRVMainForm &Form)
    {
        TDataSet &releases = FModule->qReleasesMain;
        const qint64 release = releases.RowKey(releases.RecNo()).value_or(-1);
        for (TDataSet *query : {&FModule->qReleaseInfo, &FModule->qTracksDetail, &FModule->qLargeImages,
                                &FModule->qOtherPictures, &FModule->qMusiciansPerRelease})
            QCOMPARE(query->ParamValue(QStringLiteral("ReleaseId")).toLongLong(), release);
        QTRY_COMPARE(Form.FrameDetails->InfoText(QStringLiteral("ReleaseName")), Text(releases, releases.RecNo(), "ReleaseName"));
    }

    // A group row holds the focus: highlighted, in sight; no record focused or selected, the
    // pane empty and Edit item and Remove selected disabled.
    void ExpectGroupRowFocused(TKRVMainForm &Form)
    {
        QCoreApplication::processEvents();
        TGridView &view = *Form.GridMain->FocusedView();
        QAbstractItemView &items = *view.ItemView();
        QVERIFY(items.currentIndex().data(TGroupingProxyModel::IsGroupRole).toBool());
        QVERIFY(items.selectionModel()->isRowSelected(items.currentIndex().row(), items.currentIndex().parent()));
        QVERIFY2(InSight(items), "out of sight");
        QCOMPARE(view.FocusedRecord(), -1);
        QVERIFY(!view.HasSelectedRecords());
        QTRY_VERIFY(PaneShowsNothing(Form));
        QVERIFY(!LargePicture(Form).isEnabled());
        QVERIFY2(PaintsNothing(LargePicture(Form)), "a hint of a menu that does not open");
        QTRY_VERIFY(!Action(Form, "actEditItem")->isEnabled());
        QTRY_VERIFY(!Action(Form, "actRemoveSelected")->isEnabled());
    }

    // Remove selected, Yes, removes the selection, and with it the record focus and pane
    // showed: read back through a connection of its own.
    void ExpectRemovalOfTheShownRecord(TKRVMainForm &Form)
    {
        TGridView &view = *Form.GridMain->FocusedView();
        const bool tracks = &view == Form.GridMain->View(mvTracks);
        const QString table = tracks ? QStringLiteral("Tracks") : QStringLiteral("Releases");
        const qint64 shown = view.DataSet()->RowKey(view.FocusedRecord()).value_or(-1);
        const std::vector<qint64> selected = view.SelectedKeys();
        TSQLiteConnection reader;
        reader.Open(DBPath, TOpenMode::Existing);
        const int before = reader.ExecScalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        FAnswers << mrYes;
        Action(Form, "actRemoveSelected")->trigger();
        QCOMPARE(FMessages, QStringList{Translate("cSConfirmDelete")});
        FMessages.clear();
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = %2").arg(table).arg(shown)).toInt(), 0);
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), before - int(selected.size()));
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages(); // the rating's stars
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages, [this] {
            if (FBoxRunsEvents)
                QCoreApplication::processEvents();
            return FAnswers.isEmpty() ? int(mrOk) : FAnswers.takeFirst();
        });
        SetFileDialogHandler([this](QWidget *, const TFileDialogRequest &) { return FChosenFile; });
        FTemplate = FFiles.filePath(QStringLiteral("template.db"));
        MakeCollection(FTemplate, 300);
    }

    void init()
    {
        DBPath = CopyOf(FTemplate, QStringLiteral("collection.db"));
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        FAnswers.clear();
        FBoxRunsEvents = false;
        CurrentView = mvAlbumTable;
    }

    void cleanup()
    {
        QVERIFY(FAnswers.isEmpty());
        FModule.reset();
    }

    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void oneRecordAfterEachCommand_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("command");
        const auto filtered = [](const QString &State) {
            return State == QLatin1String("keyword") || State == QLatin1String("status") || State == QLatin1String("tracks");
        };
        for (const char *state : {"plain", "keyword", "status", "sorted", "grouped", "grouped by status", "tracks", "thumbnails"})
            for (const char *command : {"remove", "regenerate", "multiedit", "hiding multiedit", "failedmove", "refresh",
                                        "showall", "open", "hide", "ctrl+home", "ctrl+end", "triangle", "own triangle",
                                        "remove, tracks view"}) {
                const QString stateName = QString::fromLatin1(state);
                const QString commandName = QString::fromLatin1(command);
                // a write hides a record only under a filter; only groups have triangles
                if (commandName == QLatin1String("hiding multiedit") && !filtered(stateName))
                    continue;
                if (commandName.endsWith(QLatin1String("triangle")) && !stateName.startsWith(QLatin1String("grouped")))
                    continue;
                // the cards: the keys of their own
                const bool firstTracks = commandName == QLatin1String("remove, tracks view");
                if (stateName == QLatin1String("thumbnails") && !commandName.startsWith(QLatin1String("ctrl+")) &&
                    !firstTracks)
                    continue;
                // the tracks view first shown after a release view's command
                if (firstTracks && stateName != QLatin1String("plain") && stateName != QLatin1String("thumbnails"))
                    continue;
                QTest::addRow("%s, %s", state, command) << stateName << commandName;
            }
    }
    void oneRecordAfterEachCommand()
    {
        QFETCH(QString, state);
        QFETCH(QString, command);
        TKRVMainForm form;
        StartOn(form, 300);
        if (state == QLatin1String("tracks")) {
            Action(form, "actTracksView")->trigger();
            QTRY_COMPARE(form.GridMain->ItemCount(), 600);
        } else if (state == QLatin1String("thumbnails")) {
            Action(form, "actThumbView")->trigger();
        }
        TGridView &view = *form.GridMain->FocusedView();
        auto *table = qobject_cast<TGridTableView *>(&view);
        QVERIFY(table || state == QLatin1String("thumbnails"));
        int start = 2;
        if (state == QLatin1String("keyword")) {
            Search(form, QStringLiteral("ReleaseName"), QStringLiteral("7"));
        } else if (state == QLatin1String("status")) {
            FilterByStatus(form, 2);
        } else if (state == QLatin1String("sorted")) {
            table->SortBy(QStringLiteral("GridMainDBTableViewArtist"), false);
            table->SortBy(QStringLiteral("GridMainDBTableViewReleaseName"), true);
            table->SortBy(QStringLiteral("GridMainDBTableViewReleaseName"), true);
        } else if (state == QLatin1String("grouped")) {
            table->GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
            auto &tree = static_cast<QTreeView &>(*table->ItemView());
            tree.collapse(tree.model()->index(1, 0));
            start = tree.model()->rowCount(tree.model()->index(0, 0)) - 2; // the group's last two rows
        } else if (state == QLatin1String("grouped by status")) {
            // the groups interleave the data set's order
            table->GroupBy(QStringLiteral("GridMainDBTableViewStatusId"));
            QCOMPARE(table->Grouping().TopLevelGroupCount(), 2);
            const QAbstractItemModel &groups = *table->ItemView()->model();
            start = groups.rowCount(groups.index(0, 0)) + 2; // in the second group
        } else if (state == QLatin1String("tracks")) {
            Search(form, QStringLiteral("TrackTitle"), QStringLiteral("Blue"));
        }
        QTRY_VERIFY(view.RowCount() > start + 2);
        FocusRow(view, start);
        const qint64 focusedBefore = KeyOfRow(view, start);
        qint64 expected = focusedBefore;

        const bool twoRows = command == QLatin1String("remove") || command.endsWith(QLatin1String("multiedit"));
        if (twoRows) {
            // two rows, the focus on the second: Ctrl+Down, Ctrl+Space
            QTest::keyClick(view.ItemView(), Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(view.ItemView(), Qt::Key_Space, Qt::ControlModifier);
            QCOMPARE(view.SelectedRecords().size(), 2);
            expected = command == QLatin1String("multiedit") ? KeyOfRow(view, start + 1) : KeyOfRow(view, start + 2);
        }
        bool groupRowFocused = false;
        if (command == QLatin1String("remove")) {
            FAnswers << mrYes;
            Action(form, "actRemoveSelected")->trigger();
            QCOMPARE(FMessages, QStringList{Translate("cSConfirmDelete")});
            FMessages.clear();
        } else if (command == QLatin1String("remove, tracks view")) {
            // the first release removed, then the tracks view shown for the first time
            QTest::keyClick(view.ItemView(), Qt::Key_Home, Qt::ControlModifier);
            FAnswers << mrYes;
            Action(form, "actRemoveSelected")->trigger();
            QCOMPARE(FMessages, QStringList{Translate("cSConfirmDelete")});
            FMessages.clear();
            TSQLiteConnection reader;
            reader.Open(DBPath, TOpenMode::Existing);
            QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM Releases WHERE ID = 1")).toInt(), 0);
            QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM Tracks")).toInt(), 598);
            Action(form, "actTracksView")->trigger();
            QTRY_COMPARE(form.GridMain->ItemCount(), 598);
            expected = 0;
        } else if (command == QLatin1String("regenerate")) {
            FAnswers << mrYes;
            Action(form, "actRegenerateThumbnails")->trigger();
            QCOMPARE(FMessages, QStringList{Translate("cSConfirmRegenerateThumbs")});
            FMessages.clear();
        } else if (command == QLatin1String("multiedit")) {
            const bool tracks = state == QLatin1String("tracks");
            WhenModal([tracks](QDialog &Dialog) {
                auto &editForm = static_cast<TMultiEditForm &>(Dialog);
                editForm.cbField->setCurrentIndex(editForm.cbField->findData(tracks ? "Composer" : "Label"));
                editForm.FValueEditor->SetValue(QStringLiteral("Written"));
                editForm.btnOK->click();
            });
            Action(form, "actMultiEdit")->trigger();
            if (!tracks)
                QTRY_COMPARE(form.FrameDetails->InfoText(QStringLiteral("Label")), QStringLiteral("Written"));
        } else if (command == QLatin1String("hiding multiedit")) {
            // a value the filter does not show: the next shown record takes the focus
            const QString field = state == QLatin1String("status") ? QStringLiteral("StatusId")
                                  : state == QLatin1String("tracks") ? QStringLiteral("TrackTitle")
                                                                      : QStringLiteral("ReleaseName");
            const QVariant value = field == QLatin1String("StatusId") ? QVariant(1) : QVariant(QStringLiteral("Written"));
            WhenModal([field, value](QDialog &Dialog) {
                auto &editForm = static_cast<TMultiEditForm &>(Dialog);
                editForm.cbField->setCurrentIndex(editForm.cbField->findData(field));
                editForm.FValueEditor->SetValue(value);
                editForm.btnOK->click();
            });
            const int rowsBefore = view.RowCount();
            Action(form, "actMultiEdit")->trigger();
            QTRY_COMPARE(view.RowCount(), rowsBefore - 2);
        } else if (command == QLatin1String("ctrl+home") || command == QLatin1String("ctrl+end")) {
            const bool home = command == QLatin1String("ctrl+home");
            QTest::keyClick(view.ItemView(), home ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
            // grouped, the first row is a group's
            groupRowFocused = home && state.startsWith(QLatin1String("grouped"));
            expected = KeyOfRow(view, home ? 0 : view.RowCount() - 1);
        } else if (command == QLatin1String("triangle")) {
            // another group opens or closes: the focus stays
            const QModelIndex own = GroupOfRecord(*table, RecordOfRow(view, start));
            ClickTriangle(*table, table->ItemView()->model()->index(own.row() == 0 ? 1 : 0, 0));
        } else if (command == QLatin1String("own triangle")) {
            // the focused record's group closes: its group row takes the focus
            ClickTriangle(*table, GroupOfRecord(*table, RecordOfRow(view, start)));
            groupRowFocused = true;
        } else if (command == QLatin1String("failedmove")) {
            LetTheFileBeLocked();
            FBoxRunsEvents = true;
            TSQLiteConnection locker;
            locker.Open(DBPath, TOpenMode::Existing);
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            QTest::keyClick(view.ItemView(), Qt::Key_Down);
            // a move between tracks reads nothing from the file: it goes through
            const bool refused = state != QLatin1String("tracks");
            QTRY_COMPARE(FMessages.size(), refused ? 1 : 0);
            locker.ExecSQL(QStringLiteral("ROLLBACK"));
            FMessages.clear();
            if (!refused)
                expected = KeyOfRow(view, start + 1);
        } else if (command == QLatin1String("refresh")) {
            Action(form, "actRefresh")->trigger();
        } else if (command == QLatin1String("hide")) {
            // a keyword that keeps one release (or track) and hides the focused one
            const QString field = state == QLatin1String("tracks") ? QStringLiteral("TrackTitle") : QStringLiteral("ReleaseName");
            const int hidden = RecordOfRow(view, start);
            Search(form, field, Text(*view.DataSet(), RecordOfRow(view, start + 5), qPrintable(field)));
            QTRY_VERIFY(view.RowCount() > 0);
            QVERIFY(view.Rows().mapFromSource(view.Display().index(hidden, 0)).row() < 0);
            expected = KeyOfRow(view, 0);
        } else if (command == QLatin1String("showall")) {
            Action(form, "actShowAll")->trigger();
        } else if (command == QLatin1String("open")) {
            FChosenFile = CopyOf(FTemplate, QStringLiteral("another.db"));
            Action(form, "actOpenDatabase")->trigger();
            QTRY_COMPARE(view.RowCount(), view.DataSet()->RowCount());
            expected = 0;
        }
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'|')));
        if (groupRowFocused) {
            ExpectGroupRowFocused(form);
            return;
        }
        ExpectOneRecord(form, expected, command == QLatin1String("multiedit"));
        ExpectRemovalOfTheShownRecord(form);
    }

    // Remove selected goes on to the next release the view shows, its group expanded, in
    // sight: rows scattered through a grouped table past the runs told one by one, and a
    // long run of a plain table that reaches far below the window.
    // The window starts on one release: focused, current, in the pane with a picture that
    // can be loaded, and what Edit item opens. Started on the tracks view, the pane shows the
    // release the release views start on, and Regenerate thumbs keeps it there.
    void startsOnOneRecord_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("album table") << int(mvAlbumTable);
        QTest::newRow("thumbnails") << int(mvThumbs);
        QTest::newRow("tracks") << int(mvTracks);
    }
    void startsOnOneRecord()
    {
        QFETCH(int, view);
        CurrentView = view;
        TKRVMainForm form;
        StartOn(form, view == mvTracks ? 600 : 300);
        ExpectOneRecord(form);
        if (view != mvTracks)
            return;
        const QString shown = form.FrameDetails->InfoText(QStringLiteral("ReleaseName"));
        QVERIFY(!shown.isEmpty());
        FAnswers << mrYes;
        Action(form, "actRegenerateThumbnails")->trigger();
        QCOMPARE(FMessages, QStringList{Translate("cSConfirmRegenerateThumbs")});
        FMessages.clear();
        ExpectOneRecord(form);
        QCOMPARE(form.FrameDetails->InfoText(QStringLiteral("ReleaseName")), shown);
    }

    void removalFocusesTheNextShownRelease_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("grouped, scattered past the runs told one by one") << true;
        QTest::newRow("a run of 1,000 of 2,000") << false;
    }
    void removalFocusesTheNextShownRelease()
    {
        QFETCH(bool, grouped);
        if (!grouped) {
            DBPath = FFiles.filePath(QStringLiteral("big.db"));
            QFile::remove(DBPath);
            MakeCollection(DBPath, 2000);
        }
        TKRVMainForm form;
        StartOn(form, grouped ? 300 : 2000);
        auto &albums = static_cast<TGridTableView &>(*form.GridMain->FocusedView());
        auto &tree = static_cast<QTreeView &>(*albums.ItemView());
        QItemSelection rows;
        qint64 expected = 0;
        if (grouped) {
            // releases 20 to 119 of every artist's group but the last: each a range of its own
            albums.GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
            for (int group = 0; group < tree.model()->rowCount() - 1; ++group) {
                const QModelIndex artist = tree.model()->index(group, 0);
                for (int row = 0; row < tree.model()->rowCount(artist); ++row) {
                    const QModelIndex index = tree.model()->index(row, 0, artist);
                    const qint64 key = KeyOfRow(albums, albums.Grouping().FlatRow(index));
                    if (key >= 20 && key < 120)
                        rows.select(index, index);
                }
            }
            tree.collapse(tree.model()->index(tree.model()->rowCount() - 1, 0));
            // the focus on the last release selected; the next shown is the first of the last
            // (collapsed) group
            const QModelIndex lastGroup = tree.model()->index(tree.model()->rowCount() - 1, 0);
            QModelIndex focus;
            const QModelIndex beforeLast = tree.model()->index(tree.model()->rowCount() - 2, 0);
            for (int row = tree.model()->rowCount(beforeLast) - 1; row >= 0 && !focus.isValid(); --row) {
                const QModelIndex index = tree.model()->index(row, 0, beforeLast);
                if (rows.contains(index))
                    focus = index;
            }
            int next = albums.Grouping().FlatRow(focus) + 1;
            while (rows.contains(albums.Grouping().IndexOfFlatRow(next)))
                ++next;
            expected = KeyOfRow(albums, next);
            QVERIFY(albums.Grouping().IndexOfFlatRow(next).parent() == lastGroup ||
                    albums.Grouping().IndexOfFlatRow(next).parent() == beforeLast);
            tree.selectionModel()->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
        } else {
            FocusRow(albums, 1499);
            rows.select(tree.model()->index(500, 0), tree.model()->index(1499, 0));
            expected = KeyOfRow(albums, 1500);
        }
        tree.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(!grouped || tree.selectionModel()->selection().size() > TDataSet::ResetBeyondRuns);
        FAnswers << mrYes;
        Action(form, "actRemoveSelected")->trigger();
        ExpectOneRecord(form, expected);
    }

    // A move another program's lock refuses leaves the focus, the highlight, the data set and
    // the pane on the release they were on, though the message's own event loop runs before
    // the item view is done with the key or click; Remove selected then removes that release.
    void failedMoveLeavesTheHighlightWithTheFocus_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("input");
        QTest::newRow("album table, Down") << int(mvAlbumTable) << "down";
        QTest::newRow("album table, click") << int(mvAlbumTable) << "click";
        QTest::newRow("thumbnails, Left") << int(mvThumbs) << "left";
    }
    void failedMoveLeavesTheHighlightWithTheFocus()
    {
        QFETCH(int, view);
        QFETCH(QString, input);
        CurrentView = view;
        TKRVMainForm form;
        StartOn(form, 300);
        TGridView &shown = *form.GridMain->FocusedView();
        const int start = input == QLatin1String("left") ? 3 : 2;
        FocusRow(shown, start);
        const qint64 kept = KeyOfRow(shown, start);
        LetTheFileBeLocked();
        {
            TSQLiteConnection locker;
            locker.Open(DBPath, TOpenMode::Existing);
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            QAbstractItemView &items = *shown.ItemView();
            if (input == QLatin1String("down")) {
                QTest::keyClick(&items, Qt::Key_Down);
            } else if (input == QLatin1String("left")) {
                QTest::keyClick(&items, Qt::Key_Left);
            } else {
                const QModelIndex below = items.model()->index(start + 1, 0);
                QTest::mouseClick(items.viewport(), Qt::LeftButton, {}, items.visualRect(below).center());
            }
            QTRY_COMPARE(FMessages.size(), 1);
            locker.ExecSQL(QStringLiteral("ROLLBACK"));
        }
        FMessages.clear();
        FBoxRunsEvents = false;
        QTest::qWait(20);
        ExpectOneRecord(form, kept);
        FAnswers << mrYes;
        Action(form, "actRemoveSelected")->trigger();
        QCOMPARE(FModule->ADConnection.ExecScalar(QStringLiteral("SELECT count(*) FROM Releases WHERE ID = %1").arg(kept)).toInt(), 0);
        QCOMPARE(FModule->ADConnection.ExecScalar(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 299);
    }

    // Regenerate thumbs comes back to the release it started on, with the pane's large picture
    // and tracks of that release, under a status filter and without one; run from the tracks
    // view, the pane has them when a release view is in front again.
    void regeneratedThumbnailsEndOnTheFocusedRelease_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("fromTracks");
        QTest::newRow("status filter") << true << false;
        QTest::newRow("no filter") << false << false;
        QTest::newRow("from the tracks view") << false << true;
    }
    void regeneratedThumbnailsEndOnTheFocusedRelease()
    {
        QFETCH(bool, filtered);
        QFETCH(bool, fromTracks);
        TKRVMainForm form;
        StartOn(form, 300);
        TGridView &albums = *form.GridMain->FocusedView();
        if (filtered)
            FilterByStatus(form, 2);
        QTRY_COMPARE(albums.RowCount(), filtered ? 60 : 300);
        int row = 0;
        while (KeyOfRow(albums, row) != 232)
            ++row;
        FocusRow(albums, row);
        if (fromTracks)
            Action(form, "actTracksView")->trigger();
        FAnswers << mrYes;
        Action(form, "actRegenerateThumbnails")->trigger();
        if (fromTracks)
            Action(form, "actAlbumTableView")->trigger();
        ExpectOneRecord(form, 232);
        QCOMPARE(FModule->qTracksDetail.RecordCount(), 2);
        QVERIFY(form.FrameDetails->TrackLines().join(u'|').contains(QStringLiteral("Song 232.1")));
        QVERIFY(FModule->qLargeImages.IsEmpty()); // 232 has no large picture; the last one has
    }

    // The pane shows nothing, not the previous release's rating, when nothing is focused: a
    // keyword that leaves no release, or an empty collection opened.
    void paneShowsNothingWithoutAFocus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keyword") << "keyword";
        QTest::newRow("empty collection") << "open";
    }
    void paneShowsNothingWithoutAFocus()
    {
        QFETCH(QString, how);
        TKRVMainForm form;
        StartOn(form, 300);
        FocusRow(*form.GridMain->FocusedView(), 4);
        QTRY_VERIFY(RatingShown(form));
        if (how == QLatin1String("keyword")) {
            Search(form, QStringLiteral("ReleaseName"), QStringLiteral("nothing like it"));
        } else {
            FChosenFile = FFiles.filePath(QStringLiteral("empty.db"));
            QFile::remove(FChosenFile);
            TDataModuleMain().CreateDatabase(FChosenFile, TDataModuleMain::GetNewDatabaseScript());
            Action(form, "actOpenDatabase")->trigger();
        }
        QTRY_COMPARE(form.GridMain->ItemCount(), 0);
        ExpectOneRecord(form, -1);
    }

    // The pane's "loaned to" says what the file holds once the loan manager closes: Cancel
    // brings back a friend removed inside it, Save and close of a typed return date ends the
    // loan.
    void loanManagerCloseLeavesThePaneOnTheFile_data()
    {
        QTest::addColumn<bool>("save");
        // The key that leaves the typed cell: Tab leaves its editor open while the manager closes.
        QTest::addColumn<int>("leaveKey");
        QTest::newRow("friend removed, cancel") << false << 0;
        QTest::newRow("return date typed, Enter, save and close") << true << int(Qt::Key_Return);
        QTest::newRow("return date typed, Tab, save and close") << true << int(Qt::Key_Tab);
    }
    void loanManagerCloseLeavesThePaneOnTheFile()
    {
        QFETCH(bool, save);
        QFETCH(int, leaveKey);
        {
            TSQLiteConnection writer;
            writer.Open(DBPath, TOpenMode::Existing);
            writer.ExecSQL(QStringLiteral("INSERT INTO Friends (Name) VALUES ('Pat');"
                                          "INSERT INTO Loans (FriendID, ReleaseId, LoanDate) VALUES (1, 3, '2026-01-01')"));
        }
        TKRVMainForm form;
        StartOn(form, 300);
        FocusRow(*form.GridMain->FocusedView(), 2);
        QTRY_COMPARE(form.FrameDetails->InfoText(QStringLiteral("LoanedByFriendId")), QStringLiteral("Pat"));
        QTRY_VERIFY(CardShows(form, QStringLiteral("Pat")));
        const QDate returned(2026, 3, 2);
        WhenModal([this, save, leaveKey, returned](QDialog &Dialog) {
            auto &manager = static_cast<TLoanManagerForm &>(Dialog);
            if (save) {
                manager.activateWindow();
                QWidget *input =
                    QTest::qWaitForWindowActive(&manager) ? OpenLoanCell(manager, QStringLiteral("ReturnDate")) : nullptr;
                if (!input) {
                    manager.actCancelQuiet->trigger();
                    QFAIL("no return date cell to type into");
                }
                QTest::keyClicks(input, QLocale().toString(returned, QLocale::ShortFormat));
                QTest::keyClick(input, Qt::Key(leaveKey));
                manager.UpdateActions();
                manager.actSaveAndClose->trigger();
                return;
            }
            WhenModal([](QDialog &Friends) {
                auto &friends = static_cast<TFriendsForm &>(Friends);
                friends.ActiveView()->FocusRecord(0);
                friends.actRemove->trigger();
                friends.btnOK->click();
            });
            FAnswers << mrYes;
            manager.actEditFriends->trigger();
            manager.actCancelQuiet->trigger();
        });
        QTest::keyClick(&form, Qt::Key_F7);
        const QString question("Do you want to delete the selected records? 1 loan(s) of these friends are deleted "
                               "with them, 1 of them for releases still out.");
        QCOMPARE(FMessages, save ? QStringList() : QStringList{question});
        FMessages.clear();
        TSQLiteConnection reader;
        reader.Open(DBPath, TOpenMode::Existing);
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM Loans")).toInt(), 1);
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT ReturnDate FROM Loans")).toDate(), save ? returned : QDate());
        if (save) {
            QTRY_VERIFY(form.FrameDetails->InfoText(QStringLiteral("LoanedByFriendId")).isEmpty());
            QTRY_VERIFY(!CardShows(form, QStringLiteral("Pat")));
        } else {
            QTRY_COMPARE(form.FrameDetails->InfoText(QStringLiteral("LoanedByFriendId")), QStringLiteral("Pat"));
            QTRY_VERIFY(CardShows(form, QStringLiteral("Pat")));
        }
        ExpectOneRecord(form, 3);
    }
};

KRV_TEST_MAIN(TestCurrentRecord)
#include "tst_currentrecord.moc"
