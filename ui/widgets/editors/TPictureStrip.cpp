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
    : QScrollArea(Parent), FSource(Source), FRowCaption(new QLabel(this)), FFieldName(FieldName)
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
    Rebuild();
}

void TPictureStrip::SetPictureSize(const QSize &Size)
{
    FPictureSize = Size;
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
    FRowCaption->setGeometry(shown.left() - RowHeaderWidth, shown.top(), RowHeaderWidth, shown.height());
}

void TPictureStrip::Rebuild()
{
    if (FShowing)
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    TDataSet *dataSet = FSource->DataSet();
    if (FSource->canFetchMore(QModelIndex()))
        dataSet->FetchAll();
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setAlignment(Qt::AlignLeft);
    FEditors.clear();
    const int column = FSource->ColumnOf(FFieldName);
    for (int row = 0; row < FSource->rowCount() && column >= 0; ++row) {
        auto *editor = new TPictureEdit(content);
        editor->setFixedSize(FPictureSize);
        editor->SetValue(FSource->data(FSource->index(row, column), TDataSetModel::RawValueRole));
        connect(editor, &TPictureEdit::ValueChanged, this, [this, row] { PictureChanged(row); });
        connect(editor, &TPictureEdit::Clicked, this, [this, row] { MakeCurrent(row); });
        layout->addWidget(editor);
        FEditors.push_back(editor);
    }
    layout->addStretch();
    setWidget(content); // deletes the former editors
    ShowCurrent();
}

void TPictureStrip::ShowCurrent()
{
    const int current = FSource->DataSet()->RecNo();
    for (int row = 0; row < PictureCount(); ++row)
        FEditors[size_t(row)]->SetHighlighted(row == current);
}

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
        if (dataSet.RecNo() != Row)
            dataSet.GotoRow(Row);
        TDataModuleMain::EditIfBrowsing(dataSet);
        dataSet.FieldByName(FFieldName)->SetValue(PictureAt(Row)->Value());
    });
}
