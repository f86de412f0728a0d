#pragma once
// A message sink that records what the code under test would have shown in message boxes.

#include "system/MessageSink.h"

#include <QStringList>

class TRecordingSink final : public IMessageSink {
public:
    TRecordingSink() : FPrevious(MessageSink()) { SetMessageSink(this); }
    ~TRecordingSink() override { SetMessageSink(FPrevious); }
    TRecordingSink(const TRecordingSink &) = delete;
    TRecordingSink &operator=(const TRecordingSink &) = delete;

    void ShowMessage(const QString &text, const QString &caption) override
    {
        Messages.append(text);
        Captions.append(caption);
    }
    void Beep() override { ++Beeps; }

    QStringList Messages;
    QStringList Captions;
    int Beeps = 0;

private:
    IMessageSink *FPrevious;
};
