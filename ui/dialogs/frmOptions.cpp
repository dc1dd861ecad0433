/*
 * Lets the user edit the program's settings on four tabs: interface, automatic updates, connection
 * and default field values. FormCreate loads the controls from global variables, the registry and
 * the DefaultValues dataset, and btnOKClick writes them back after checking the port. Language and
 * theme choices act at once through messages to the main form, while FFilling keeps those handlers
 * quiet during loading. Edits to the default values stay pending in the dataset until OK posts
 * them or reject cancels them. A reset clears the stored settings and then runs FormCreate again.
 */
#include "ui/dialogs/frmOptions.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uImageUtils.h"
#include "core/uMessages.h"
#include "core/uRegistry.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uDownloader.h"
#include "lookup/updater/uUpdateSettings.h"
#include "ui/lookup/frmServiceUpdater.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/uHandlerGuard.h"
#include "ui/uThemes.h"
#include "ui/widgets/editors/TRepositoryItemDelegate.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTransposeProxyModel>
#include <QVBoxLayout>

#include <algorithm>

// Suggestions for an editable box, so the stored symbol need not be one of them. The empty first
// entry means no symbol. The trailing blank in some entries belongs to the symbol and is stored
// untrimmed.
const QStringList CurrencySymbols = {
    QString(), QStringLiteral("$"), QStringLiteral("€"), QStringLiteral("£"), QStringLiteral("¥"),
    QStringLiteral("zł "), QStringLiteral("Kč "), QStringLiteral("p"), QStringLiteral("R$"), QStringLiteral("kr "),
    QStringLiteral("Ft "), QStringLiteral("₨ "), QStringLiteral("грн "), QStringLiteral("руб "),
    QStringLiteral("CHF "), QStringLiteral("₤")};

// The order here is the order of the lines on the page. The second string names the editor for the
// field; an empty one leaves the field without a SetFieldEditor call. It must not be null, as its
// first character is read.
const QList<TDefaultValueRow> DefaultValueRows = {
    {"Channel", "LookupComboBoxItemChannels"}, {"Condition", "LookupComboBoxItemCondtion"},
    {"Genre", "LookupComboBoxItemGenre"},      {"Location", "LookupComboBoxItemLocations"},
    {"MediaTypes", "LookupComboBoxItemMediaType"}, {"Status", "LookupComboBoxItemStatus"},
    {"Quantity", ""},                          {"Rating", "ImageComboBoxItemRating"},
    {"Country", "ImageComboBoxItemCountries"}, {"Owner", "LookupComboBoxItemFriends"},
    {"Spars", "ComboBoxItemSpars"},            {"Currency", ""},
    {"PurchaseStore", ""},                     {"IsLive", ""},
    {"IsRare", ""},                            {"BPM", ""}};

namespace {

constexpr int MinThumbBound = 16;
constexpr int MaxThumbBound = 4096;

// The spin box clamps whatever it is given: a stored width of 10 shows as 16, and OK then stores
// 16.
QSpinBox *MakeThumbBound(QWidget *Parent)
{
    auto *box = new QSpinBox(Parent);
    box->setRange(MinThumbBound, MaxThumbBound);
    return box;
}

QString T(const char *Key)
{
    return Translate(QLatin1String(Key));
}

} // namespace

// The texts set by FormCreate determine how much room the tabs need, so the size is worked out
// after it.
TOptionsForm::TOptionsForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("OptionsForm"));
    CreateControls();
    GuardHandler(this, [this] { FormCreate(); });
    // Grown where the four rotated tabs with their texts need more height.
    resize(QSize(608, 373).expandedTo(minimumSizeHint()));
}

