#pragma once
// A window stand-in for the download queue: takes the program's messages as a window's
// handlers do and keeps what they carried, in a list that may outlive it.
// Header only: it reads the lookup layer's payloads, and the support library links only the core.

#include "core/uMessages.h"
#include "core/uZRTypes.h"
#include "lookup/queue/uDownloadPayloads.h"

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

namespace krvtest {

struct TReceivedMessage
{
    int Message = 0;
    qintptr LValue = 0;
    QString Status;    // a status text
    QStringList Lines; // a downloaded text
    QByteArray Data;   // a downloaded picture ...
    QImage Image;      // ... and its decoded image
    QString Item;      // the recipient's item ...
    QString View;      // ... and view
};

class TMessageRecorder : public QObject
{
public:
    explicit TMessageRecorder(std::shared_ptr<QList<TReceivedMessage>> Log =
                                  std::make_shared<QList<TReceivedMessage>>())
        : Log(std::move(Log))
    {
    }

    std::shared_ptr<QList<TReceivedMessage>> Log;
    // Called after each message has been logged (it may delete the recorder).
    std::function<void(TMessageRecorder *)> AfterEach;

    QList<TReceivedMessage> Of(int Message) const
    {
        QList<TReceivedMessage> found;
        for (const TReceivedMessage &received : std::as_const(*Log))
            if (received.Message == Message)
                found.append(received);
        return found;
    }
    // The status texts posted for one panel of the status bar.
    QStringList Statuses(qintptr Panel) const
    {
        QStringList texts;
        for (const TReceivedMessage &received : Of(WM_APP_DOWNLOAD_STATUS))
            if (received.LValue == Panel)
                texts.append(received.Status);
        return texts;
    }

protected:
    bool event(QEvent *Event) override
    {
        if (Event->type() <= QEvent::User || Event->type() > AppMessageEventType(WM_APP_LANGUAGE_CHANGED))
            return QObject::event(Event);
        auto *message = static_cast<TAppMessageEvent *>(Event);
        TReceivedMessage received;
        received.Message = message->Message();
        received.LValue = message->LValue();
        if (auto status = message->TakeWParam<TStringWithValue>())
            received.Status = status->Value;
        if (auto text = message->TakeWParam<TDownloadedText>())
            received.Lines = text->Lines;
        if (auto picture = message->TakeWParam<TDownloadedPicture>()) {
            received.Data = picture->Data;
            received.Image = picture->Image;
        }
        if (auto recipient = message->TakeLParam<TStringWithValue>()) {
            received.Item = recipient->Name;
            received.View = recipient->Value;
        }
        Log->append(received);
        if (AfterEach)
            AfterEach(this);
        return true;
    }
};

} // namespace krvtest
