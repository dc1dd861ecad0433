/*
 * Checks the editors for single values: what they return, what they show and when they report a
 * change. An editor is made either by its kind or from a named item of the edit repository, then
 * gets a value set by code or typed with simulated keys, and Value, DisplayText and ValueChanged
 * are compared with a table row. A null QVariant stands for NULL, the empty editor. Tests that
 * depend on focus put the editor into a shown, active window, and tests that depend on a locale
 * change the default one and put it back. The repository and the lookup lists come from one
 * collection shared by the whole run.
 */
#include "core/dmImages.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/editors/TClearableComboBox.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TNullableDateEdit.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Track lengths are fractions of a day, so the tables write them as seconds divided by this value.
constexpr double SecondsPerDay = 86400.0;

// The editor is created without a parent, so the returned pointer is its sole owner.
std::unique_ptr<TValueEditor> KindEditor(TValueEditorKind Kind)
{
    return std::unique_ptr<TValueEditor>(CreateRepositoryEditor(Kind, nullptr));
}

std::unique_ptr<TValueEditor> ItemEditor(const QString &ItemName)
{
    // The result is null when the repository has no such item or the factory makes no editor for
    // it. Tests that need an editor have to check it before use.
    const TEditRepositoryItem *item = DataModuleMain->cxEditRepository.Find(ItemName);
    return std::unique_ptr<TValueEditor>(item ? CreateRepositoryEditor(*item, nullptr) : nullptr);
}

} // namespace

// Lets the kind travel in a QVariant, which the test table columns and QFETCH need. The macro has
// to stand outside any namespace and before its first use.
Q_DECLARE_METATYPE(TValueEditorKind)

class TestEditors : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<krvtest::TNewCollection> FCollection;

