#pragma once
// Message-box handlers for tests that only keep the texts the program showed and give a
// set answer. Header only and core-layer: every layer's tests may use it.

#include "core/uDialogs.h"

#include <functional>
#include <utility>

#include <QStringList>

namespace krvtest {

// Each box appends its text to Texts (which must outlive the handler) and is answered by
// Answer(), asked anew for every box.
inline void RecordMessages(QStringList &Texts, std::function<int()> Answer)
{
    SetMessageDlgHandler([&Texts, Answer = std::move(Answer)](QWidget *, const QString &Text, const QString &,
                                                              TMsgDlgType, TMsgDlgButtons) {
        Texts << Text;
        return Answer();
    });
}

// Each box appends its text to Texts (which must outlive the handler) and is answered Answer.
inline void RecordMessages(QStringList &Texts, int Answer = mrOk)
{
    RecordMessages(Texts, [Answer] { return Answer; });
}

} // namespace krvtest