void TOptionsForm::CreateControls()
{
    setMinimumSize(459, 273);
    auto *layout = new QVBoxLayout(this);
    LayoutControlGroup = new QTabWidget(this);
    LayoutControlGroup->setTabPosition(QTabWidget::West);
    // Without scroll buttons the bar has to show all tabs, so their texts count towards the
    // dialog's minimum height.
    LayoutControlGroup->setUsesScrollButtons(false);
    tsGeneral = CreateGeneralPage();
    tsAutoUpdater = CreateAutoUpdaterPage();
    tsConnection = CreateConnectionPage();
    tsDefaultValues = CreateDefaultValuesPage();
    // The order fixes the tab indexes 0 to 3 that ApplyLanguage uses to set the captions; change
    // both together.
    for (QWidget *page : {tsGeneral, tsAutoUpdater, tsConnection, tsDefaultValues})
        LayoutControlGroup->addTab(page, QString());
    layout->addWidget(LayoutControlGroup, 1);

    auto *buttons = new QHBoxLayout;
    btnResetToDefaults = new QPushButton(QStringLiteral("Reset to defaults"), this);
    btnOK = new QPushButton(this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    buttons->addWidget(btnResetToDefaults);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    // Goes to the override below, which also drops pending edits of the default values.
    connect(btnCancel, &QPushButton::clicked, this, &TOptionsForm::reject);
    connect(btnResetToDefaults, &QPushButton::clicked, this, Guarded(this, [this] { btnResetToDefaultsClick(); }));
}

// Builds the interface page. The theme and accent boxes are filled in the order of their tables,
// so a box index is also the index kept in ThemeIndex and ColorSchemeAccentIndex.
QWidget *TOptionsForm::CreateGeneralPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    lLang = new QLabel(page);
    cbLang = new QComboBox(page);
    lCurrency = new QLabel(page);
    cbCurrency = new QComboBox(page);
    cbCurrency->setEditable(true);
    cbCurrency->addItems(CurrencySymbols);
    lTheme = new QLabel(page);
    cbTheme = new QComboBox(page);
    for (const TRibbonTheme &theme : RibbonThemes)
        cbTheme->addItem(QString::fromUtf8(theme.Caption));
    lColorSchemeAccent = new QLabel(QStringLiteral("Color scheme accent"), page);
    cbColorSchemeAccent = new QComboBox(page);
    for (const char *accent : RibbonAccentCaptions)
        cbColorSchemeAccent->addItem(QString::fromUtf8(accent));
    lThumbSize = new QLabel(page);
    edtTSWidth = MakeThumbBound(page);
    edtTSHeight = MakeThumbBound(page);
    cbNonClientDrawing = new QCheckBox(page);

    grid->addWidget(lLang, 0, 0);
    grid->addWidget(cbLang, 0, 1, 1, 3);
    grid->addWidget(lCurrency, 1, 0);
    grid->addWidget(cbCurrency, 1, 1, 1, 3);
    grid->addWidget(lTheme, 2, 0);
    grid->addWidget(cbTheme, 2, 1, 1, 3);
    grid->addWidget(lColorSchemeAccent, 3, 0);
    grid->addWidget(cbColorSchemeAccent, 3, 1, 1, 3);
    grid->addWidget(lThumbSize, 4, 0);
    grid->addWidget(edtTSWidth, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), page), 4, 2);
    grid->addWidget(edtTSHeight, 4, 3);
    grid->addWidget(cbNonClientDrawing, 5, 0, 1, 4);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Connected only after the theme and accent boxes have their items, because the first item
    // added to an empty box moves its index from -1 to 0 and emits this signal.
    connect(cbLang, &QComboBox::currentIndexChanged, this, Guarded(this, [this] { cbLangPropertiesChange(); }));
    for (QComboBox *box : {cbTheme, cbColorSchemeAccent})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { cbThemePropertiesEditValueChanged(); });
    return page;
}

