/*
 * Shows the wait cursor for the lifetime of an object, but only in the thread of a GUI
 * application.
 */
#include "core/db/TBusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

TBusyCursor::TBusyCursor()
{
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    FShown = true;
}

TBusyCursor::~TBusyCursor()
{
    // Override cursors stack, so only one that was set may be taken off.
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}
