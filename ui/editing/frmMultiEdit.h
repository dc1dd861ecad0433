#pragma once
// The multi-edit dialog: which field of the selected releases (or tracks) to set, and to
// what value. The value editor fits the chosen field and is made anew whenever the choice
// changes. The caller writes the value (TKRVMainForm::actMultiEditExecute).

#include <QDialog>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TDataSet;
class TField;
class TValueEditor;

class TMultiEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMultiEditForm(QWidget *Owner);

    // Set by the caller before showing: track fields (qTracksAll) instead of release
    // fields (qReleasesMain).
    bool FEditTracks = false;
    // The value editor now shown in lValue; none while no entry is chosen.
    TValueEditor *FValueEditor = nullptr;

    QGroupBox *gbMain;
    QLabel *lField;
    QComboBox *cbField;
    QLabel *lValue;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void ApplyLanguage();
    // The 29 release fields or the 14 track fields, by their labels, in fixed order.
    void FillReleaseFields();
    void FillTrackFields();
    void CreateReleaseValueEditor();
    void CreateTrackValueEditor();
    // The data set the entries belong to, and the chosen entry's field; nullptr when no
    // entry is chosen or the data set lacks the field.
    TDataSet &EditedDataSet() const;
    TField *ChosenField() const;

    // OK or Enter: closes only while the value editor reads its text; otherwise says which
    // text it cannot read and leaves it to be mended.
    void accept() override;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void FormCreate();
    void FormShow();
    void cbFieldPropertiesChange();
    void PlaceValueEditor(TValueEditor *Editor);

    QFormLayout *FFields;
};
