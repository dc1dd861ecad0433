/*
 * Shows the state of the lock keys and of the insert mode in small labels. A timer and each
 * release of Insert lead to Refresh, which reads the lock lights through TX11LockKeys and rewrites
 * the labels. The lock keys are polled from the X server, while the insert mode is only a flag of
 * the panel, flipped by an event filter on the whole application. The X functions are looked up at
 * run time, on the first read.
 */
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int KeyboardPollMs = 300;

QLabel *MakePanelLabel(const QString &Name, QWidget *Parent)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The lock keys as the X server reports them. libX11 is asked only when the xcb platform
// has loaded it already; on other platforms nothing is known.
struct TLockKeyState
{
    bool Known = false;
    bool Caps = false;
    bool Num = false;
    bool Scroll = false;
};

// Holds the X functions and the light index of each lock key, both found once; -1 marks a light
// the server doesn't name.
class TX11LockKeys
{
public:
    TLockKeyState Read()
    {
        // Without an X11 application or display the result keeps Known false, which Refresh shows
        // as blank labels.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display() || !Resolve(x11->display()))
            return {};
        unsigned int state = 0;
        if (FGetIndicatorState(x11->display(), UseCoreKeyboard, &state) != 0)
            return {};
        return {true, IsLit(state, FCapsIndex), IsLit(state, FNumIndex), IsLit(state, FScrollIndex)};
    }

private:
    using TGetIndicatorState = int (*)(Display *, unsigned int, unsigned int *);
    using TGetNamedIndicator = int (*)(Display *, unsigned long, int *, int *, void *, int *);
    using TInternAtom = unsigned long (*)(Display *, const char *, int);
    static constexpr unsigned int UseCoreKeyboard = 0x0100;

    // A negative index counts as unlit and must be tested before the shift. State 5 with index 2
    // gives 5 & 4 = 4, lit; with index 1 it gives 5 & 2 = 0, unlit.
    static bool IsLit(unsigned int State, int Index) { return Index >= 0 && (State & (1u << Index)) != 0; }

    bool Resolve(Display *Dpy)
    {
        if (FResolved)
            return FGetIndicatorState != nullptr;
        // Set before the lookup, so a failed attempt is remembered too and not repeated at every
        // poll.
        FResolved = true;
        void *library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return false;
        FGetIndicatorState = reinterpret_cast<TGetIndicatorState>(dlsym(library, "XkbGetIndicatorState"));
        auto getNamed = reinterpret_cast<TGetNamedIndicator>(dlsym(library, "XkbGetNamedIndicator"));
        auto internAtom = reinterpret_cast<TInternAtom>(dlsym(library, "XInternAtom"));
        dlclose(library);   // stays loaded: the platform plugin holds it
        if (!FGetIndicatorState || !getNamed || !internAtom) {
            // FGetIndicatorState doubles as the success flag of later calls, so it is cleared when
            // one of the other functions is missing.
            FGetIndicatorState = nullptr;
            return false;
        }
        const auto indexOf = [&](const char *Name) {
            int index = -1;
            const unsigned long atom = internAtom(Dpy, Name, 0);
            return atom && getNamed(Dpy, atom, &index, nullptr, nullptr, nullptr) ? index : -1;
        };
        FCapsIndex = indexOf("Caps Lock");
        FNumIndex = indexOf("Num Lock");
        FScrollIndex = indexOf("Scroll Lock");
        return true;
    }

    bool FResolved = false;
    TGetIndicatorState FGetIndicatorState = nullptr;
    int FCapsIndex = -1;
    int FNumIndex = -1;
    int FScrollIndex = -1;
};

TKeyboardStatePanel::TKeyboardStatePanel(QWidget *Parent) : QWidget(Parent), FLockKeys(std::make_unique<TX11LockKeys>())
{
    setObjectName(QStringLiteral("StatusPanelKeyboard"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    // The loop variable is a reference to the array's slot, so the assignment fills FLockLabels.
    // The minimum width keeps the room of a blank label.
    for (QLabel *&label : FLockLabels) {
        label = MakePanelLabel({}, this);
        label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 4);
        layout->addWidget(label);
    }
    // The order caps, num, scroll must match captions and lit in Refresh, which pairs them by
    // index.
    FLockLabels[0]->setObjectName(QStringLiteral("lCapsLock"));
    FLockLabels[1]->setObjectName(QStringLiteral("lNumLock"));
    FLockLabels[2]->setObjectName(QStringLiteral("lScrollLock"));
    FInsertLabel = MakePanelLabel(QStringLiteral("lInsert"), this);
    FInsertLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("OVR")) + 4);
    layout->addWidget(FInsertLabel);
    qApp->installEventFilter(this);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Refresh(); });
    timer->start(KeyboardPollMs);
    Refresh();
}

// Defined here because the unique_ptr can delete TX11LockKeys only where its type is complete.
TKeyboardStatePanel::~TKeyboardStatePanel() = default;

bool TKeyboardStatePanel::eventFilter(QObject *Watched, QEvent *Event)
{
    // Each key reaches the application's window once, as it comes from the platform, before
    // the widgets and the shortcuts see it; the release comes whether a shortcut took the
    // press or not.
    if (Event->type() == QEvent::KeyRelease && Watched->isWindowType()) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Auto-repeat releases are left out, so holding Insert down flips the mode once.
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat()) {
            FOverwrite = !FOverwrite;
            Refresh();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TKeyboardStatePanel::Refresh()
{
    static const std::array<const char *, 3> captions{"CAPS", "NUM", "SCRL"};
    const TLockKeyState state = FLockKeys->Read();
    const std::array<bool, 3> lit{state.Caps, state.Num, state.Scroll};
    for (size_t i = 0; i < FLockLabels.size(); ++i) {
        FLockLabels[i]->setText(state.Known ? QLatin1String(captions[i]) : QString());
        FLockLabels[i]->setEnabled(lit[i]);
    }
    FInsertLabel->setText(FOverwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
}
