#pragma once
// The barcodes typed or scanned into the add-barcodes dialog, one a line.

#include <QStringList>

// Each line trimmed, blank lines dropped, and of equal texts (letter case counts) only the
// last kept; the kept lines stay in their order.
QStringList CleanBarcodeLines(const QStringList &Lines);
