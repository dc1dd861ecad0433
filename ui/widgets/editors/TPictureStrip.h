#pragma once
// The other pictures of a release side by side, one picture editor per row of a data
// source; the row of the picture last clicked or changed is the data set's current row
// (the one Remove deletes). Rows added, removed or re-read add or drop editors at the end
// and give every editor its row's picture.

#include <QScrollArea>

#include <vector>

class QHBoxLayout;
class QLabel;
class TDataSetModel;
class TPictureEdit;

class TPictureStrip : public QScrollArea
{
    Q_OBJECT
public:
    TPictureStrip(TDataSetModel *Source, const QString &FieldName, QWidget *Parent = nullptr);

    int PictureCount() const { return int(FEditors.size()); }
    TPictureEdit *PictureAt(int Row) const { return FEditors.at(size_t(Row)); }
    void SetPictureSize(const QSize &Size);
    // The caption in the row header left of the pictures, which stays while they scroll.
    void SetRowCaption(const QString &Caption);
    QString RowCaption() const;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void Rebuild();
    void AddEditor();
    void RemoveLastEditor();
    void ShowCurrent();
    void PictureChanged(int Row);
    void MakeCurrent(int Row);

    TDataSetModel *FSource;
    QLabel *FRowCaption;
    QWidget *FContent;
    QHBoxLayout *FContentLayout;
    QString FFieldName;
    QSize FPictureSize{200, 200};
    std::vector<TPictureEdit *> FEditors;
    bool FShowing = false;
};
