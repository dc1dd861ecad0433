#pragma once
// The seven ID/name dictionaries, one table each, names edited in place; rows the user added
// are bold. Everything edited while it is open is one transaction level of its own: OK
// commits it, Cancel (also Esc and the close box) rolls it back. Once gone, the dictionaries
// are read again, so lookups show the stored names.

#include <array>
#include <memory>

#include <QDialog>

class QAction;
class QPushButton;
class QTabWidget;
class TGridDisplayModel;
class TGridTableView;
class TTransactionLevel;

enum TDictionaryLevel : int {
    dlMediaTypes = 0,
    dlStatuses,
    dlGenres,
    dlLocations,
    dlConditions,
    dlChannels,
    dlInstruments,
    DictionaryLevelCount
};

class TDictionaryForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDictionaryForm(QWidget *Owner);
    ~TDictionaryForm() override;

    QTabWidget *Grid;
    std::array<TGridTableView *, DictionaryLevelCount> Views{};
    QAction *actAdd;
    QAction *actRemove;
    QPushButton *btnAdd;
    QPushButton *btnRemove;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void SetActiveLevel(TDictionaryLevel Level);
    // True: only the active dictionary, without tabs.
    void SetSingleDictionary(bool Single);
    TGridTableView *ActiveView() const;
    // Reads the seven dictionaries again, then the lookups built from them.
    static void ReloadDictionaries();

    void ApplyLanguage();
    void actAddExecute();
    void actRemoveExecute();
    void actRemoveUpdate();
    void btnOKClick();
    void reject() override;

private:
    void FormCreate();
    void CreateView(TDictionaryLevel Level);
    void GridActiveTabChanged();

    std::array<TGridDisplayModel *, DictionaryLevelCount> FDisplays{};
    std::unique_ptr<TTransactionLevel> FTransaction;
};
