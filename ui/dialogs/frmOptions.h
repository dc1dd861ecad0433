#pragma once
// The options dialog: user-interface settings, automatic update of the service definitions,
// the Internet connection with a connection test, the default values of new releases, and
// a reset of everything to the defaults. Language and theme changes are previewed on the
// main window through posted messages; the main window undoes them after Cancel.

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TGridDisplayModel;

class TOptionsForm : public QDialog
{
public:
    explicit TOptionsForm(QWidget *Owner = nullptr);

    // The add-music window's use: the connection page alone, without tabs, no reset.
    void ShowConnectionOnly();

    QTabWidget *LayoutControlGroup = nullptr;
    QWidget *tsGeneral = nullptr;
    QWidget *tsAutoUpdater = nullptr;
    QWidget *tsConnection = nullptr;
    QWidget *tsDefaultValues = nullptr;

    QLabel *lLang = nullptr;
    QComboBox *cbLang = nullptr;
    QLabel *lCurrency = nullptr;
    QComboBox *cbCurrency = nullptr;
    QLabel *lTheme = nullptr;
    QComboBox *cbTheme = nullptr;
    QLabel *lColorSchemeAccent = nullptr;
    QComboBox *cbColorSchemeAccent = nullptr;
    QLabel *lThumbSize = nullptr;
    QSpinBox *edtTSWidth = nullptr;
    QSpinBox *edtTSHeight = nullptr;
    QCheckBox *cbNonClientDrawing = nullptr;

    QCheckBox *chbAutoUpdateSiteList = nullptr;
    QLabel *lUpdateInterval = nullptr;
    QComboBox *cbUpdateInterval = nullptr;
    QPushButton *btUpdate = nullptr;

    QRadioButton *rbDirect = nullptr;
    QRadioButton *rbAutoDetect = nullptr;
    QRadioButton *rbUseProxy = nullptr;
    QLabel *lHost = nullptr;
    QLineEdit *edtHost = nullptr;
    QLabel *lPort = nullptr;
    QLineEdit *edtPort = nullptr;
    QCheckBox *cbAuth = nullptr;
    QLabel *lUsername = nullptr;
    QLineEdit *edtUser = nullptr;
    QLabel *lPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnTest = nullptr;

    QTableView *vgDefaultValues = nullptr;

    QPushButton *btnResetToDefaults = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // Cancel, Escape and the close box: the default values keep what is stored.
    void reject() override;

private:
    void CreateControls();
    QWidget *CreateGeneralPage();
    QWidget *CreateAutoUpdaterPage();
    QWidget *CreateConnectionPage();
    QWidget *CreateDefaultValuesPage();
    void FormCreate();
    // Shows the default-values fields in their order and hides the others (the key).
    void ArrangeDefaultValueRows();
    void ApplyLanguage();
    void btnOKClick();
    void btnResetToDefaultsClick();
    void btnTestClick();
    void btUpdateClick();
    void cbLangPropertiesChange();
    void cbThemePropertiesEditValueChanged();
    void chbAutoUpdateSiteListClick();
    void rbDirectClick();
    quint8 CheckedInetAccess() const;
    // False, after a message, when the port box holds no port (0 to 65535).
    bool ReadPort(int &Port);
    void StoreProxyCredentials();

    TGridDisplayModel *FDefaultValuesDisplay = nullptr;
    bool FFilling = false;
};

// The currency symbols the dialog offers; trailing blanks belong to the symbol.
extern const QStringList CurrencySymbols;
// The default-values rows: field of DefaultValues and editor item (empty: a plain kind).
struct TDefaultValueRow
{
    const char *Field;
    const char *RepositoryItem;
};
extern const QList<TDefaultValueRow> DefaultValueRows;