private slots:
    void initTestCase()
    {
        CreateDataModuleImages();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // ItemEditor looks its items up through the global DataModuleMain, so that must be the
        // module of this collection.
        QCOMPARE(DataModuleMain, &FCollection->Module);
    }

    void cleanupTestCase()
    {
        // The collection goes before the images, the reverse of the order in which they were made.
        FCollection.reset();
        FreeDataModuleImages();
    }

    // A value set is read back as stored and shown in the editor's format; NULL and
    // unusable values leave the editor empty, and only a real change is signalled.
    void valuesInAndOut_data()
    {
        QTest::addColumn<TValueEditorKind>("kind");
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::addColumn<QString>("display");
        using K = TValueEditorKind;
        const QVariant null;
        QTest::newRow("text") << K::Text << QVariant("Abbey Road") << QVariant("Abbey Road") << "Abbey Road";
        QTest::newRow("text null") << K::Text << null << null << "";
        // An empty text and NULL are one and the same to the text editor: both read back as NULL.
        QTest::newRow("text empty is null") << K::Text << QVariant("") << null << "";
        QTest::newRow("number") << K::Number << QVariant(1969) << QVariant(1969) << "1969";
        // Zero is a value of its own and must not be taken for an empty box.
        QTest::newRow("number zero") << K::Number << QVariant(0) << QVariant(0) << "0";
        QTest::newRow("number from text") << K::Number << QVariant("7") << QVariant(7) << "7";
        // A text that is no number leaves the editor empty rather than at 0.
        QTest::newRow("number not a number") << K::Number << QVariant("seven") << null << "";
        QTest::newRow("number null") << K::Number << null << null << "";
        // The short date differs from locale to locale, so the expected text is worked out with
        // the same default locale instead of being written down.
        QTest::newRow("date") << K::Date << QVariant(QDate(1969, 9, 26)) << QVariant(QDate(1969, 9, 26))
                              << QLocale().toString(QDate(1969, 9, 26), QLocale::ShortFormat);
        // Dates may also arrive as ISO text; they are read back as a QDate.
        QTest::newRow("date stored text") << K::Date << QVariant("1969-09-26") << QVariant(QDate(1969, 9, 26))
                                          << QLocale().toString(QDate(1969, 9, 26), QLocale::ShortFormat);
        QTest::newRow("date null") << K::Date << null << null << "";
        QTest::newRow("date unreadable") << K::Date << QVariant("soon") << null << "";
        // 225 seconds are 3 * 60 + 45. The hour has a single digit here, unlike the two digits
        // used in the details panel.
        QTest::newRow("length") << K::TrackLength << QVariant(225 / SecondsPerDay) << QVariant(225 / SecondsPerDay)
                                << "0:03:45";
        // 90061 seconds are 25 * 3600 + 60 + 1, so the hours run on past 24 instead of wrapping to
        // 1:01:01.
        QTest::newRow("length past a day") << K::TrackLength << QVariant(90061 / SecondsPerDay)
                                           << QVariant(90061 / SecondsPerDay) << "25:01:01";
        // The stored fraction is kept as it is, not rounded to what is shown.
        QTest::newRow("length kept exact") << K::TrackLength << QVariant(224.9996 / SecondsPerDay)
                                           << QVariant(224.9996 / SecondsPerDay) << "0:03:45";
        QTest::newRow("length null") << K::TrackLength << null << null << "";
        QTest::newRow("price") << K::Currency << QVariant(1234.5) << QVariant(1234.5) << "1,234.50";
        // Negative amounts are shown in brackets. The display is rounded to cents, but the value
        // keeps its third decimal, so showing an amount never changes it.
        QTest::newRow("price negative") << K::Currency << QVariant(-1234567.891) << QVariant(-1234567.891)
                                        << "(1,234,567.89)";
        QTest::newRow("price zero") << K::Currency << QVariant(0.0) << QVariant(0.0) << "0.00";
        // What rounds to zero is shown without brackets, although the value kept is still
        // negative.
        QTest::newRow("price rounding to zero") << K::Currency << QVariant(-0.001) << QVariant(-0.001) << "0.00";
        QTest::newRow("price null") << K::Currency << null << null << "";
        QTest::newRow("check true") << K::CheckBox << QVariant(true) << QVariant(true) << "True";
        QTest::newRow("check false") << K::CheckBox << QVariant(false) << QVariant(false) << "False";
        // Stored numbers and texts are turned into a bool, so 1 reads back as true and "false" as
        // false.
        QTest::newRow("check stored 1") << K::CheckBox << QVariant(1) << QVariant(true) << "True";
        QTest::newRow("check stored text") << K::CheckBox << QVariant("false") << QVariant(false) << "False";
        // NULL has an empty display text, which tells it apart from "False".
        QTest::newRow("check null") << K::CheckBox << null << null << "";
    }

    void valuesInAndOut()
    {
        QFETCH(TValueEditorKind, kind);
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        QFETCH(QString, display);
        const std::unique_ptr<TValueEditor> editor = KindEditor(kind);
        QVERIFY(editor->IsEmpty());
        QSignalSpy changed(editor.get(), &TValueEditor::ValueChanged);
        editor->SetValue(in);
        QCOMPARE(editor->Value(), out);
        QCOMPARE(editor->IsEmpty(), out.isNull());
        QCOMPARE(editor->DisplayText(), display);
        // The editor starts out empty, so a signal is due exactly when the value becomes something
        // other than NULL. Input that cannot be used leaves it at NULL and must stay silent.
        QCOMPARE(changed.isEmpty(), out.isNull());

        changed.clear();
        // Setting the same input once more is no change, even where it was converted on the way
        // in: "7" meets the number 7 already held.
        editor->SetValue(in);
        QVERIFY(changed.isEmpty());
        editor->Clear();
        QVERIFY(editor->IsEmpty());
        QCOMPARE(editor->DisplayText(), QString());
        // Clearing reports a change only if there was a value to lose.
        QCOMPARE(changed.isEmpty(), out.isNull());
    }

    // What the user types becomes the value as soon as it reads; a text that ends unreadable
    // changes nothing, whatever it read on the way ("3:7" of "3:75", "9999999999" of a number
    // out of range): the value is the one from before the typing.
    void typedText_data()
    {
        QTest::addColumn<TValueEditorKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("out");
        using K = TValueEditorKind;
        const QVariant null;
        QTest::newRow("number") << K::Number << "42" << QVariant(42);
        QTest::newRow("number negative") << K::Number << "-3" << QVariant(-3);
        QTest::newRow("number lone sign") << K::Number << "-" << null;
        // The number is beyond the range of a 32-bit integer, which ends at 2147483647.
        QTest::newRow("number out of range") << K::Number << "99999999999" << null;
        // The letter is refused as it is typed while the digits around it are accepted, so "4x2"
        // leaves 42 in the box.
        QTest::newRow("number letters refused") << K::Number << "4x2" << QVariant(42);
        // With two parts the text is minutes and seconds: 3 * 60 + 45 = 225.
        QTest::newRow("length m:ss") << K::TrackLength << "3:45" << QVariant(225 / SecondsPerDay);
        // With three parts it starts with hours: 3600 + 2 * 60 + 3 = 3723.
        QTest::newRow("length h:mm:ss") << K::TrackLength << "1:02:03" << QVariant(3723 / SecondsPerDay);
        QTest::newRow("length past a day") << K::TrackLength << "25:00:00" << QVariant(90000 / SecondsPerDay);
        // Seconds and minutes must stay below 60. They are not carried over, so 3:75 does not
        // become 4:15.
        QTest::newRow("length bad seconds") << K::TrackLength << "3:75" << null;
        QTest::newRow("length bad minutes") << K::TrackLength << "1:60:00" << null;
        QTest::newRow("price") << K::Currency << "1,234.5" << QVariant(1234.5);
        QTest::newRow("price minus") << K::Currency << "-12.25" << QVariant(-12.25);
        // Brackets are read as a minus sign, so an amount can be typed in the form in which it is
        // shown.
        QTest::newRow("price brackets") << K::Currency << "(12.25)" << QVariant(-12.25);
        QTest::newRow("price words") << K::Currency << "cheap" << null;
        // A double holds whole numbers exactly only up to 2^53, about 9 * 10^15. This amount is
        // above that, so its cents would be lost, and it is refused instead of being stored as a
        // neighbouring value.
        QTest::newRow("price not exact to the cent") << K::Currency << "123456789012345678" << null;
        QTest::newRow("text") << K::Text << "Let it be" << QVariant("Let it be");
    }

    void typedText()
    {
        QFETCH(TValueEditorKind, kind);
        QFETCH(QString, typed);
        QFETCH(QVariant, out);
        const std::unique_ptr<TValueEditor> editor = KindEditor(kind);
        QSignalSpy changed(editor.get(), &TValueEditor::ValueChanged);
        // The keys have to go to the line edit inside the editor, which is found as its child.
        QLineEdit *edit = editor->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        // The rows with a null result start from an empty box, so the value from before the typing
        // is NULL.
        QCOMPARE(editor->Value(), out);
        // Text typed on the way may read as a value of its own ("3:7" before "3:75").
        QVERIFY(out.isNull() || !changed.isEmpty());
    }

    // A date is read in the locale's short date format and in the format the box shows,
    // which keeps the full year; a two-digit year is a recent one.
    void typedDates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("out");
        const QVariant day(QDate(2026, 12, 17));
        QTest::newRow("en_US") << "en_US" << "12/17/2026" << day;
        QTest::newRow("en_US short year") << "en_US" << "12/17/26" << day;
        // A two-digit year can fall into either century: 69 is read as 1969, while 26 in the row
        // above is 2026.
        QTest::newRow("en_US short year, last century") << "en_US" << "9/26/69" << QVariant(QDate(1969, 9, 26));
        QTest::newRow("en_GB") << "en_GB" << "17/12/2026" << day;
        QTest::newRow("en_GB single digits") << "en_GB" << "7/2/2026" << QVariant(QDate(2026, 2, 7));
        // This day exists only if 00 is taken as 2000, since 1900 was no leap year. Choosing the
        // century after checking the day in 1900 would refuse a valid date.
        QTest::newRow("en_GB short year, 29 February 2000") << "en_GB" << "29/2/00" << QVariant(QDate(2000, 2, 29));
        QTest::newRow("not a day of 2001") << "en_GB" << "29/2/01" << QVariant();
        QTest::newRow("de_DE") << "de_DE" << "17.12.26" << day;
        QTest::newRow("C, as the box shows it") << "C" << "17 Dec 2026" << day;
        // There is no month 17, and day and month must not be swapped to make the text fit.
        QTest::newRow("not a day of en_GB") << "en_GB" << "12/17/2026" << QVariant();
        QTest::newRow("words") << "en_US" << "soon" << QVariant();
    }

    void typedDates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QVariant, out);
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        // The default locale belongs to the whole process. The guard restores it also when a
        // failed check or the early return below leaves the test, so that later tests are not
        // affected.
        const auto restore = qScopeGuard([previous] { QLocale::setDefault(previous); });
        const std::unique_ptr<TValueEditor> editor = KindEditor(TValueEditorKind::Date);
        QLineEdit *edit = editor->findChild<QLineEdit *>();
        QTest::keyClicks(edit, typed);
        QCOMPARE(editor->Value(), out);
        // A text that gives no date has no shown form to read back, so its row ends here.
        if (out.isNull())
            return;
        // the box then shows its own format with the full year, which reads back the same
        QTest::keyClick(edit, Qt::Key_Return);
        const QString shown = edit->text();
        // A date typed with a short year must come back with the full one: "12/17/26" is shown
        // with 2026.
        QVERIFY2(shown.contains(QString::number(out.toDate().year())), qPrintable(shown));
        edit->clear();
        // Typing the shown text into the cleared box proves that the display format can itself be
        // read, so the date survives another edit.
        QTest::keyClicks(edit, shown);
        QCOMPARE(editor->Value(), out);
    }

    // An unbound box (the multi-edit dialog's) with a text it cannot read keeps its value and,
    // on leaving, shows it again: empty for an empty box, so the user sees what OK writes.
    void unreadableTextKeepsTheValue_data()
    {
        QTest::addColumn<TValueEditorKind>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("typed");
        using K = TValueEditorKind;
        const QVariant day(QDate(1979, 11, 30));
        // Each of the three spellings is tried twice, on an empty box and on one holding a date,
        // which makes six rows.
        for (const char *typed : {"1959-08-17", "30.11.1979", "30-11-1979"}) {
            QTest::addRow("C date %s, empty", typed) << K::Date << "C" << QVariant() << typed;
            QTest::addRow("C date %s, holding a date", typed) << K::Date << "C" << day << typed;
        }
        // The text is a date in en_US but not in en_GB, where 17 would have to be a month.
        QTest::newRow("en_GB date of en_US") << K::Date << "en_GB" << day << "12/17/2026";
        QTest::newRow("price, holding one") << K::Currency << "en_US" << QVariant(1234.5) << "cheap";
        QTest::newRow("price, empty") << K::Currency << "en_US" << QVariant() << "cheap";
        QTest::newRow("number, a lone sign") << K::Number << "C" << QVariant(1999) << "-";
    }

    void unreadableTextKeepsTheValue()
    {
        QFETCH(TValueEditorKind, kind);
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        QFETCH(QString, typed);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([previous] { QLocale::setDefault(previous); });
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The window is the parent and deletes the editor, so no unique_ptr is used here.
        TValueEditor *editor = CreateRepositoryEditor(kind, &window);
        auto *next = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The box may show its value differently while it is being edited, so the text to compare
        // with is taken while the other field has the focus.
        next->setFocus(); // what the box shows while another has the focus
        editor->SetValue(value);
        QLineEdit *edit = editor->findChild<QLineEdit *>();
        const QString shown = edit->text();
        QSignalSpy changed(editor, &TValueEditor::ValueChanged);
        edit->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(editor->Value(), value);
        // Neither the unreadable text nor a readable beginning of it may have been reported as a
        // change.
        QVERIFY(changed.isEmpty());
        QTest::keyClick(edit, Qt::Key_Return); // Enter leaves the text to mend
        QCOMPARE(edit->text(), typed);
        // Tab moves on to the second field, and only this leaving brings back the text of the
        // value that was kept.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QCOMPARE(edit->text(), shown);
        QCOMPARE(editor->Value(), value);
    }

    // A box destroyed while it has the focus and a text typed into it (before its window could
    // take the focus elsewhere): the focus leaving it runs none of its handlers, the derived
    // editor being gone by then (a sanitizer build reports the call), and tells of no change.
    void destroyedWhileTypedIn_data()
    {
        QTest::addColumn<TValueEditorKind>("kind");
        QTest::addColumn<QString>("typed");
        using K = TValueEditorKind;
        // The texts are cut off in mid-typing, so the box still holds unfinished input when it is
        // destroyed.
        QTest::newRow("date") << K::Date << "1/12/2";
        QTest::newRow("price") << K::Currency << "77";
        QTest::newRow("track length") << K::TrackLength << "3:2";
        QTest::newRow("number") << K::Number << "12";
        QTest::newRow("text") << K::Text << "abc";
    }

    void destroyedWhileTypedIn()
    {
        QFETCH(TValueEditorKind, kind);
        QFETCH(QString, typed);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        TValueEditor *editor = CreateRepositoryEditor(kind, &window);
        layout->addWidget(editor);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The editor hands the focus on to an input inside it. The check below makes sure that the
        // keys go to such a child.
        editor->setFocus();
        QWidget *input = QApplication::focusWidget();
        QVERIFY(input && editor->isAncestorOf(input));
        QTest::keyClicks(input, typed);
        int changes = 0;
        // Connected after the typing, so the counter sees only what the destruction itself sends
        // out.
        connect(editor, &TValueEditor::ValueChanged, this, [&] { ++changes; });
        // Deleted directly while it has the focus, as the test is about the focus leaving during
        // destruction. The editor removes itself from its parent window, which therefore does not
        // delete it again.
        delete editor;
        QCOMPARE(changes, 0);
    }

    // The calendar opens at the date, or at today when the box is empty, and sets a date
    // only when a day is picked; a read-only box opens none.
    void calendarSetsOnlyAPickedDay()
    {
        const std::unique_ptr<TValueEditor> editor = KindEditor(TValueEditorKind::Date);
        // The cast relies on the Date kind being made as a TNullableDateEdit.
        auto &box = static_cast<TNullableDateEdit &>(*editor);
        QSignalSpy changed(editor.get(), &TValueEditor::ValueChanged);
        box.ShowCalendar();
        QVERIFY(box.Calendar()->isVisible());
        QCOMPARE(box.Calendar()->selectedDate(), QDate::currentDate());
        // The keys go to the table of days inside the calendar widget. The pointer is used again
        // for the second opening, so the box must keep the same calendar.
        auto *days = box.Calendar()->findChild<QAbstractItemView *>();
        // Moving to another day is no choice yet: the box stays empty and nothing is reported.
        QTest::keyClick(days, Qt::Key_Right);
        QVERIFY(editor->IsEmpty());
        QVERIFY(changed.isEmpty());
        // Return picks the day the cursor stands on, one to the right of today, and closes the
        // calendar.
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(editor->Value(), QVariant(QDate::currentDate().addDays(1)));
        QVERIFY(!box.Calendar()->isVisible());

        editor->SetValue(QDate(1969, 9, 26));
        box.ShowCalendar();
        QCOMPARE(box.Calendar()->selectedDate(), QDate(1969, 9, 26));
        // Escape closes the calendar and leaves the date as it was.
        QTest::keyClick(days, Qt::Key_Escape);
        QVERIFY(!box.Calendar()->isVisible());
        QCOMPARE(editor->Value(), QVariant(QDate(1969, 9, 26)));

        box.SetReadOnly(true);
        box.ShowCalendar();
        QVERIFY(!box.Calendar()->isVisible());
    }

    void readOnlyTakesNoTyping()
    {
        const std::unique_ptr<TValueEditor> editor = KindEditor(TValueEditorKind::Number);
        // The value is set before the box becomes read-only, so the typed 9 would show up as a
        // change of the 5.
        editor->SetValue(5);
        editor->SetReadOnly(true);
        QTest::keyClicks(editor->findChild<QLineEdit *>(), "9");
        QCOMPARE(editor->Value(), QVariant(5));
    }

    // NULL shows unchecked and stays NULL until a click, which chooses checked, then toggles;
    // a click never gives NULL back. NULL and false look alike yet are told apart as values.
    void checkBoxClicks()
    {
        const std::unique_ptr<TValueEditor> editor = KindEditor(TValueEditorKind::CheckBox);
        auto *check = static_cast<TNullableCheckBox *>(editor.get());
        check->SetCaption(QStringLiteral("Live"));
        QCOMPARE(check->CheckBox()->text(), QStringLiteral("Live"));
        QCOMPARE(check->CheckBox()->checkState(), Qt::Unchecked);
        QVERIFY(editor->IsEmpty());
        // The first click turns NULL into true, and the next ones switch between false and true
        // without passing through NULL again.
        const QVariant expected[] = {true, false, true};
        for (const QVariant &value : expected) {
            check->CheckBox()->click();
            QCOMPARE(editor->Value(), value);
        }
        QSignalSpy changes(editor.get(), &TValueEditor::ValueChanged);
        editor->Clear();
        QCOMPARE(check->CheckBox()->checkState(), Qt::Unchecked);
        editor->SetValue(false);
        QCOMPARE(editor->Value(), QVariant(false));
        editor->SetValue(0);
        // Two changes are counted: true to NULL by Clear, and NULL to false, although the box
        // looks unchecked both times. Setting 0 is no third one because it reads as the false
        // already held.
        QCOMPARE(changes.size(), 2);
    }

    // Repository items: fixed lists take only their own values.
    void itemValues_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::addColumn<QString>("display");
        const QVariant null;
        QTest::newRow("rating shows its number") << "ImageComboBoxItemRating" << QVariant(7) << QVariant(7) << "7";
        // A 64-bit integer must find the same list entry as a plain 0, and the lowest rating must
        // not be mistaken for no rating.
        QTest::newRow("rating stored as large int") << "ImageComboBoxItemRating" << QVariant(qint64(0)) << QVariant(0)
                                                    << "0";
        // A value outside the list is not kept: the editor becomes empty rather than showing
        // something that cannot be chosen.
        QTest::newRow("rating out of list") << "ImageComboBoxItemRating" << QVariant(11) << null << "";
        // The code is the value and the country's name is only its display.
        QTest::newRow("country") << "ImageComboBoxItemCountries" << QVariant("DE") << QVariant("DE") << "Germany";
        QTest::newRow("country unknown") << "ImageComboBoxItemCountries" << QVariant("XX") << null << "";
        QTest::newRow("spars") << "ComboBoxItemSpars" << QVariant("ADD") << QVariant("ADD") << "ADD";
        QTest::newRow("spars unknown") << "ComboBoxItemSpars" << QVariant("AAA") << null << "";
        QTest::newRow("mask digits") << "MaskItemDecimal" << QVariant("0123") << QVariant("0123") << "0123";
        // A value that breaks the mask is refused as a whole; its leading digits are not kept.
        QTest::newRow("mask refuses letters") << "MaskItemDecimal" << QVariant("12a") << null << "";
        // Lookup items hold the key and show the name from the matching row of the collection.
        QTest::newRow("genre") << "LookupComboBoxItemGenre" << QVariant(3) << QVariant(3) << "Acid Jazz";
        QTest::newRow("channels") << "LookupComboBoxItemChannels" << QVariant(qint64(2)) << QVariant(qint64(2))
                                  << "Stereo";
        QTest::newRow("length") << "TimeItemTrackLength" << QVariant(60 / SecondsPerDay)
                                << QVariant(60 / SecondsPerDay) << "0:01:00";
        QTest::newRow("check box") << "EditRepositoryCheckBoxItem" << QVariant(0) << QVariant(false) << "False";
    }

    void itemValues()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        QFETCH(QString, display);
        const std::unique_ptr<TValueEditor> editor = ItemEditor(item);
        QVERIFY(editor);
        QVERIFY(editor->IsEmpty());
        editor->SetValue(in);
        QCOMPARE(editor->Value(), out);
        QCOMPARE(editor->DisplayText(), display);
        // Setting a null value has to empty each kind of item, whatever it held before.
        editor->SetValue(QVariant());
        QVERIFY(editor->IsEmpty());
        QCOMPARE(editor->DisplayText(), QString());
    }

    void pictureItemsHaveNoValueEditor()
    {
        // Pictures are no single values that could be typed or chosen, so no editor is expected
        // for these items.
        QVERIFY(!ItemEditor(QStringLiteral("ImageItemLarge")));
        QVERIFY(!ItemEditor(QStringLiteral("ImageItemThumb")));
    }

    // Keys down the list choose its rows; Delete chooses none (NULL). Both are reported.
    void lookupChoiceByKeyboard()
    {
        const std::unique_ptr<TValueEditor> editor = ItemEditor(QStringLiteral("LookupComboBoxItemGenre"));
        TClearableComboBox *combo = editor->findChild<TClearableComboBox *>();
        QSignalSpy changed(editor.get(), &TValueEditor::ValueChanged);
        editor->SetValue(1);
        // Down moves from the genre with ID 1 to the next row of the list, which is "Acid" with ID
        // 2.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(editor->Value().toInt(), 2);
        QCOMPARE(editor->DisplayText(), QStringLiteral("Acid"));
        QTest::keyClick(combo, Qt::Key_Delete);
        QVERIFY(editor->IsEmpty());
        // An index of -1 means that no row is chosen, which is how the combo box stands for NULL.
        QCOMPARE(combo->currentIndex(), -1);
        // One signal each for setting the value, the Down key and the Delete key.
        QCOMPARE(changed.count(), 3);
    }

    // A genre added while the editor is open shows at once; a key held before its row
    // exists is shown when the row comes.
    void lookupFollowsItsList()
    {
        TDataModuleMain &module = FCollection->Module;
        const std::unique_ptr<TValueEditor> editor = ItemEditor(QStringLiteral("LookupComboBoxItemGenre"));
        TClearableComboBox *combo = editor->findChild<TClearableComboBox *>();
        const int rowsBefore = combo->count();
        // The ID the next genre is expected to get. The check after the post confirms it, as the
        // rest of the test depends on it.
        const int newId = module.ExecScalarInt(QStringLiteral("SELECT MAX(ID) + 1 FROM Genres"));
        // Unlike the fixed lists above, a lookup keeps a key it has no row for: the value stays
        // and only the display is empty.
        editor->SetValue(newId);
        QCOMPARE(editor->DisplayText(), QString());
        QCOMPARE(editor->Value(), QVariant(newId));

        // The row is added through the data set behind the list, not by plain SQL, so the open
        // editor can learn of it. The genre stays in the shared collection and is there for tests
        // placed after this one.
        module.qGenres.Append();
        module.qGenres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Zydeco Punk"));
        module.qGenres.Post();
        QCOMPARE(module.qGenres.FieldByName(QStringLiteral("ID"))->Value().toInt(), newId);
        QCOMPARE(combo->count(), rowsBefore + 1);
        // The key was set long before, so the name has to appear without another SetValue.
        QCOMPARE(editor->DisplayText(), QStringLiteral("Zydeco Punk"));
    }

    void readOnlyItemAndList()
    {
        const std::unique_ptr<TValueEditor> link = ItemEditor(QStringLiteral("RepositoryHyperLink"));
        // This item is read-only by its own definition; the test never calls SetReadOnly on it.
        QVERIFY(link->findChild<QLineEdit *>()->isReadOnly());

        const std::unique_ptr<TValueEditor> spars = ItemEditor(QStringLiteral("ComboBoxItemSpars"));
        spars->SetValue(QStringLiteral("DDD"));
        spars->SetReadOnly(true);
        TClearableComboBox *combo = spars->findChild<TClearableComboBox *>();
        // Delete would clear the value and Up would choose another row, so both keys are tried
        // against the locked list.
        QTest::keyClick(combo, Qt::Key_Delete);
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(spars->Value(), QVariant(QStringLiteral("DDD")));
    }
};

KRV_TEST_MAIN(TestEditors)
#include "tst_editors.moc"
