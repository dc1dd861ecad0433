#pragma once
// Helpers of the window tests: answering the next modal dialog or the message boxes of a step,
// showing the page of a box, selecting records of a grid view by a field's values and counting
// a widget's paints. Header-only, since the windows live above the core that the support
// library links.

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "core/db/TDataSet.h"
#include "core/windows/uDialogsBox.h"
#include "support/TWhenModal.h"
#include "ui/widgets/grid/TGridView.h"

namespace {

// Selects the records of View whose NameField is one of Names.
inline void SelectRecords(TGridView &View, const QString &NameField, const QStringList &Names)
{
    TDataSet &dataSet = *View.DataSet();
    dataSet.FetchAll();
    const int field = dataSet.FieldByName(NameField)->Index();
    QList<QPersistentModelIndex> indexes;
    for (int record = 0; record < dataSet.RowCount(); ++record) {
        if (Names.contains(dataSet.RowValue(record, field).toString())) {
            QVERIFY(View.FocusRecord(record));
            indexes << View.ItemView()->currentIndex();
        }
    }
    QCOMPARE(indexes.size(), Names.size());
    View.ClearSelection();
    for (const QPersistentModelIndex &index : indexes)
        View.ItemView()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(View.SelectedRecords().size(), Names.size());
}

// Shows the tab pages of Window that hold Widget.
inline void ShowPageOf(QWidget &Window, const QWidget *Widget)
{
    for (QTabWidget *tabs : Window.findChildren<QTabWidget *>())
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(Widget))
                tabs->setCurrentIndex(page);
}

// Runs Run with the program's own message boxes, which take the focus from the window, answering
// each with a click on Cancel; the window gets the focus back as a window manager gives it. The
// number of boxes answered.
inline int AnsweringCancel(const std::function<void()> &Run)
{
    QWidget *window = QApplication::activeWindow();
    const TMessageDlgHandler before = SetMessageDlgHandler(ShowMessageBox);
    const auto restore = qScopeGuard([&] { SetMessageDlgHandler(before); });
    int answered = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        if (QTest::qWaitForWindowActive(box)) {
            ++answered;
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        }
        poll.start();
    });
    poll.start();
    Run();
    if (window && window->isVisible()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the window did not get the focus back");
    }
    return answered;
}

// Runs Open, which opens a pop-up menu, and picks Entry from that menu with the mouse, as the
// user does; a menu without that entry enabled is closed. Whether it was picked.
inline bool PickFromMenu(const std::function<void()> &Open, const QString &Entry)
{
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == Entry && action->isEnabled()) {
                picked = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    });
    Open();
    return picked;
}

// Counts the paints of a widget while it lives.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget &Widget) { Widget.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

} // namespace
