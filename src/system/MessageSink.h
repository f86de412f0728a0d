#pragma once
// Where the engine's plain message boxes and refusal beeps go: a QMessageBox in the programs,
// stderr in the command-line tools, a recorder in tests. The engine never includes widget headers;
// it calls the current sink.

#include <QString>

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // A plain message box with an OK button and the given caption (empty: the program's name);
    // returns when the user has closed it.
    virtual void ShowMessage(const QString &text, const QString &caption) = 0;
    virtual void Beep() = 0;
};

// The process-wide sink. Defaults to one that writes to stderr. The caller keeps ownership of a
// sink it installs and must reinstall the previous one (or nullptr for the default) before
// destroying it.
IMessageSink *MessageSink();
void SetMessageSink(IMessageSink *sink);

// A sink for the calling thread only, in front of the process-wide one (nullptr: none): a tool that
// renders on several threads collects each file's messages where that file is drawn. Returns the
// one it replaces; the same ownership rules hold.
IMessageSink *SetThreadMessageSink(IMessageSink *sink);
