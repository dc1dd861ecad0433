#pragma once
// The program's window messages, carried as posted Qt events. A payload posted with a
// message belongs to the receiver; when the receiver is destroyed before the event is
// delivered, Qt discards the event and the payload with it.

#include <memory>

#include <QCoreApplication>
#include <QEvent>

constexpr int WM_USER = 1024;
constexpr int WM_APP_DEBUG_LINE = WM_USER + 1;       // to the debug window
constexpr int WM_APP_STARTED = WM_USER + 1;          // a window to itself once shown
constexpr int WM_APP_DOWNLOAD_STATUS = WM_USER + 2;
constexpr int WM_APP_SEARCH_RESULTS = WM_USER + 3;
constexpr int WM_APP_RELEASE_DETAILS = WM_USER + 4;
constexpr int WM_APP_THUMBNAIL = WM_USER + 5;
constexpr int WM_APP_LARGE_PICTURE = WM_USER + 6;
constexpr int WM_APP_THEME_CHANGED = WM_USER + 7;
constexpr int WM_APP_LANGUAGE_CHANGED = WM_USER + 8;

// Base of every object that travels with a message.
struct TMessagePayload
{
    virtual ~TMessagePayload() = default;
};

inline QEvent::Type AppMessageEventType(int Message)
{
    return static_cast<QEvent::Type>(QEvent::User + Message);
}

class TAppMessageEvent : public QEvent
{
public:
    TAppMessageEvent(int Message, std::unique_ptr<TMessagePayload> WParam = {},
                     std::unique_ptr<TMessagePayload> LParam = {}, qintptr WValue = 0, qintptr LValue = 0)
        : QEvent(AppMessageEventType(Message)), FMessage(Message), FWParam(std::move(WParam)),
          FLParam(std::move(LParam)), FWValue(WValue), FLValue(LValue)
    {
    }

    int Message() const { return FMessage; }
    qintptr WValue() const { return FWValue; }
    qintptr LValue() const { return FLValue; }

    // Hands the payload over to the handler; null when absent or of another type.
    template <typename T>
    std::unique_ptr<T> TakeWParam() { return Take<T>(FWParam); }
    template <typename T>
    std::unique_ptr<T> TakeLParam() { return Take<T>(FLParam); }

private:
    template <typename T>
    static std::unique_ptr<T> Take(std::unique_ptr<TMessagePayload> &Slot)
    {
        if (!dynamic_cast<T *>(Slot.get()))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T *>(Slot.release()));
    }

    int FMessage;
    std::unique_ptr<TMessagePayload> FWParam;
    std::unique_ptr<TMessagePayload> FLParam;
    qintptr FWValue;
    qintptr FLValue;
};

// Posts a message to Receiver (any thread); the event queue owns it until delivery.
inline void PostAppMessage(QObject *Receiver, int Message, std::unique_ptr<TMessagePayload> WParam = {},
                           std::unique_ptr<TMessagePayload> LParam = {}, qintptr WValue = 0, qintptr LValue = 0)
{
    QCoreApplication::postEvent(Receiver, new TAppMessageEvent(Message, std::move(WParam), std::move(LParam),
                                                               WValue, LValue));
}
