#pragma once
// A file dialog that keeps its settings and the last chosen name between uses, as the main
// window's one save dialog and one open dialog do. Shown through ExecuteFileDialog.

#include "core/uDialogs.h"

class TFileDialog
{
public:
    explicit TFileDialog(TFileDialogKind Kind) { FRequest.Kind = Kind; }

    void SetFilters(const QStringList &Filters) { FRequest.Filters = Filters; }
    void SetDefaultSuffix(const QString &Suffix) { FRequest.DefaultSuffix = Suffix; }
    void SetFolder(const QString &Folder) { FRequest.Folder = Folder; }
    const QString &FileName() const { return FRequest.FileName; }
    void SetFileName(const QString &FileName) { FRequest.FileName = FileName; }
    const TFileDialogRequest &Request() const { return FRequest; }

    // True when the user chose a file; FileName() is then the chosen path.
    bool Execute(QWidget *Owner);

private:
    TFileDialogRequest FRequest;
};
