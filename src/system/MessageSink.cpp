/*
 * Picks where each message goes: the calling thread's own sink first, then the installed
 * process-wide one, then a stderr writer that prints "caption: text" and ignores beeps.
 */
#include "system/MessageSink.h"

#include <cstdio>
#include <utility>

namespace {

class TStderrSink final : public IMessageSink {
public:
    void ShowMessage(const QString &text, const QString &caption) override
    {
        if (caption.isEmpty())
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
    void Beep() override {}
};

TStderrSink gStderrSink;
IMessageSink *gSink = nullptr;
thread_local IMessageSink *tThreadSink = nullptr;

} // namespace

IMessageSink *MessageSink()
{
    if (tThreadSink)
        return tThreadSink;
    return gSink ? gSink : &gStderrSink;
}

IMessageSink *SetThreadMessageSink(IMessageSink *sink)
{
    // Hands back the previous thread sink so the caller can put it back.
    return std::exchange(tThreadSink, sink);
}

void SetMessageSink(IMessageSink *sink)
{
    gSink = sink;
}
