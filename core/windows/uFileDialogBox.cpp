/*
 * Sets up a QFileDialog from a TFileDialogRequest, runs it modally and returns the first selected
 * path.
 */
#include "core/windows/uFileDialogBox.h"

#include <QFileDialog>
#include <QFileInfo>

void InstallFileDialogHandler()
{
    SetFileDialogHandler(ShowFileDialog);
}

QString ShowFileDialog(QWidget *Owner, const TFileDialogRequest &Request)
{
    const bool save = Request.Kind == TFileDialogKind::Save;
    QFileDialog dialog(Owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(Request.Filters);
    dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (!Request.Folder.isEmpty())
        dialog.setDirectory(Request.Folder);
    // Only the name part is preselected; its folder counts just when Request.Folder is empty. With
    // no Folder, "/a/b.txt" opens "/a" with "b.txt" selected.
    if (!Request.FileName.isEmpty()) {
        const QFileInfo name(Request.FileName);
        if (Request.Folder.isEmpty() && name.isAbsolute())
            dialog.setDirectory(name.absolutePath());
        dialog.selectFile(name.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
