// The file dialogs as QFileDialog shows them, and a TFileDialog keeping its settings and the
// last chosen name through the seam.

#include "core/uFileDialog.h"
#include "core/windows/uFileDialogBox.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

struct TSeenDialog
{
    QFileDialog::AcceptMode AcceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode FileMode = QFileDialog::AnyFile;
    bool ConfirmsOverwrite = false;
    QStringList Filters;
    QString DefaultSuffix;
    QString Folder;
};

// Notes what the next modal file dialog shows, then chooses File in it (cancels when empty).
// The dialog reads its folder in a thread of its own, so File is typed again until the dialog
// names it; the dialog's own checks on accepting are Qt's and not tested here.
void AnswerNextDialog(const QString &File, TSeenDialog &Seen)
{
    auto *timer = new QTimer(qApp); // the application frees it if the test ends before it stops
    timer->setInterval(10);
    auto answered = std::make_shared<QPointer<QFileDialog>>();
    auto seen = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, File, &Seen, answered, seen] {
        if (*seen && (answered->isNull() || !(*answered)->isVisible())) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!*seen) {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            *seen = true;
            *answered = dialog;
            Seen = {dialog->acceptMode(), dialog->fileMode(), !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                    dialog->nameFilters(), dialog->defaultSuffix(), dialog->directory().absolutePath()};
        }
        QFileDialog *dialog = answered->data();
        if (File.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed as a user would: selecting a file the dialog's model has not listed yet may
        // select nothing.
        dialog->setDirectory(QFileInfo(File).absolutePath());
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(QFileInfo(File).fileName());
        if (dialog->selectedFiles() == QStringList{File})
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    timer->start();
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    void initTestCase() { InstallFileDialogHandler(); }

    void dialogsShowTheirSettings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("save") << int(TFileDialogKind::Save);
        QTest::newRow("open") << int(TFileDialogKind::Open);
    }
    void dialogsShowTheirSettings()
    {
        QFETCH(int, kind);
        const bool save = kind == int(TFileDialogKind::Save);
        // The open dialog takes an existing file; the save dialog a new one (an existing one
        // would bring up the overwrite question).
        const QString chosen = FDir.filePath(save ? "new.db" : "existing.db");
        if (!save)
            krvtest::WriteFileBytes(chosen, "x");
        TFileDialog dialog{TFileDialogKind(kind)};
        dialog.SetFilters({"Database File (*.db)", "All files (*)"});
        dialog.SetDefaultSuffix("db");
        dialog.SetFolder(FDir.path());
        TSeenDialog seen;
        AnswerNextDialog(chosen, seen);
        QVERIFY(dialog.Execute(nullptr));
        QCOMPARE(dialog.FileName(), chosen);
        QCOMPARE(seen.AcceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(seen.FileMode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save)
            QVERIFY(seen.ConfirmsOverwrite);
        QCOMPARE(seen.Filters, (QStringList{"Database File (*.db)", "All files (*)"}));
        QCOMPARE(seen.DefaultSuffix, QStringLiteral("db"));
        QCOMPARE(seen.Folder, FDir.path());

        // Cancelled: the name stays the one chosen before.
        AnswerNextDialog(QString(), seen);
        QVERIFY(!dialog.Execute(nullptr));
        QCOMPARE(dialog.FileName(), chosen);
    }

    void noHandlerCancels()
    {
        const TFileDialogHandler previous = SetFileDialogHandler({});
        TFileDialog dialog(TFileDialogKind::Save);
        QVERIFY(!dialog.Execute(nullptr));
        SetFileDialogHandler(previous);
    }
};

KRV_TEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
