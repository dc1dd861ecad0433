/*
 * Carries debug lines from the thread that logs them to a read-only text box on the main thread.
 * SinkLine posts a line straight to an existing window; before there is one, it hands the line to
 * the application object's thread, where DeliverLine creates the window and posts to it. The
 * posted event returns through TDebugForm::event, which appends the text. FormLock guards the
 * DebugForm pointer between threads, and lines are dropped until SetApplicationMainForm has been
 * given a form.
 */
#include "core/windows/frmDebug.h"

#include "core/uDebug.h"
#include "core/uMessages.h"
#include "core/uZRTypes.h"

#include <atomic>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 587;
constexpr int ClientHeight = 194;

// DebugForm is read by worker threads that post lines to it: guarded by this lock.
QMutex FormLock;
QPointer<QWidget> MainForm;
// Lets worker threads ask for a main window without reading MainForm, since a QPointer may not be
// read while another thread changes it.
std::atomic<bool> HasMainForm = false;

void PostLine(TDebugForm *Form, const QString &Line)
{
    PostAppMessage(Form, WM_APP_DEBUG_LINE, NewStringWithValue(QString(), Line));
}

// Main thread: the first line creates the window.
void DeliverLine(const QString &Line)
{
    if (!MainForm)
        return;
    TDebugForm *form = CreateDebugForm(MainForm);
    // Locked only after CreateDebugForm has returned: the form's constructor takes the same
    // non-recursive mutex and would deadlock.
    QMutexLocker lock(&FormLock);
    if (form == DebugForm)
        PostLine(form, Line);
}

void SinkLine(const QString &Line)
{
    if (!HasMainForm)
        return;
    {
        // Held across the test and the post. The destructor needs this lock too, so the form
        // cannot go away in between.
        QMutexLocker lock(&FormLock);
        if (DebugForm) {
            PostLine(DebugForm, Line);
            return;
        }
    }
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Widgets may be created only on the application's thread, so other threads queue the
    // delivery. The lambda copies Line because it runs after this call has returned.
    if (QThread::currentThread() == application->thread())
        DeliverLine(Line);
    else
        QMetaObject::invokeMethod(application, [Line] { DeliverLine(Line); }, Qt::QueuedConnection);
}

} // namespace

TDebugForm *DebugForm = nullptr;

TDebugForm::TDebugForm(QWidget *MainForm)
    : QWidget(MainForm, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      memDebug(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(QStringLiteral("Debug Window"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(ClientWidth, ClientHeight);

    memDebug->setObjectName(QStringLiteral("memDebug"));
    memDebug->setReadOnly(true);
    memDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDebug->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memDebug);

    QMutexLocker lock(&FormLock);
    DebugForm = this;
}

TDebugForm::~TDebugForm()
{
    QMutexLocker lock(&FormLock);
    if (DebugForm == this)
        DebugForm = nullptr;
}

void TDebugForm::PlaceUnderMainForm()
{
    const QWidget *mainForm = parentWidget();
    if (!mainForm)
        return;
    const QRect mainFrame = mainForm->frameGeometry();
    // setFixedWidth excludes the window borders, so they are taken off first: a main frame 800
    // wide and borders of 16 in total give a width of 784.
    const int frameWidth = frameGeometry().width() - width();
    setFixedWidth(mainFrame.width() - frameWidth);
    move(mainFrame.left(), mainFrame.top() + mainFrame.height());
}

bool TDebugForm::event(QEvent *Event)
{
    if (Event->type() == AppMessageEventType(WM_APP_DEBUG_LINE)) {
        WMDebugLine(Event);
        return true;
    }
    return QWidget::event(Event);
}

void TDebugForm::WMDebugLine(QEvent *Event)
{
    if (const auto line = static_cast<TAppMessageEvent *>(Event)->TakeWParam<TStringWithValue>())
        memDebug->appendPlainText(line->Value);
}

bool TDebugForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Ctrl+L clears the text when the key is released. The modifiers must match exactly, so
    // Ctrl+Shift+L does nothing, and the event is still passed on.
    if (Watched == memDebug && Event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_L && modifiers == Qt::ControlModifier)
            memDebug->clear();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TDebugForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    PlaceUnderMainForm();
}

void SetApplicationMainForm(QWidget *Form)
{
    MainForm = Form;
    HasMainForm = Form != nullptr;
    if (Form)
        QObject::connect(Form, &QObject::destroyed, [Form] {
            // An earlier form may be destroyed after another has been set. The flag then stays,
            // because MainForm names the newer one; Form is only compared here, not dereferenced.
            if (MainForm.isNull() || MainForm.data() == Form)
                HasMainForm = false;
        });
}

QWidget *ApplicationMainForm()
{
    return MainForm;
}

TDebugForm *CreateDebugForm(QWidget *Owner)
{
    if (!DebugForm && Owner) {
        auto *form = new TDebugForm(Owner); // owned by the main window
        form->show();
    }
    return DebugForm;
}

void RepositionDebugWindow()
{
    if (DebugForm)
        DebugForm->PlaceUnderMainForm();
}

void InstallDebugLogSink()
{
    SetDebugLogSink(SinkLine);
}