QWidget *TOptionsForm::CreateAutoUpdaterPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    chbAutoUpdateSiteList = new QCheckBox(page);
    lUpdateInterval = new QLabel(page);
    cbUpdateInterval = new QComboBox(page);
    // The position in this list is what the registry stores, so Weekly is 2. ApplyLanguage
    // replaces the texts by index; reordering them would change the meaning of saved values.
    cbUpdateInterval->addItems({QStringLiteral("Application starts"), QStringLiteral("3 days"),
                                QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    btUpdate = new QPushButton(page);
    btUpdate->setToolTip(QStringLiteral("Update supported site list now"));
    grid->addWidget(chbAutoUpdateSiteList, 0, 0, 1, 2);
    grid->addWidget(lUpdateInterval, 1, 0);
    grid->addWidget(cbUpdateInterval, 1, 1);
    grid->addWidget(btUpdate, 2, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    connect(chbAutoUpdateSiteList, &QCheckBox::toggled, this, [this] { chbAutoUpdateSiteListClick(); });
    connect(btUpdate, &QPushButton::clicked, this, Guarded(this, [this] { btUpdateClick(); }));
    return page;
}

// Builds the proxy page. The three radio buttons share one parent and so exclude each other;
// cbAuth is a check box and stays independent of them.
QWidget *TOptionsForm::CreateConnectionPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    rbDirect = new QRadioButton(page);
    rbAutoDetect = new QRadioButton(page);
    rbUseProxy = new QRadioButton(page);
    // Gives the group a checked button from the start. It stays the choice if InetAccess holds a
    // value other than 0, 1 or 2 on the first fill.
    rbAutoDetect->setChecked(true);
    lHost = new QLabel(QStringLiteral("HTTP proxy"), page);
    edtHost = new QLineEdit(page);
    lPort = new QLabel(page);
    edtPort = new QLineEdit(page);
    edtPort->setMaximumWidth(80);
    cbAuth = new QCheckBox(page);
    lUsername = new QLabel(page);
    edtUser = new QLineEdit(page);
    lPassword = new QLabel(page);
    edtPassword = new QLineEdit(page);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnTest = new QPushButton(page);

    grid->addWidget(rbDirect, 0, 0, 1, 4);
    grid->addWidget(rbAutoDetect, 1, 0, 1, 4);
    grid->addWidget(rbUseProxy, 2, 0, 1, 4);
    grid->addWidget(lHost, 3, 0);
    grid->addWidget(edtHost, 3, 1);
    grid->addWidget(lPort, 3, 2);
    grid->addWidget(edtPort, 3, 3);
    grid->addWidget(cbAuth, 4, 0, 1, 4);
    grid->addWidget(lUsername, 5, 0);
    grid->addWidget(edtUser, 5, 1, 1, 3);
    grid->addWidget(lPassword, 6, 0);
    grid->addWidget(edtPassword, 6, 1, 1, 3);
    grid->addWidget(btnTest, 7, 0, 1, 4, Qt::AlignLeft);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);

    // Switching between radio buttons emits toggled twice, once for the old button and once for
    // the new. The handler works only from the current state, so the second run does no harm.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{rbDirect, rbAutoDetect, rbUseProxy, cbAuth})
        connect(button, &QAbstractButton::toggled, this, [this] { rbDirectClick(); });
    connect(btnTest, &QPushButton::clicked, this, Guarded(this, [this] { btnTestClick(); }));
    return page;
}

