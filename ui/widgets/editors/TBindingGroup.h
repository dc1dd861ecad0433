#pragma once
// Value editors bound to fields of one data source: they show the current row's values, and
// a change the user makes puts the data set into edit state and assigns the field, and the
// box typed in keeps its text meanwhile: what is stored is what was typed. A change taken
// back (an unreadable text showing the stored value again) that leaves the row as stored
// ends the edit state it began, so nothing is left to save. Rebind
// switches every editor of the group to another data source at run time (a track editor
// serves the tracks of a release and those of the whole collection).

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;
class TDataSet;
class TDataSetModel;
class TValueEditor;

class TBindingGroup : public QObject
{
    Q_OBJECT
public:
    // Owner shows the errors of a refused change (a value out of the field's range...).
    explicit TBindingGroup(QWidget *Owner, TDataSetModel *Source = nullptr);

    void Bind(TValueEditor *Editor, const QString &FieldName);
    void Rebind(TDataSetModel *Source);
    TDataSetModel *Source() const { return FSource; }
    TDataSet *DataSet() const;
    // Shows the current row's values again (editors of missing fields show empty), save in
    // the editor whose change is being stored.
    void ShowValues();

private:
    struct TBinding
    {
        QPointer<TValueEditor> Editor;
        QString FieldName;
    };
    void Connect();
    void ShowValue(const TBinding &Binding);
    void EditorChanged(const TBinding &Binding);
    void Store(const TBinding &Binding);
    // Cancels the edit state a change of the group began once the row is back as stored.
    void CancelIfAsStored(TDataSet &DataSet);

    QWidget *FOwner;
    TDataSetModel *FSource = nullptr;
    std::vector<TBinding> FBindings;
    std::vector<QMetaObject::Connection> FConnections;
    bool FShowing = false;
    // The editor whose change is being stored: no notice of the data set rewrites it.
    const TValueEditor *FStoring = nullptr;
    // The edit state now going on was begun by a change of the group.
    bool FBeganEdit = false;
};
