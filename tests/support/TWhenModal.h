#pragma once
// Answering the next modal dialog from code, for window tests and korvane-bench alike: a
// dialog's own loop runs while the caller waits in exec(). Needs no Qt Test.

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

// Runs Handle on the next modal dialog as soon as its loop runs.
inline void WhenModal(const std::function<void(QDialog &)> &Handle)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Handle] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        Handle(*dialog);
    });
    timer->start();
}

} // namespace