// Shows a single record with its fields as lines. The display model has fields as columns, and the
// transposing proxy turns them into rows.
QWidget *TOptionsForm::CreateDefaultValuesPage()
{
    vgDefaultValues = new QTableView(this);
    vgDefaultValues->horizontalHeader()->hide();
    vgDefaultValues->horizontalHeader()->setStretchLastSection(true);
    vgDefaultValues->verticalHeader()->setFixedWidth(147);
    vgDefaultValues->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vgDefaultValues->setEditTriggers(QAbstractItemView::AllEditTriggers);
    vgDefaultValues->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without a data module the table stays without a display model, and FDefaultValuesDisplay is
    // not set here. ArrangeDefaultValueRows relies on both, so it is neither called nor connected
    // in that case.
    if (!DataModuleMain)
        return vgDefaultValues;
    // The one row of DefaultValues shown as a vertical grid: a field a line.
    FDefaultValuesDisplay = new TGridDisplayModel(&DataModuleMain->dsDefaultValues, this);
    for (const TDefaultValueRow &row : DefaultValueRows)
        if (*row.RepositoryItem)
            FDefaultValuesDisplay->SetFieldEditor(QString::fromLatin1(row.Field), QString::fromLatin1(row.RepositoryItem));
    for (const char *spin : {"Quantity", "BPM"})
        FDefaultValuesDisplay->SetLeftAligned(QLatin1String(spin));
    auto *vertical = new QTransposeProxyModel(this);
    vertical->setSourceModel(FDefaultValuesDisplay);
    vgDefaultValues->setModel(vertical);
    vgDefaultValues->setItemDelegate(new TRepositoryItemDelegate(*FDefaultValuesDisplay, vgDefaultValues));
    ArrangeDefaultValueRows();
    // A reset or a layout change can bring back hidden rows and the dataset's own order, so the
    // arrangement is applied again after each.
    connect(vertical, &QAbstractItemModel::modelReset, this, [this] { ArrangeDefaultValueRows(); });
    connect(vertical, &QAbstractItemModel::layoutChanged, this, [this] { ArrangeDefaultValueRows(); });
    return vgDefaultValues;
}

// Hides all rows first and then shows the listed ones, so dataset fields missing from
// DefaultValueRows stay out of sight.
void TOptionsForm::ArrangeDefaultValueRows()
{
    QHeaderView *header = vgDefaultValues->verticalHeader();
    const int rows = vgDefaultValues->model()->rowCount();
    for (int row = 0; row < rows; ++row)
        vgDefaultValues->setRowHidden(row, true);
    for (int position = 0; position < DefaultValueRows.size(); ++position) {
        const int row = FDefaultValuesDisplay->ColumnOf(QString::fromLatin1(DefaultValueRows.at(position).Field));
        // A listed field that the dataset lacks is skipped.
        if (row < 0)
            continue;
        vgDefaultValues->setRowHidden(row, false);
        // Rows are addressed by their logical number, but moveSection wants visual positions. Each
        // move shifts other sections: taking one from 5 to 0 pushes those at 0 to 4 down by one.
        // The visual index therefore has to be looked up anew every time.
        header->moveSection(header->visualIndex(row), position);
    }
}

// Narrows the dialog to the proxy page. The reset is disabled because it concerns all pages and
// its FormCreate call would switch to the General page, with no tab bar to return by. OK still
// stores the values of the hidden pages.
void TOptionsForm::ShowConnectionOnly()
{
    LayoutControlGroup->setCurrentWidget(tsConnection);
    LayoutControlGroup->tabBar()->hide();
    btnResetToDefaults->setEnabled(false);
}

