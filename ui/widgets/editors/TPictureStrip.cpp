/*
 * Keeps one picture editor for each row of the source, with the editor's index equal to its row
 * number. Changes in the model run through Rebuild, which matches the number of editors to the
 * rows and hands each its picture. In the other direction, a picture changed in an editor goes
 * through PictureChanged into the field of its row. FShowing is shared by both paths and stops
 * either from setting off the other or itself. The highlight is apart from this: it follows the
 * data set's current row through ShowCurrent.
 */
#include "ui/widgets/editors/TPictureStrip.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/dmMain.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TPictureEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>

namespace {

constexpr int RowHeaderWidth = 70;

} // namespace

TPictureStrip::TPictureStrip(TDataSetModel *Source, const QString &FieldName, QWidget *Parent)
    : QScrollArea(Parent), FSource(Source), FRowCaption(new QLabel(this)), FContent(new QWidget),
      FContentLayout(new QHBoxLayout(FContent)), FFieldName(FieldName)
{
    FRowCaption->setObjectName(QStringLiteral("RowCaption"));
    FRowCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FRowCaption->setIndent(4);
    setViewportMargins(RowHeaderWidth, 0, 0, 0);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto rebuild = [this] { Rebuild(); };
    connect(Source, &QAbstractItemModel::modelReset, this, rebuild);
    connect(Source, &QAbstractItemModel::rowsInserted, this, rebuild);
    connect(Source, &QAbstractItemModel::rowsRemoved, this, rebuild);
    connect(Source, &QAbstractItemModel::dataChanged, this, rebuild);
    connect(Source, &TDataSetModel::CurrentRowChanged, this, [this] { ShowCurrent(); });
    FContentLayout->setAlignment(Qt::AlignLeft);
    FContentLayout->addStretch();
    setWidget(FContent);
    // Rows already in the source sent their signals before the connections above were made, so
    // they are picked up here.
    Rebuild();
}

void TPictureStrip::SetPictureSize(const QSize &Size)
{
    FPictureSize = Size;
    // Editors added later take their size from FPictureSize in AddEditor.
    for (TPictureEdit *each : FEditors)
        each->setFixedSize(Size);
}

void TPictureStrip::SetRowCaption(const QString &Caption)
{
    FRowCaption->setText(Caption);
}

QString TPictureStrip::RowCaption() const
{
    return FRowCaption->text();
}

void TPictureStrip::resizeEvent(QResizeEvent *Event)
{
    QScrollArea::resizeEvent(Event);
    const QRect shown = viewport()->geometry();
    // The caption lies in the margin that setViewportMargins keeps free, and is a child of the
    // scroll area rather than of its content, so it must be moved along with the viewport here.
    FRowCaption->setGeometry(shown.left() - RowHeaderWidth, shown.top(), RowHeaderWidth, shown.height());
}

void TPictureStrip::Rebuild()
{
    if (FShowing)
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    // Fetching may insert rows and so signal Rebuild again; FShowing is already set, and that
    // inner call returns at once.
    if (FSource->canFetchMore(QModelIndex()))
        FSource->DataSet()->FetchAll();
    const int column = FSource->ColumnOf(FFieldName);
    // Without the field in the source there are no rows to show, and the loops below remove all
    // editors.
    const int rows = column >= 0 ? FSource->rowCount() : 0;
    // The editors stay and only change their pictures: the one clicked or loaded into may
    // be inside its own event handler when the rows change under it.
    while (PictureCount() < rows)
        AddEditor();
    while (PictureCount() > rows)
        RemoveLastEditor();
    for (int row = 0; row < rows; ++row)
        FEditors[size_t(row)]->SetValue(FSource->data(FSource->index(row, column), TDataSetModel::RawValueRole));
    ShowCurrent();
}

void TPictureStrip::AddEditor()
{
    // The handlers below keep this number for the editor's whole life. That holds only because
    // editors are added and removed at the end; taking one out of the middle would make later ones
    // write to the wrong row. In the layout, the fourth editor goes in at index 3, ahead of the
    // stretch.
    const int row = PictureCount();
    auto *editor = new TPictureEdit(FContent);
    editor->setFixedSize(FPictureSize);
    connect(editor, &TPictureEdit::ValueChanged, this, [this, row] { PictureChanged(row); });
    connect(editor, &TPictureEdit::Clicked, this, [this, row] { MakeCurrent(row); });
    FContentLayout->insertWidget(row, editor);
    FEditors.push_back(editor);
}

void TPictureStrip::RemoveLastEditor()
{
    TPictureEdit *editor = FEditors.back();
    FEditors.pop_back();
    editor->disconnect(this);
    editor->hide();
    FContentLayout->removeWidget(editor);
    editor->deleteLater(); // it may still be handling the event that removed its row
}

void TPictureStrip::ShowCurrent()
{
    const int current = FSource->DataSet()->RecNo();
    for (int row = 0; row < PictureCount(); ++row)
        FEditors[size_t(row)]->SetHighlighted(row == current);
}

// Paints nothing itself: the highlight moves when the model reports its new current row.
void TPictureStrip::MakeCurrent(int Row)
{
    GuardHandler(this, [&] { FSource->DataSet()->GotoRow(Row); });
}

void TPictureStrip::PictureChanged(int Row)
{
    if (FShowing)
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    GuardHandler(this, [&] {
        TDataSet &dataSet = *FSource->DataSet();
        // The field is written in the current row, so the changed picture's row has to be current
        // before editing begins.
        if (dataSet.RecNo() != Row)
            dataSet.GotoRow(Row);
        TDataModuleMain::EditIfBrowsing(dataSet);
        dataSet.FieldByName(FFieldName)->SetValue(PictureAt(Row)->Value());
    });
}
