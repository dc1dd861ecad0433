// The main window's search and filters on a small collection: the A-Z panel, the status
// entries, the keyword search, Show all, criteria kept per view, and the selection a search
// leaves kept through a change of the rows' order.

#include "core/db/TSQLiteConnection.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TWatchdog.h"
#include "support/TWhenModal.h"
#include "support/TestEnvironment.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/editing/frmSorting.h"
#include "ui/widgets/editors/TLookupComboBox.h"
#include "ui/widgets/grid/TFilterBuilderDialog.h"
#include "ui/widgets/editors/TTextEdit.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridSorting.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <memory>

#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    QAction *action = Form.Commands->Action(QLatin1String(Name));
    if (!action)
        qFatal("no action %s", Name);
    return action;
}

// The IDs of the releases (or tracks) the focused view shows, in its order.
QList<int> ShownIds(const TKRVMainForm &Form)
{
    TGridView &view = *Form.GridMain->FocusedView();
    const int id = view.Display().ColumnOf(QStringLiteral("ID"));
    QList<int> ids;
    for (int row = 0; row < view.Rows().rowCount(); ++row)
        ids << view.Rows().index(row, id).data(Qt::EditRole).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QToolButton *Letter(const TKRVMainForm &Form, char Letter)
{
    return Form.btnLetters[size_t(Letter - 'A')];
}

void ChooseSearchBy(TKRVMainForm &Form, const QString &FieldName)
{
    QComboBox *searchBy = Form.Commands->edtSearchBy;
    const int entry = searchBy->findData(FieldName, SearchByFieldRole);
    QVERIFY2(entry >= 0, qPrintable(FieldName));
    searchBy->setCurrentIndex(entry);
}

QLineEdit *KeywordLine(const TKRVMainForm &Form)
{
    auto *editor = qobject_cast<TTextEdit *>(Form.SearchEditor());
    if (!editor)
        qFatal("the keyword editor is no text editor");
    return editor->LineEdit();
}

void TypeKeyword(TKRVMainForm &Form, const QString &Keyword)
{
    KeywordLine(Form)->setText(Keyword);
    QCOMPARE(Form.SearchKeyword().toString(), Keyword);
}

void PressEnter(TKRVMainForm &Form)
{
    QTest::keyClick(KeywordLine(Form), Qt::Key_Return);
}

QAction *StatusEntry(const TKRVMainForm &Form, int StatusId)
{
    for (QAction *action : Form.Commands->rpmStatusFilter->actions())
        if (!action->isSeparator() && action->data().toInt() == StatusId)
            return action;
    qFatal("no status entry %d", StatusId);
}

// Runs Edit on the filter builder that Command opens, then closes it with OK or Cancel.
template <typename TEdit>
void RunBuilder(QAction *Command, bool Accept, TEdit Edit)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFilterBuilderDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no filter builder");
        Edit(*dialog);
        ran = true;
        Accept ? dialog->accept() : dialog->reject();
    });
    Command->trigger();
    QVERIFY(ran);
}

TFilterCriterion Condition(const TFilterBuilderDialog &Dialog, const QString &Field, TFilterOperator Operator,
                           const QVariant &Value, const QString &Text)
{
    TFilterCriterion criterion;
    for (const TFilterField &field : Dialog.Fields())
        if (field.FieldName == Field)
            criterion.ItemName = field.ItemName;
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.DisplayText = Text;
    return criterion;
}