// Loads all pages from the stored state. It runs at construction and again after a reset, so it
// must cope with controls that are already filled.
void TOptionsForm::FormCreate()
{
    // While this is set, the language and theme handlers return at once, so loading does not
    // reload the language or send messages to the main form.
    FFilling = true;
    ApplyLanguage();
    LayoutControlGroup->setCurrentWidget(tsGeneral);

    // Blocks until the end of the method, since clear and the first addItem would each change the
    // current index.
    const QSignalBlocker blockLanguages(cbLang);
    cbLang->clear();
    for (const TLanguagesListItem &language : GetLanguagesList(QString())) {
        const QImage flag = LoadBitmapResource(QStringLiteral("FLAG") + language.Key.toUpper());
        cbLang->addItem(flag.isNull() ? QIcon() : QIcon(QPixmap::fromImage(flag)), language.Value, language.Key);
    }
    // An unknown language gives -1 from findData and leaves the box without a selection.
    cbLang->setCurrentIndex(cbLang->findData(GetCurrentLanguage()));

    {
        const QSignalBlocker blockTheme(cbTheme);
        const QSignalBlocker blockAccent(cbColorSchemeAccent);
        cbTheme->setCurrentIndex(ThemeIndex);
        cbColorSchemeAccent->setCurrentIndex(ColorSchemeAccentIndex);
    }
    edtTSWidth->setValue(LargeWidth);
    edtTSHeight->setValue(LargeHeight);
    cbNonClientDrawing->setChecked(NonClientDrawing);

    // The codes are 0 for automatic detection, 1 for direct and 2 for a proxy; CheckedInetAccess
    // is the reverse and must be kept in step.
    if (InetAccess == 0)
        rbAutoDetect->setChecked(true);
    else if (InetAccess == 1)
        rbDirect->setChecked(true);
    else if (InetAccess == 2)
        rbUseProxy->setChecked(true);
    edtHost->setText(ProxyHost);
    edtPort->setText(QString::number(ProxyPort));
    edtUser->setText(ProxyUsername);
    edtPassword->setText(ProxyPassword);
    // No flag is stored for authentication: a user name kept together with the proxy mode stands
    // for it.
    cbAuth->setChecked(rbUseProxy->isChecked() && !ProxyUsername.isEmpty());
    // Called directly because setChecked emits toggled only on a change; if the buttons already
    // had these states, the fields would not be updated.
    rbDirectClick();

    // Sets the text rather than an index, so a symbol that is not in the list is shown as well.
    cbCurrency->setEditText(CurrencySymbol);

    chbAutoUpdateSiteList->setChecked(RegistryReadBool(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue, true));
    // Keeps a stray registry value within the list: 7 becomes 3 and -2 becomes 0.
    cbUpdateInterval->setCurrentIndex(std::clamp(
        RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, 0), 0, cbUpdateInterval->count() - 1));
    chbAutoUpdateSiteListClick();
    // Drops an edit still pending in the dataset, so the page starts from the stored record.
    if (DataModuleMain)
        TDataModuleMain::CancelIfEditing(DataModuleMain->qDefaultValues);
    tsDefaultValues->setEnabled(DataModuleMain && DataModuleMain->qDefaultValues.Active());
    FFilling = false;
}

// Also called when the user picks another language, so it changes texts only and leaves the
// entered values alone.
void TOptionsForm::ApplyLanguage()
{
    setWindowTitle(WithoutMnemonics(T("cSactOptions")));
    LayoutControlGroup->setTabText(0, T("cSTabUserInterface"));
    LayoutControlGroup->setTabText(1, T("cStsAutoUpdater"));
    LayoutControlGroup->setTabText(2, T("cSTabConnectionSettings"));
    LayoutControlGroup->setTabText(3, T("cSTabDefaultValues"));
    lLang->setText(T("cSLanguage"));
    lCurrency->setText(T("cSCurrencySymbol"));
    lTheme->setText(T("cSTheme"));
    lThumbSize->setText(T("cSThumbSize"));
    cbNonClientDrawing->setText(T("cSNonClientDraw"));
    chbAutoUpdateSiteList->setText(T("cSAutoUpdateScript"));
    lUpdateInterval->setText(T("cSUpdateEvery"));
    btUpdate->setText(T("cSUpdateApplicationScriptNow"));
    const int interval = cbUpdateInterval->currentIndex();
    // Must keep the order of the items added in CreateAutoUpdaterPage, as the keys are matched by
    // index.
    const char *intervalKeys[] = {"cSUpdateApplicationStarts", "cSUpdate3Days", "cSUpdateWeekly", "cSUpdateMonthly"};
    for (int i = 0; i < 4; ++i)
        cbUpdateInterval->setItemText(i, T(intervalKeys[i]));
    cbUpdateInterval->setCurrentIndex(interval);
    rbDirect->setText(T("cSProxyDirect"));
    rbAutoDetect->setText(T("cSProxyAutoDetect"));
    rbUseProxy->setText(T("cSProxyHTTPProxy"));
    lPort->setText(T("cSProxyLabelPort"));
    cbAuth->setText(T("cSProxyAuth"));
    lUsername->setText(T("cSProxyUsername"));
    lPassword->setText(T("cSProxyPassword"));
    btnTest->setText(T("cSTestConnection"));
    btnOK->setText(T("cSbtnOK"));
    btnCancel->setText(T("cSbtnCancel"));
    btnResetToDefaults->setText(T("cSResetToDefaults"));
}

