#pragma once
// The console as Tailstamp talks to it. Texts go out in the console's encoding: its code page on
// Windows (CP932 on a Japanese system), otherwise the encoding of the user's locale, with UTF-8
// standing in for the plain C locale, which cannot show Japanese at all.

#include <QByteArray>
#include <QString>

#include <filesystem>

class TConsole {
public:
    TConsole();

    void Write(const QString &text);
    // A path as the system names it: its bytes unchanged where paths are bytes (Linux), encoded like
    // any text where they are text (Windows).
    void WritePath(const std::filesystem::path &path);
    void WriteLine(const QString &text) { Write(text + QLatin1Char('\n')); }

    // Waits for one line of input (the Return key); the end of the input ends the wait as well, so
    // a run without a console never hangs.
    void WaitForReturn();

private:
    QByteArray Encode(const QString &text) const;
    void WriteBytes(const QByteArray &bytes);

    QByteArray FEncoding; // the locale's codeset where the console has no code page of its own
};
