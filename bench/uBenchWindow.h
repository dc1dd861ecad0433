#pragma once
// Helpers of the subcommands that run the program's real window: waiting on the event loop,
// watching paints, and settings of the run's own.

#include "app/uStartup.h"

#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

// Marks paints of a viewport.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QWidget *Viewport) { Viewport->installEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Calls Shown each time the widget is shown.
class TShowWatch : public QObject
{
public:
    TShowWatch(QWidget *Widget, std::function<void()> Shown) : FShown(std::move(Shown))
    {
        Widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            FShown();
        return false;
    }

private:
    std::function<void()> FShown;
};

// Runs the event loop until Done holds (asked after each round); false after TimeoutMs.
template <typename TDone>
bool WaitFor(TDone Done, int TimeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Done())
            return true;
        if (timer.elapsed() > TimeoutMs)
            return false;
        QThread::usleep(200);
    }
}

// Runs Command and waits for the next paint of Viewport; the time in ms. A run that never
// paints throws Failure.
double TimeToPaint(QWidget &Viewport, const std::function<void()> &Command, const char *Failure);

// The program started on the collection FileName as at a real start-up, up to its shown main
// window, with message boxes printed. BeforeMainWindow runs once the settings are read, before
// the main window opens the collection; a collection that does not open throws.
class TBenchProgram
{
public:
    TBenchProgram(const QString &FileName, const char *Command, const std::function<void()> &BeforeMainWindow = {});

    TKRVMainForm &MainForm() const { return FMainBlock->MainForm(); }

private:
    std::optional<TStartupModules> FModules;
    std::optional<TMainBlock> FMainBlock;
};

// Settings and data of the run in a folder of their own, removed at the end.
class TPrivateUserFolders
{
public:
    TPrivateUserFolders();

private:
    QTemporaryDir FRoot;
};

// A message box is a failed run: its text is printed, nobody waits for a click.
void PrintMessageBoxes();