quint8 TOptionsForm::CheckedInetAccess() const
{
    if (rbDirect->isChecked())
        return 1;
    return rbAutoDetect->isChecked() ? 0 : 2;
}

// Blank text counts as port 0 and surrounding spaces are ignored, so " 8080 " gives 8080. Text
// such as "80a" or "70000" brings up a message and returns false, with Port left unchanged.
bool TOptionsForm::ReadPort(int &Port)
{
    const QString text = edtPort->text().trimmed();
    bool number = true;
    const int value = text.isEmpty() ? 0 : text.toInt(&number);
    if (!number || value < 0 || value > 65535) {
        MessageDlgZR(this, T("cSProxyPortInvalid"), QString(), mtInformation, mbOK);
        return false;
    }
    Port = value;
    return true;
}

// Unticking cbAuth empties both stored values. FormCreate derives the tick from the user name, so
// this is also how the unticked state is remembered.
void TOptionsForm::StoreProxyCredentials()
{
    ProxyUsername = cbAuth->isChecked() ? edtUser->text() : QString();
    ProxyPassword = cbAuth->isChecked() ? edtPassword->text() : QString();
}

// The port is the one input that can be refused, so it is checked before any setting is assigned.
// On failure the dialog stays open at the port field with nothing stored.
void TOptionsForm::btnOKClick()
{
    int port = 0;
    if (!ReadPort(port)) {
        LayoutControlGroup->setCurrentWidget(tsConnection);
        edtPort->setFocus();
        return;
    }
    ColorSchemeAccentIndex = cbColorSchemeAccent->currentIndex();
    ThemeIndex = cbTheme->currentIndex();
    LargeWidth = edtTSWidth->value();
    LargeHeight = edtTSHeight->value();
    NonClientDrawing = cbNonClientDrawing->isChecked();
    // The two update settings go straight to the registry, unlike the values around them, which
    // are assigned to global variables.
    RegistryWriteBool(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue, chbAutoUpdateSiteList->isChecked());
    RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue, cbUpdateInterval->currentIndex());
    InetAccess = CheckedInetAccess();
    ProxyHost = edtHost->text();
    ProxyPort = port;
    StoreProxyCredentials();
    CurrencySymbol = cbCurrency->currentText();
    vgDefaultValues->setCurrentIndex(QModelIndex());  // commits a cell editor still open
    // Must follow the line above: only when the open editor has handed in its value does the
    // record hold everything to be posted.
    if (DataModuleMain)
        TDataModuleMain::PostIfEditing(DataModuleMain->qDefaultValues);
    accept();
}

// QDialog routes Escape and the window's close button through here as well, so they discard
// pending default values just as Cancel does.
void TOptionsForm::reject()
{
    // An open cell editor is closed first: it would hand its value in again on losing the focus.
    vgDefaultValues->setCurrentIndex(QModelIndex());
    if (DataModuleMain)
        TDataModuleMain::CancelIfEditing(DataModuleMain->qDefaultValues);
    QDialog::reject();
}

