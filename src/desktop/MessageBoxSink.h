#pragma once
// Engine messages (such as a failed text drawing) as message boxes over the active window.

#include "system/MessageSink.h"

class TMessageBoxSink final : public IMessageSink {
public:
    void ShowMessage(const QString &text, const QString &caption) override;
    void Beep() override;
};