// Release i of 1..Count, with 12 tracks by the release's artist: "The <first> <second>", the
// first word chosen by i % 13, the second by i % 14, so that each word's releases lie scattered
// through the collection.
void MakeGeneratedCollection(const QString &Path, int Count)
{
    static const char *const first[] = {"Blue", "Silver", "Midnight", "Electric", "Velvet", "Golden", "Broken",
                                        "Crimson", "Quiet", "Wild", "Northern", "Hollow", "Paper"};
    static const char *const second[] = {"Rivers", "Horizon", "Machines", "Garden", "Echoes", "Highway", "Lanterns",
                                         "Orchestra", "Satellites", "Harbour", "Ghosts", "Summer", "Engines", "Tides"};
    TDataModuleMain module;
    module.CreateDatabase(Path, TDataModuleMain::GetNewDatabaseScript());
    module.OpenDatabase(Path);
    QStringList releases;
    for (int i = 1; i <= Count; ++i)
        releases << QStringLiteral("(%1, 'The %2 %3', 'Release %1')").arg(i).arg(QLatin1String(first[i % 13]),
                                                                             QLatin1String(second[i % 14]));
    module.ExecSQL(QStringLiteral("INSERT INTO Releases (ID, Artist, ReleaseName) VALUES %1;"
                                  "WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 12) "
                                  "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle, DiscNo) "
                                  "SELECT ID, Artist, n, 'Track ' || n, 1 FROM Releases, t")
                       .arg(releases.join(u',')));
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataModuleMain> FModule;
    QTemporaryDir FFiles;
    QString FCollection;
    QStringList FMessages;

    void UseLanguage(const QString &Folder, const QString &Name)
    {
        GlobalLanguage = TXMLLanguage(Folder);
        QVERIFY(LoadLanguage(Name));
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        FCollection = FFiles.filePath(QStringLiteral("search.db"));
        TDataModuleMain module;
        module.CreateDatabase(FCollection, TDataModuleMain::GetNewDatabaseScript());
        module.OpenDatabase(FCollection);
        // Genres 1 A Cappella, 5 Acoustic (seed rows); statuses 1 In collection, 3 Wanted item, 4 For sale.
        module.ExecSQL(QString::fromUtf8(
            "INSERT INTO Releases (Artist, ReleaseName, StatusId, GenreId, Label, ReleaseYear) VALUES"
            " ('Abba', 'Arrival', 1, 5, 'Polar', 1976),"
            " ('AC/DC', 'Back in Black', 3, 5, NULL, 1980),"
            " ('BJÖRK', 'Debut', 1, 1, '', 1993),"
            " ('Ben 50% Folds', 'Rockin_the Suburbs', 1, 5, 'Epic', 2001),"
            " ('Guns ''n'' Roses', 'Appetite', 4, 1, 'Geffen', 1987),"
            " ('Bob Dylan', 'Blonde on Blonde', 1, 1, 'Columbia', 1966);"
            "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES (1, 1, 'Money'), (2, 1, 'Hells Bells')"));
        krvtest::RecordMessages(FMessages);
    }

    void init()
    {
        CurrentView = mvAlbumTable;
        DBPath = FCollection;
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
    }

    void cleanup()
    {
        FModule.reset();
        UseLanguage(QString(), QStringLiteral("English"));
    }

    void cleanupTestCase() { FinalizeGlobals(); }

    // F6 shows and hides the panel; its check state is the panel's visibility.
    void quickFilterPanel()
    {
        TKRVMainForm form;
        form.show();
        QVERIFY(!form.pnlQuickFilter->isVisible());
        QAction *quick = Action(form, "actQuickFilter");
        QVERIFY(quick->isEnabled() && quick->isCheckable() && !quick->isChecked());
        QCOMPARE(quick->shortcut(), QKeySequence(Qt::Key_F6));
        quick->trigger();
        QVERIFY(quick->isChecked());
        QVERIFY(form.pnlQuickFilter->isVisible());
        QCOMPARE(form.lQuickSearchBy->text(), QString("Search by:"));
        QCOMPARE(form.btnShowAll->text(), QString("Show all"));
        QCOMPARE(form.cbQuickSearchBy->currentText(), QString("Artist"));
        QCOMPARE(form.cbQuickSearchBy->count(), 2);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            QCOMPARE(Letter(form, letter)->text(), QString(QChar(letter)));
            QCOMPARE(Letter(form, letter)->objectName(), QStringLiteral("btn") + QChar(letter));
        }
        quick->trigger();
        QVERIFY(!quick->isChecked());
        QVERIFY(!form.pnlQuickFilter->isVisible());
    }

    // Letters replace each other's criterion; the panel's Show all removes only it, in English
    // and in a language that has no text for that button.
    void lettersAndPanelShowAll_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "";
        QTest::newRow("without a Show all text") << "Test";
    }

    void lettersAndPanelShowAll()
    {
        QFETCH(QString, language);
        if (!language.isEmpty())
            UseLanguage(krvtest::TestDataPath(QStringLiteral("lang/")), language);
        TKRVMainForm form;
        form.show(); // the status menu is built when the window shows
        QTRY_COMPARE(ShownIds(form).size(), 6);
        TFilterCriteria &filter = form.GridMain->FocusedView()->Filter();

        Letter(form, 'A')->click();
        QCOMPARE(ShownIds(form), (QList<int>{1, 2}));
        Letter(form, 'B')->click();
        QCOMPARE(filter.Items().size(), size_t(1));
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        form.cbQuickSearchBy->setCurrentIndex(1); // by release name
        Letter(form, 'B')->click();
        QCOMPARE(ShownIds(form), (QList<int>{2, 6}));

        StatusEntry(form, 1)->trigger();
        ChooseSearchBy(form, "Artist");
        TypeKeyword(form, "o");
        PressEnter(form);
        QCOMPARE(ShownIds(form), (QList<int>{6}));
        QCOMPARE(filter.Items().size(), size_t(3));

        form.btnShowAll->click();
        QStringList kept;
        for (const TFilterCriterion &criterion : filter.Items())
            kept << criterion.FieldName;
        QCOMPARE(kept, (QStringList{"StatusId", "Artist"}));
        QCOMPARE(ShownIds(form), (QList<int>{4, 6}));
        QVERIFY(FMessages.isEmpty());
    }

    // A letter, a status and a keyword narrow together; Show all empties the filter and
    // switches it off; the next letter still adds its criterion.
    void criteriaIntersectAndShowAll()
    {
        TKRVMainForm form;
        form.show(); // the status menu is built when the window shows
        QTRY_COMPARE(ShownIds(form).size(), 6);
        TFilterCriteria &filter = form.GridMain->FocusedView()->Filter();
        Letter(form, 'B')->click();
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        StatusEntry(form, 1)->trigger();
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        ChooseSearchBy(form, "ReleaseName");
        TypeKeyword(form, "on");
        Action(form, "actSearch")->trigger();
        QCOMPARE(ShownIds(form), (QList<int>{6}));

        Action(form, "actShowAll")->trigger();
        QVERIFY(filter.IsEmpty());
        QVERIFY(!filter.Active());
        QCOMPARE(ShownIds(form).size(), 6);
        QVERIFY(Action(form, "actFilterStatusAll")->isChecked());

        Letter(form, 'G')->click();
        QCOMPARE(ShownIds(form), (QList<int>{5}));
        QVERIFY(filter.Active());
        // The keyword's criterion was cleared with the rest: searching again adds one.
        Action(form, "actSearch")->trigger();
        QCOMPARE(filter.Items().size(), size_t(2));
        QCOMPARE(ShownIds(form), QList<int>());
    }

    // The keyword is looked for anywhere in the field, in any case, taking "%", "_" and "'"
    // as they are; an empty keyword keeps the rows whose field holds a value.
    void keywords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("shown");
        QTest::newRow("percent") << "Artist" << "%" << QList<int>{4} << "%%%";
        QTest::newRow("underscore") << "ReleaseName" << "_" << QList<int>{4} << "%_%";
        QTest::newRow("quote") << "Artist" << "'" << QList<int>{5} << "%'%";
        QTest::newRow("umlaut other case") << "Artist" << QString::fromUtf8("ö") << QList<int>{3}
                                           << QString::fromUtf8("%ö%");
        QTest::newRow("any case") << "Artist" << "DYL" << QList<int>{6} << "%DYL%";
        QTest::newRow("empty keyword") << "Label" << "" << QList<int>{1, 4, 5, 6} << "%%";
        QTest::newRow("number field") << "ReleaseYear" << "198" << QList<int>{2, 5} << "%198%";
    }

    void keywords()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, ids);
        QFETCH(QString, shown);
        TKRVMainForm form;
        form.show(); // the status menu is built when the window shows
        QTRY_COMPARE(ShownIds(form).size(), 6);
        // After a view switch the entries carry no editor item: the keyword is plain text.
        Action(form, "actThumbView")->trigger();
        Action(form, "actAlbumTableView")->trigger();
        ChooseSearchBy(form, field);
        TypeKeyword(form, keyword);
        PressEnter(form);
        QCOMPARE(ShownIds(form), ids);
        const std::vector<TFilterCriterion> criteria = form.GridMain->FocusedView()->Filter().Items();
        QCOMPARE(criteria.size(), size_t(1));
        QCOMPARE(criteria.front().DisplayText, shown);
        QCOMPARE(criteria.front().FieldName, field);
        // Searching again replaces the criterion.
        PressEnter(form);
        QCOMPARE(form.GridMain->FocusedView()->Filter().Items().size(), size_t(1));
    }

    // Right after the language texts are applied the entries carry their editor items: a
    // lookup searches its key, shown with its name; plain entries get a text editor again.
    void listEntriesSearchTheirValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("shown");
        QTest::newRow("genre") << "GenreId" << QVariant(5) << QList<int>{1, 2, 4} << "Acoustic";
        QTest::newRow("other genre") << "GenreId" << QVariant(1) << QList<int>{3, 5, 6} << "A Cappella";
        QTest::newRow("status") << "StatusId" << QVariant(4) << QList<int>{5} << "For sale";
        QTest::newRow("no genre chosen") << "GenreId" << QVariant() << QList<int>{} << "";
    }

    void listEntriesSearchTheirValue()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, ids);
        QFETCH(QString, shown);
        TKRVMainForm form;
        QTRY_COMPARE(ShownIds(form).size(), 6);
        form.ApplyLanguage();
        ChooseSearchBy(form, field);
        TValueEditor *editor = form.SearchEditor();
        QVERIFY(qobject_cast<TLookupComboBox *>(editor));
        editor->SetValue(value);
        QCOMPARE(form.SearchKeyword(), value);
        Action(form, "actSearch")->trigger();
        QCOMPARE(ShownIds(form), ids);
        const std::vector<TFilterCriterion> criteria = form.GridMain->FocusedView()->Filter().Items();
        QCOMPARE(criteria.size(), size_t(1));
        QCOMPARE(criteria.front().Operator, TFilterOperator::Equal);
        QCOMPARE(criteria.front().DisplayText, shown);

        // Back to a plain entry: a text editor with an empty keyword.
        ChooseSearchBy(form, "Artist");
        QVERIFY(qobject_cast<TTextEdit *>(form.SearchEditor()));
        QVERIFY(form.SearchKeyword().isNull());
    }

    // Two "Title" entries in the tracks view: each searches its own field.
    void equalCaptionsSearchTheirOwnField()
    {
        TKRVMainForm form;
        Action(form, "actTracksView")->trigger();
        QTRY_COMPARE(ShownIds(form).size(), 2);
        ChooseSearchBy(form, "TrackTitle");
        TypeKeyword(form, "Bells");
        PressEnter(form);
        QCOMPARE(ShownIds(form), (QList<int>{2}));
        ChooseSearchBy(form, "ReleaseName");
        PressEnter(form);
        QCOMPARE(ShownIds(form), QList<int>());
        TypeKeyword(form, "Arri");
        PressEnter(form);
        QCOMPARE(ShownIds(form), (QList<int>{1}));
    }

    // Tab from the field to search by reaches the keyword box beside it, also once another
    // field has made another box.
    void tabReachesTheKeywordBox()
    {
        TKRVMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const char *field : {"GenreId", "Artist"}) {
            ChooseSearchBy(form, QLatin1String(field));
            form.Commands->edtSearchBy->setFocus();
            QTest::keyClick(form.Commands->edtSearchBy, Qt::Key_Tab);
            QVERIFY2(form.SearchEditor()->isAncestorOf(QApplication::focusWidget()), field);
        }
    }

    // A filter compares, it stores nothing: the builder's value box takes what the column
    // holds, also below the least value the editors store, and the rows holding it are found.
    void builderFindsValuesBelowTheEditorsRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("zero") << "0" << QList<int>{2};
        QTest::newRow("negative") << "-5" << QList<int>{5};
        QTest::newRow("within the range") << "1" << QList<int>{1, 3, 4, 6};
    }

    void builderFindsValuesBelowTheEditorsRange()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, shown);
        const auto setQuantities = [this](const char *Values) {
            TSQLiteConnection writer;
            writer.Open(FCollection, TOpenMode::Existing);
            writer.ExecSQL(QLatin1String(Values));
        };
        setQuantities("UPDATE Releases SET Quantity = CASE ID WHEN 2 THEN 0 WHEN 5 THEN -5 ELSE 1 END");
        const auto restore = qScopeGuard([&] { setQuantities("UPDATE Releases SET Quantity = NULL"); });
        TKRVMainForm form;
        form.show();
        QTRY_COMPARE(ShownIds(form).size(), 6);
        bool accepted = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFilterBuilderDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no filter builder");
            dialog->SetCondition(dialog->AddCondition(), Condition(*dialog, "Quantity", TFilterOperator::Equal, {}, {}));
            QTreeWidget &tree = *dialog->Tree();
            const QModelIndex value = tree.model()->index(0, 2, tree.model()->index(0, 0));
            tree.setCurrentIndex(value);
            tree.edit(value);
            QWidget *box = tree.indexWidget(value);
            if (!box || !box->focusProxy())
                return dialog->reject();
            QTest::keyClicks(box->focusProxy(), typed);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
            accepted = !dialog->isVisible();
            if (!accepted)
                dialog->reject();
        });
        Action(form, "actAdvancedSearch")->trigger();
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
        QVERIFY(accepted);
        QCOMPARE(ShownIds(form), shown);
    }

    // (Artist like A% or Artist like B%) and Status = 1, built in the builder; the filter box
    // shows the whole tree.
    void builderTree()
    {
        TKRVMainForm form;
        form.show();
        QTRY_COMPARE(ShownIds(form).size(), 6);
        RunBuilder(Action(form, "actAdvancedSearch"), true, [](TFilterBuilderDialog &Dialog) {
            QTreeWidgetItem *group = Dialog.AddGroup();
            Dialog.SetGroupKind(group, TFilterGroupKind::Or);
            Dialog.Tree()->setCurrentItem(group);
            Dialog.SetCondition(Dialog.AddCondition(), Condition(Dialog, "Artist", TFilterOperator::Like, "A%", "A%"));
            Dialog.SetCondition(Dialog.AddCondition(), Condition(Dialog, "Artist", TFilterOperator::Like, "B%", "B%"));
            Dialog.Tree()->setCurrentItem(Dialog.Tree()->topLevelItem(0));
            Dialog.SetCondition(Dialog.AddCondition(),
                                Condition(Dialog, "StatusId", TFilterOperator::Equal, 1, "In collection"));
        });
        TGridView &view = *form.GridMain->FocusedView();
        QCOMPARE(ShownIds(form), (QList<int>{1, 3, 4, 6}));
        QVERIFY(view.Filter().Active());
        const QLabel *text = nullptr;
        for (const QLabel *label : view.findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral(" OR ")))
                text = label;
        QVERIFY(text);
        QCOMPARE(text->text(), QString("((Artist like A%) OR (Artist like B%)) AND (Status = In collection)"));

        // The group's caption button opens the same builder; Cancel changes nothing.
        const std::vector<TFilterCriterion> before = view.Filter().Items();
        RunBuilder(form.Commands->BarSearchCaptionButtons0, false, [](TFilterBuilderDialog &Dialog) {
            Dialog.Tree()->setCurrentItem(Dialog.Tree()->topLevelItem(0)->child(0));
            Dialog.RemoveChosen();
            Dialog.AddCondition();
            QCOMPARE(Dialog.Result().Children.size(), size_t(2));
        });
        const std::vector<TFilterCriterion> after = view.Filter().Items();
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].Id, before[i].Id);
        QCOMPARE(ShownIds(form), (QList<int>{1, 3, 4, 6}));

        // The filter box's button opens it too; removing the Or group leaves the status.
        auto *boxButton = view.findChild<QToolButton *>(QStringLiteral("btnFilterBuilder"));
        QVERIFY(boxButton);
        QAction click;
        connect(&click, &QAction::triggered, boxButton, &QToolButton::click);
        RunBuilder(&click, true, [](TFilterBuilderDialog &Dialog) {
            Dialog.Tree()->setCurrentItem(Dialog.Tree()->topLevelItem(0)->child(0));
            Dialog.RemoveChosen();
        });
        QCOMPARE(ShownIds(form), (QList<int>{1, 3, 4, 6}));
        QCOMPARE(view.Filter().Items().size(), size_t(1));
    }

    // The window's criteria keep their identities in the builder: a letter the user moved
    // into a group is still replaced by the next letter, and the emptied group goes.
    void builderKeepsTheWindowsCriteria()
    {
        TKRVMainForm form;
        form.show();
        QTRY_COMPARE(ShownIds(form).size(), 6);
        Letter(form, 'A')->click();
        StatusEntry(form, 1)->trigger();
        QCOMPARE(ShownIds(form), (QList<int>{1}));
        RunBuilder(Action(form, "actAdvancedSearch"), true, [](TFilterBuilderDialog &Dialog) {
            QTreeWidgetItem *root = Dialog.Tree()->topLevelItem(0);
            QCOMPARE(root->childCount(), 2);
            Dialog.Tree()->setCurrentItem(root);
            QTreeWidgetItem *group = Dialog.AddGroup();
            Dialog.SetGroupKind(group, TFilterGroupKind::Or);
            group->addChild(root->takeChild(0)); // the letter, as a drag would move it
        });
        QCOMPARE(ShownIds(form), (QList<int>{1}));
        const TFilterNode &root = form.GridMain->FocusedView()->Filter().Root();
        QCOMPARE(root.Children.size(), size_t(2));
        QVERIFY(root.Children.back().IsGroup);

        Letter(form, 'B')->click();
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        QCOMPARE(root.Children.size(), size_t(2));
        QVERIFY(!root.Children.front().IsGroup && !root.Children.back().IsGroup);
        StatusEntry(form, 4)->trigger();
        QCOMPARE(ShownIds(form), QList<int>());
        QCOMPARE(form.GridMain->FocusedView()->Filter().Items().size(), size_t(2));
    }

    // The builder offers the view's items, hidden ones too, but no pictures and not the album
    // table's rating; the operators follow the field's type; values come from the shared editors.
    void builderFieldsAndOperators()
    {
        TKRVMainForm form;
        QTRY_COMPARE(ShownIds(form).size(), 6);
        TGridView &albums = *form.GridMain->FocusedView();
        TFilterBuilderDialog dialog(albums.Filter().Root(), albums.FilterFields());
        QHash<QString, TFilterValueKind> kinds;
        for (const TFilterField &field : dialog.Fields())
            kinds.insert(field.FieldName, field.Kind);
        QVERIFY(!kinds.contains("ThumbPicture"));
        QVERIFY(!kinds.contains("Rating"));
        QCOMPARE(kinds.value("Label"), TFilterValueKind::Text); // hidden
        QCOMPARE(kinds.value("Artist"), TFilterValueKind::Text);
        QCOMPARE(kinds.value("ReleaseYear"), TFilterValueKind::Ordered);
        QCOMPARE(kinds.value("DatePurchased"), TFilterValueKind::Ordered);
        QCOMPARE(kinds.value("GenreId"), TFilterValueKind::Choice);
        QCOMPARE(kinds.value("CountryCode"), TFilterValueKind::Choice);
        QCOMPARE(kinds.value("IsLive"), TFilterValueKind::Choice);
        QCOMPARE(TFilterBuilderDialog::OperatorsFor(TFilterValueKind::Text).size(), std::size(AllFilterOperators));
        QCOMPARE(TFilterBuilderDialog::OperatorsFor(TFilterValueKind::Choice),
                 (std::vector<TFilterOperator>{TFilterOperator::Equal, TFilterOperator::NotEqual, TFilterOperator::Blank,
                                               TFilterOperator::NotBlank}));
        QCOMPARE(TFilterBuilderDialog::OperatorsFor(TFilterValueKind::Ordered).size(), size_t(10));

        // A new condition starts on the first column shown, not on the hidden ID.
        QTreeWidgetItem *row = dialog.AddCondition();
        QCOMPARE(dialog.Result().Children.at(0).Criterion.FieldName, QString("Artist"));
        // A genre picked in the value cell: its key, shown with its name.
        dialog.SetCondition(row, Condition(dialog, "GenreId", TFilterOperator::Equal, {}, {}));
        const QModelIndex cell = dialog.Tree()->model()->index(0, 2, dialog.Tree()->model()->index(0, 0));
        QAbstractItemDelegate *delegate = dialog.Tree()->itemDelegate();
        std::unique_ptr<QWidget> editor(delegate->createEditor(dialog.Tree()->viewport(), {}, cell));
        auto *genre = qobject_cast<TLookupComboBox *>(editor.get());
        QVERIFY(genre);
        genre->SetValue(5);
        delegate->setModelData(genre, dialog.Tree()->model(), cell);
        const TFilterNode result = dialog.Result();
        QCOMPARE(result.Children.size(), size_t(1));
        QCOMPARE(result.Children.front().Criterion.Value, QVariant(5));
        QCOMPARE(result.Children.front().Criterion.DisplayText, QString("Acoustic"));
        QCOMPARE(row->text(2), QString("Acoustic"));
    }

    // A field the focused view has no item for adds nothing, and the criterion it was to
    // replace stays removed.
    void missingItemAddsNothing()
    {
        TKRVMainForm form;
        QTRY_COMPARE(ShownIds(form).size(), 6);
        TGridMain &grid = *form.GridMain;
        TFilterCriterionId criterion = 0;
        grid.ReplaceFilterItem(criterion, "Artist", TFilterOperator::Like, "A%", "A%");
        QVERIFY(criterion != 0);
        QCOMPARE(ShownIds(form), (QList<int>{1, 2}));
        grid.ReplaceFilterItem(criterion, "NoSuchField", TFilterOperator::Like, "B%", "B%");
        QCOMPARE(criterion, TFilterCriterionId(0));
        QVERIFY(grid.FocusedView()->Filter().IsEmpty());
        QCOMPARE(ShownIds(form).size(), 6);
    }

    // Select all under a search, Show all, and a new search: the search comes back at once
    // however scattered the selection became. The selected records it still shows stay
    // selected while it shows the focused one; when it hides that, its first row takes the
    // focus and the selection.
    void searchAfterSelectAllUnderAnEarlierSearch_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("tracks, the focused one hidden") << int(mvTracks) << "Garden";
        QTest::newRow("tracks, the focused one shown") << int(mvTracks) << "Blue";
        QTest::newRow("album table, the focused one hidden") << int(mvAlbumTable) << "Garden";
        QTest::newRow("album table, the focused one shown") << int(mvAlbumTable) << "Blue";
    }

    void searchAfterSelectAllUnderAnEarlierSearch()
    {
        QFETCH(int, view);
        QFETCH(QString, keyword);
        DBPath = FFiles.filePath(QStringLiteral("generated.db"));
        if (!QFile::exists(DBPath))
            MakeGeneratedCollection(DBPath, 300);
        const QString table = view == mvTracks ? QStringLiteral("Tracks") : QStringLiteral("Releases");
        const auto stored = [&](const QString &Where) {
            TSQLiteConnection probe;
            probe.Open(DBPath, TOpenMode::ReadOnly);
            std::vector<qint64> ids;
            TSQLiteStatement select(probe, QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(table, Where));
            while (select.Step())
                ids.push_back(select.Value(0).toLongLong());
            return ids;
        };
        CurrentView = TMainView(view);
        TKRVMainForm form;
        form.show();
        TGridView &grid = *form.GridMain->FocusedView();
        const int all = int(stored(QStringLiteral("1")).size());
        QTRY_COMPARE(grid.RowCount(), all);

        ChooseSearchBy(form, "Artist");
        TypeKeyword(form, "Orchestra");
        PressEnter(form);
        QCOMPARE(grid.RowCount(), int(stored("Artist LIKE '%Orchestra%'").size()));
        // The first row of "The Blue Orchestra" is clicked, then Ctrl+A.
        QAbstractItemView &items = *grid.ItemView();
        const int artist = grid.Display().ColumnOf(QStringLiteral("Artist"));
        int row = 0;
        while (items.model()->index(row, artist).data().toString() != QLatin1String("The Blue Orchestra"))
            QVERIFY(++row < grid.RowCount());
        const QModelIndex blue = items.model()->index(row, artist);
        items.scrollTo(blue);
        QTest::mouseClick(items.viewport(), Qt::LeftButton, {}, items.visualRect(blue).center());
        const int clicked = grid.FocusedRecord();
        QCOMPARE(grid.Display().index(clicked, artist).data().toString(), QString("The Blue Orchestra"));
        QTest::keyClick(&items, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(grid.SelectedRecords().size(), grid.RowCount());
        Action(form, "actShowAll")->trigger();
        QCOMPARE(grid.RowCount(), all);
        QCOMPARE(grid.FocusedRecord(), clicked);

        TypeKeyword(form, keyword);
        Action(form, "actSearch")->trigger();
        QCOMPARE(grid.RowCount(), int(stored(QStringLiteral("Artist LIKE '%%1%'").arg(keyword)).size()));
        std::vector<qint64> selected = grid.SelectedKeys();
        std::sort(selected.begin(), selected.end());
        if (keyword == QLatin1String("Blue")) {
            QCOMPARE(grid.FocusedRecord(), clicked);
            QCOMPARE(selected, stored(QStringLiteral("Artist LIKE '%Blue%' AND Artist LIKE '%Orchestra%'")));
        } else {
            QCOMPARE(grid.FocusedRecord(), grid.Rows().mapToSource(grid.Rows().index(0, 0)).row());
            QCOMPARE(selected, std::vector<qint64>{*grid.DataSet()->RowKey(grid.FocusedRecord())});
        }
        QVERIFY(FMessages.isEmpty());
    }

    // Each change of the rows' order or grouping after Select all under a search by artist and
    // Show all returns at once and keeps the selected records and the focused one: the header
    // click, Sort ascending, the Sort dialog, Clear sorting, grouping and ungrouping from the
    // header menu, and a header click in a grouped table.
    void orderChangeKeepsAScatteredSelection_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("before"); // "sorted" by title descending, "grouped" by artist
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("levels"); // the levels after it: field and order
        for (const int view : {int(mvTracks), int(mvAlbumTable)}) {
            const char *name = view == mvTracks ? "tracks" : "album table";
            QTest::addRow("%s, header click", name) << view << "" << "header" << "ReleaseName+";
            QTest::addRow("%s, Sort ascending", name) << view << "sorted" << "actSortAsc" << "ReleaseName+";
            QTest::addRow("%s, Sort dialog", name) << view << "sorted" << "actSort" << "Artist+";
            QTest::addRow("%s, Clear sorting", name) << view << "sorted" << "actClearSorting" << "";
            QTest::addRow("%s, group", name) << view << "" << "group" << "Artist+";
            QTest::addRow("%s, ungroup", name) << view << "grouped" << "ungroup" << "";
            QTest::addRow("%s, header click grouped", name) << view << "grouped" << "header" << "Artist+ ReleaseName+";
        }
    }

    void orderChangeKeepsAScatteredSelection()
    {
        QFETCH(int, view);
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, levels);
        DBPath = FFiles.filePath(QStringLiteral("generated.db"));
        if (!QFile::exists(DBPath))
            MakeGeneratedCollection(DBPath, 300);
        CurrentView = TMainView(view);
        TKRVMainForm form;
        form.show();
        auto &table = static_cast<TGridTableView &>(*form.GridMain->FocusedView());
        TDataSet &dataSet = *table.DataSet();
        QTRY_VERIFY(dataSet.AllFetched() && table.RowCount() == dataSet.RowCount());
        const QString title = table.FindItemByFieldName(QStringLiteral("ReleaseName"))->Name;
        const QString artist = table.FindItemByFieldName(QStringLiteral("Artist"))->Name;
        if (before == QLatin1String("sorted"))
            ApplySortLevels(table, {{title, true}});
        else if (before == QLatin1String("grouped"))
            table.GroupBy(artist);

        ChooseSearchBy(form, "Artist");
        TypeKeyword(form, "a");
        PressEnter(form);
        // The first record shown is clicked, then Ctrl+A and Show all.
        QAbstractItemView &items = *table.ItemView();
        const int artistColumn = table.Display().ColumnOf(QStringLiteral("Artist"));
        QModelIndex first = items.model()->index(0, artistColumn);
        while (items.model()->hasChildren(first))
            first = items.model()->index(0, artistColumn, first);
        items.scrollTo(first);
        QTest::mouseClick(items.viewport(), Qt::LeftButton, {}, items.visualRect(first).center());
        QTest::keyClick(&items, Qt::Key_A, Qt::ControlModifier);
        Action(form, "actShowAll")->trigger();
        QCOMPARE(table.RowCount(), dataSet.RowCount());
        std::vector<qint64> selected = table.SelectedKeys();
        std::sort(selected.begin(), selected.end());
        QVERIFY(selected.size() > 100);
        const qint64 focused = *dataSet.RowKey(table.FocusedRecord());

        {
            const TWatchdog watchdog(QTest::currentDataTag(), std::chrono::seconds(5));
            if (command == QLatin1String("header")) {
                QHeaderView &header = *static_cast<QTreeView &>(items).header();
                const int column = table.Display().ColumnOf(QStringLiteral("ReleaseName"));
                QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                                  QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                                         header.height() / 2));
            } else if (command == QLatin1String("group")) {
                table.GroupBy(artist);
            } else if (command == QLatin1String("ungroup")) {
                table.Ungroup(artist);
            } else {
                if (command == QLatin1String("actSort")) {
                    WhenModal([&](QDialog &Dialog) {
                        auto &sort = static_cast<TSortForm &>(Dialog);
                        sort.TLSort->clear();
                        sort.actAddLevelExecute();
                        sort.SetRowColumn(0, table.ItemCaption(*table.FindItem(artist)));
                        sort.btnOKClick();
                    });
                }
                Action(form, qPrintable(command))->trigger();
            }
        }
        QStringList levelsAfter;
        for (const TGridSortLevel &level : SortLevels(table))
            levelsAfter << table.FindItem(level.ItemName)->FieldName + (level.Descending ? '-' : '+');
        QCOMPARE(levelsAfter.join(u' '), levels);
        std::vector<qint64> kept = table.SelectedKeys();
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, selected);
        QCOMPARE(*dataSet.RowKey(table.FocusedRecord()), focused);
        QVERIFY(FMessages.isEmpty());
    }

    // Criteria stay with the view they were made in; the tracks have no status and no
    // thumbnail size; a letter in a view without the field adds nothing.
    void criteriaStayWithTheirView()
    {
        TKRVMainForm form;
        form.show(); // the status menu is built when the window shows
        QTRY_COMPARE(ShownIds(form).size(), 6);
        StatusEntry(form, 1)->trigger();
        Letter(form, 'B')->click();
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        QVERIFY(!Action(form, "actThumbSize")->isEnabled());

        Action(form, "actTracksView")->trigger();
        QCOMPARE(ShownIds(form).size(), 2);
        QVERIFY(!Action(form, "actStatusFilter")->isEnabled());
        QVERIFY(!Action(form, "actThumbSize")->isEnabled());
        QVERIFY(form.GridMain->FocusedView()->Filter().IsEmpty());
        Action(form, "actShowAll")->trigger();

        Action(form, "actAlbumTableView")->trigger();
        QCOMPARE(ShownIds(form), (QList<int>{3, 4, 6}));
        QCOMPARE(form.GridMain->FocusedView()->Filter().Items().size(), size_t(2));
        Action(form, "actThumbView")->trigger();
        QVERIFY(Action(form, "actThumbSize")->isEnabled());
        QVERIFY(Action(form, "actStatusFilter")->isEnabled());
    }
};

KRV_TEST_MAIN(TestSearch)
#include "tst_search.moc"