// Resets the collection's default values, the general settings and the update settings, in that
// order, and then reloads the dialog, which stays open.
void TOptionsForm::btnResetToDefaultsClick()
{
    if (MessageDlgZR(this, T("cSConfirmResetToDefaults"), QString(), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The collection first: when it refuses (write-protected, busy) no setting has changed yet.
    if (DataModuleMain && DataModuleMain->Connected()) {
        TDataSet &values = DataModuleMain->qDefaultValues;
        // A pending edit belongs to the row about to be deleted, so it is dropped first. The SQL
        // then leaves one fresh row with ID 1 for the grid to show.
        TDataModuleMain::CancelIfEditing(values);
        DataModuleMain->ExecSQL(QStringLiteral("DELETE FROM DefaultValues; INSERT INTO DefaultValues(ID) VALUES(1);"));
        if (values.Active())
            values.Refresh();
    }
    // The path of the collection is no preference to be reset. It is kept across the deletion and
    // LoadSettings, and put back before SaveSettings so that it is written again.
    const QString keptDBPath = DBPath;
    RegistryDeleteKey(HKEY_CURRENT_USER, SettingsKeyPath);
    LoadSettings();
    DBPath = keptDBPath;
    SaveSettings();
    // Removed before FormCreate, which reads both values again and would otherwise show the old
    // ones.
    RegistryDeleteValue(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateValue);
    RegistryDeleteValue(HKEY_CURRENT_USER, UpdateKeyPath, AutoUpdateIntervalValue);
    FormCreate();
}

// TestInternetConnection takes no arguments, so the values on the page are copied to the global
// settings before it is called.
void TOptionsForm::btnTestClick()
{
    ProxyHost = edtHost->text();
    InetAccess = CheckedInetAccess();
    int port = 0;
    if (ReadPort(port))
        ProxyPort = port;
    StoreProxyCredentials();
    // The call below blocks the dialog until it has a result. The cursor is restored before the
    // message box opens, so the box does not appear under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = TestInternetConnection();
    QApplication::restoreOverrideCursor();
    if (connected)
        MessageDlgZR(this, T("cSInternetOK"), QString(), mtInformation, mbOK);
    else
        MessageDlgZR(this, T("cSInternetFail"), QString(), mtWarning, mbOK);
}

void TOptionsForm::btUpdateClick()
{
    RunServiceUpdater(false);
}

// Applies the language as soon as it is picked, without waiting for OK. This dialog is
// retranslated directly, and the main form is told by a message.
void TOptionsForm::cbLangPropertiesChange()
{
    // An index of -1 means no selection, so there is no language key to load.
    if (FFilling || cbLang->currentIndex() < 0)
        return;
    LoadLanguage(cbLang->currentData().toString());
    ApplyLanguage();
    if (KRVMainForm)
        PostAppMessage(KRVMainForm, WM_APP_LANGUAGE_CHANGED);
}

// Sends both indexes in the message, so the main form can show the choice at once. btnOKClick is
// what puts them into ThemeIndex and ColorSchemeAccentIndex.
void TOptionsForm::cbThemePropertiesEditValueChanged()
{
    if (FFilling || !KRVMainForm)
        return;
    PostAppMessage(KRVMainForm, WM_APP_THEME_CHANGED, {}, {}, cbTheme->currentIndex(),
                   cbColorSchemeAccent->currentIndex());
}

// Also called from FormCreate, because toggled is not emitted when the box already had the loaded
// state.
void TOptionsForm::chbAutoUpdateSiteListClick()
{
    cbUpdateInterval->setEnabled(chbAutoUpdateSiteList->isChecked());
}

// Enables the fields in two stages: the host, port and cbAuth need the proxy mode, and the user
// name and password need cbAuth ticked as well. With a direct connection all nine widgets are
// disabled even if cbAuth is ticked; their contents are kept.
void TOptionsForm::rbDirectClick()
{
    const bool manual = rbUseProxy->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{lHost, edtHost, lPort, edtPort, cbAuth})
        widget->setEnabled(manual);
    const bool credentials = manual && cbAuth->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{lUsername, edtUser, lPassword, edtPassword})
        widget->setEnabled(credentials);
}
