#pragma once
// OK and Save store what an open cell shows. A cell editor hands its value to the cell on
// Return or when it loses the focus, but a click on OK reaches the window's handler while the
// editor is still open (its inner box lost the focus, or no button took it at all).

class QWidget;

// Hands the value of the cell editor open in each item view of Window to its cell, as Return
// would; the editors stay open.
void CommitOpenCellEditors(const QWidget &Window);
