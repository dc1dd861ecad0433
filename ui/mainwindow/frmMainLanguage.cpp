// The main window's texts from the language file, and Qt's own texts (standard dialogs,
// context menus of editors, key names) in the language's locale.

#include "ui/mainwindow/frmMain.h"

#include "core/dmMain.h"
#include "core/uTypes.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QTranslator>

namespace {

// One row of the lookup below. Locale IDs are unique but locales need not be: 1034 and 3082 both
// give es_ES.
struct TLocaleIdName
{
    int LocaleId;
    const char *QtLocale;
};

// Windows locale IDs of the language files and the Qt locales whose translations serve them.
constexpr std::array<TLocaleIdName, 44> LocaleIdNames{{
    {1025, "ar_SA"}, {1026, "bg_BG"}, {1027, "ca_ES"}, {1028, "zh_TW"}, {1029, "cs_CZ"}, {1030, "da_DK"},
    {1031, "de_DE"}, {1032, "el_GR"}, {1033, "en_US"}, {1034, "es_ES"}, {1035, "fi_FI"}, {1036, "fr_FR"},
    {1037, "he_IL"}, {1038, "hu_HU"}, {1040, "it_IT"}, {1041, "ja_JP"}, {1042, "ko_KR"}, {1043, "nl_NL"},
    {1044, "nb_NO"}, {1045, "pl_PL"}, {1046, "pt_BR"}, {1048, "ro_RO"}, {1049, "ru_RU"}, {1050, "hr_HR"},
    {1051, "sk_SK"}, {1053, "sv_SE"}, {1055, "tr_TR"}, {1058, "uk_UA"}, {1060, "sl_SI"}, {1061, "et_EE"},
    {1062, "lv_LV"}, {1063, "lt_LT"}, {1065, "fa_IR"}, {1169, "gd_GB"}, {2052, "zh_CN"}, {2055, "de_CH"},
    {2057, "en_GB"}, {2067, "nl_BE"}, {2068, "nn_NO"}, {2070, "pt_PT"}, {3079, "de_AT"}, {3082, "es_ES"},
    {3084, "fr_CA"}, {4108, "fr_CH"},
}};

// Elements whose key is not "cS" + their object name.
const QHash<QString, QString> &KeyExceptions()
{
    // Built on the first call and kept for the life of the program. sepStatus borrows the key of
    // btnFilterByStatus, so the separator and the button show the same text.
    static const QHash<QString, QString> exceptions{
        {QStringLiteral("BarDatabaseOperations"), QStringLiteral("cSBarDBOperations")},
        {QStringLiteral("BarExport"), QStringLiteral("cSBarExportData")},
        {QStringLiteral("rtHelp"), QStringLiteral("cSBarHelp")},
        {QStringLiteral("sepStatus"), QStringLiteral("cSbtnFilterByStatus")},
        {QStringLiteral("RibbonQuickAccess"), QStringLiteral("cSBarMainMenu")},
    };
    return exceptions;
}

// Falls back to the prefix rule for names outside the table: BarSearch gives cSBarSearch, while
// rtHelp gives cSBarHelp.
QString KeyOf(const QString &ObjectName)
{
    return KeyExceptions().value(ObjectName, QStringLiteral("cS") + ObjectName);
}

QString TextOf(const QString &ObjectName)
{
    return Translate(KeyOf(ObjectName));
}

// Bar items with a description ("cS" + item + "Desc") and the action each shows.
constexpr std::array<std::pair<const char *, const char *>, 12> DescribedItems{{
    {"btnAddBySearchingOnline", "actAddMusic"},
    {"btnAddByBarcode", "actAddByBarcode"},
    {"btnAddByInsertingCD", "actAddByCDROM"},
    {"btnAddManually", "actAddReleaseManually"},
    {"btnExportHTML", "actExportToHTML"},
    {"btnExportExcel", "actExportToExcel"},
    {"btnExportPDF", "actExportToPDF"},
    {"btnExportTXT", "actExportToText"},
    {"btnExportXML", "actExportToXML"},
    {"btnPrint", "actPrint"},
    {"btnQuickPrint", "actQuickPrint"},
    {"btnPrintPreview", "actPrintPreview"},
}};

// Captioned separators of the menus and bar items that are not actions of the action list.
constexpr std::array<const char *, 11> CaptionedItems{
    "sepAdd",       "sepAddTop",        "sepExport", "sepPrint",         "sepSelectionContext", "sepSorting",
    "sepPrintContextMenu", "sepThumbSize", "sepCustomization", "sepStatus", "btnSelectToolbars"};

// The release fields offered by "search by", with the editor item the keyword box takes.
constexpr std::array<std::pair<const char *, const char *>, 24> SearchByFields{{
    {"Artist", ""},
    {"ReleaseName", ""},
    {"MediaTypeId", "LookupComboBoxItemMediaType"},
    {"GenreId", "LookupComboBoxItemGenre"},
    {"Label", ""},
    {"Location", "LookupComboBoxItemLocations"},
    {"ReleaseYear", "MaskItemDecimal"},
    {"ChanellsId", "LookupComboBoxItemChannels"},
    {"ConditionId", "LookupComboBoxItemCondtion"},
    {"CountryCode", "ImageComboBoxItemCountries"},
    {"Rating", "ImageComboBoxItemRating"},
    {"Barcode", "MaskItemDecimal"},
    {"No", "MaskItemDecimal"},
    {"StatusId", "LookupComboBoxItemStatus"},
    {"Quantity", "MaskItemDecimal"},
    {"DataProvider", ""},
    {"Composer", ""},
    {"Composition", ""},
    {"Conductor", ""},
    {"Orcherstra", ""},
    {"Chorus", ""},
    {"OwnerId", "LookupComboBoxItemFriends"},
    {"Spars", "ComboBoxItemSpars"},
    {"PurchaseStore", ""},
}};

// Qt's translations of its own texts, installed while a language other than English is on.
void ApplyQtTranslation(int LocaleId)
{
    // The application owns the translator as its child. The QPointer turns null if the application
    // deletes it first, so the static can't dangle.
    static QPointer<QTranslator> installed;
    // Deleting a translator also uninstalls it, and deleting null does nothing. This comes before
    // the early returns, so an unknown ID or a failed load leaves Qt's built-in texts, not those
    // of the previous language.
    delete installed;
    const QString localeName = QtLocaleNameOfLocaleId(LocaleId);
    if (localeName.isEmpty())
        return;
    auto *translator = new QTranslator(qApp);
    // The load goes from the specific file name to the general one: ID 1031 gives de_DE, for which
    // qtbase_de serves when there is no qtbase_de_DE.
    if (!translator->load(QLocale(localeName), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise each failed switch would leave an unused translator attached to the
        // application until exit.
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

} // namespace

// An ID missing from the table gives an empty string, which ApplyQtTranslation takes as "no
// translation".
QString QtLocaleNameOfLocaleId(int LocaleId)
{
    for (const TLocaleIdName &entry : LocaleIdNames)
        if (entry.LocaleId == LocaleId)
            return QLatin1String(entry.QtLocale);
    return {};
}

// Can run again at each change of language, since it replaces texts and refills the search list
// instead of adding to them. The ribbon must already be built, because its tabs and groups are
// looped over here.
void TKRVMainForm::ApplyLanguage()
{
    // Must precede FillSearchByList, which takes its entries from the display labels of the
    // release fields.
    DataModuleMain->TranslateFieldLabels();
    ApplyQtTranslation(GetLanguageLocaleId());
    {
        // Spans the whole block, so the ribbon stays locked until the last caption and screen tip
        // is set.
        const TRibbonUpdateLock lock(*Ribbon);
        Ribbon->SetCaption(OEMInfo.Product);
        QGuiApplication::setApplicationDisplayName(OEMInfo.Product);
        Ribbon->ApplyLanguage();

        // Tabs, groups and toolbars are translated through their object names; renaming one
        // changes the language key it looks for.
        for (TRibbonTab *tab : Ribbon->Tabs())
            tab->SetCaption(TextOf(tab->objectName()));
        for (TRibbonGroup *group : Ribbon->Groups())
            group->SetCaption(TextOf(group->objectName()));
        // The pointers are of different classes, and the casts give the braced list a single
        // element type.
        for (QWidget *toolbar : {static_cast<QWidget *>(Ribbon->QuickAccessToolBar()),
                                 static_cast<QWidget *>(Commands->BarCurrentViewStatusBar),
                                 static_cast<QWidget *>(Commands->BarStatusBar)})
            toolbar->setWindowTitle(TextOf(toolbar->objectName()));

        // An empty key marks a caption that is not translated, as with the three pane places; such
        // an action keeps the text it was created with.
        for (QAction *action : Commands->Actions()) {
            const QString key = MainActionCaptionKey(action->objectName());
            if (!key.isEmpty())
                action->setText(Translate(key));
        }
        // The key comes from the bar item but the text goes to the action: btnAddByInsertingCD
        // gives cSbtnAddByInsertingCDDesc, which becomes the status tip of actAddByCDROM.
        for (const auto &[item, action] : DescribedItems)
            Commands->Action(QLatin1String(action))
                ->setStatusTip(Translate(QStringLiteral("cS%1Desc").arg(QLatin1String(item))));
        // Each listed name must exist among the commands, as the result of Action() is used
        // without a null test.
        for (const char *name : CaptionedItems) {
            QAction *item = Commands->Action(QLatin1String(name));
            const QString text = TextOf(QLatin1String(name));
            // A separator's caption is only a heading, so its mnemonic marker is removed.
            // btnSelectToolbars is the entry that is no separator and keeps its access key.
            item->setText(item->isSeparator() ? WithoutMnemonics(text) : text);
        }
        Commands->rpmExport->setTitle(TextOf(QStringLiteral("btnExportTo")));
        Commands->lSearch->setText(Translate(QStringLiteral("cSedtSearchKeyword")));
        Commands->lSearchBy->setText(Translate(QStringLiteral("cSedtSearchByKeyword")));

        GridMain->ApplyLanguage();
        FrameDetails->ApplyLanguage();
        ApplyScreenTips();
        FillSearchByList();
        ApplySearchLanguage();
    }
}

void TKRVMainForm::ApplyScreenTips()
{
    // Needed in two places: the ribbon adds it to the tips of actions, while the tips of plain
    // widgets are composed here with the footer passed in.
    const QString footer = Translate(QStringLiteral("cSScreenTipStandardFooter"));
    Ribbon->SetStandardFooter(footer);
    for (const TMainScreenTipDef &def : MainScreenTipDefs) {
        const QString name = QLatin1String(def.Name);
        // The texts are found by the tip's own name, not by its target, so the two may differ.
        const TRibbonScreenTip tip{name, Translate(QStringLiteral("cS%1Header").arg(name)),
                                   Translate(QStringLiteral("cS%1Text").arg(name)), def.ShowStandardFooter};
        // May be nullptr, for instance for the application button before BuildRibbon has run. Both
        // casts then yield null and the tip is skipped.
        QObject *target = Commands->ScreenTipTarget(QLatin1String(def.Target));
        if (auto *action = qobject_cast<QAction *>(target))
            Ribbon->SetScreenTip(action, tip);
        else if (auto *widget = qobject_cast<QWidget *>(target))
            widget->setToolTip(ComposeScreenTip(tip, footer));
    }
}

// Rebuilds the list from scratch, because both the labels and their alphabetical order depend on
// the language.
void TKRVMainForm::FillSearchByList()
{
    TDataSet &releases = DataModuleMain->qReleasesMain;
    struct TEntry
    {
        QString Label, Field, Editor;
    };
    QList<TEntry> entries;
    for (const auto &[field, editor] : SearchByFields)
        entries.append({releases.FieldDef(QLatin1String(field)).DisplayLabel(), QLatin1String(field),
                        QLatin1String(editor)});
    // Being stable, the sort leaves fields whose labels are equal apart from letter case in the
    // order of the table.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &A, const TEntry &B) {
        return A.Label.compare(B.Label, Qt::CaseInsensitive) < 0;
    });

    QComboBox *searchBy = Commands->edtSearchBy;
    // Clearing and filling would otherwise announce a new current entry while the list is still
    // incomplete.
    QSignalBlocker blocker(searchBy);
    searchBy->clear();
    for (const TEntry &entry : entries) {
        // The second argument lands in Qt::UserRole and holds the editor item, empty for fields
        // that name none. The field name goes into its own role on the next line.
        searchBy->addItem(entry.Label, entry.Editor);
        searchBy->setItemData(searchBy->count() - 1, entry.Field, SearchByFieldRole);
    }
    // Looked up by field name because the position of Artist varies with the sorted labels. A
    // change of language thus also resets the choice to Artist.
    searchBy->setCurrentIndex(searchBy->findData(QStringLiteral("Artist"), SearchByFieldRole));
    blocker.unblock();
    // The blocked signals never reported the new selection, so the handler is called once by hand,
    // with the list complete and signals working again.
    edtSearchByPropertiesEditValueChanged();
}
