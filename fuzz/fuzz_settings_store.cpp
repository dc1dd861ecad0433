// A damaged settings store file: it is moved aside and a fresh store starts, never a crash,
// and a value written afterwards reads back.

#include "FuzzSupport.h"

#include "core/uSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString fileName = WriteFuzzFile(QStringLiteral("settings.db"), FuzzBytes(Data, Size));
    TSettingsStore store(fileName);
    store.KeyExists(QStringLiteral("Software\\Korvane"));
    store.ReadValue(QStringLiteral("Software\\Korvane"), QStringLiteral("Language"));

    TStoredValue value;
    value.Text = QStringLiteral("English");
    if (store.WriteValue(QStringLiteral("Software\\Korvane"), QStringLiteral("Language"), value)) {
        const std::optional<TStoredValue> read = store.ReadValue(QStringLiteral("software\\korvane"),
                                                                 QStringLiteral("LANGUAGE"));
        FuzzCheck(read && read->Type == svtString && read->Text == value.Text, "a written value did not read back");
    }
    TakeSettingsStoreNotice();
    ClearFuzzFolder();
    return 0;
}
