/*
 * Encodes QString text for the console and writes it to stdout. On Windows it uses the console's
 * output code page, looked up on every call; elsewhere it uses the locale codeset chosen once in
 * the constructor. Write encodes before writing raw bytes, while WritePath passes Linux path bytes
 * through unencoded.
 */
#include "Console.h"

#include <QStringEncoder>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#endif

namespace {

#ifdef Q_OS_WIN
UINT ConsoleCodePage()
{
    // No console (output redirected by a program without one) reports 0: use the locale's code page.
    const UINT codePage = GetConsoleOutputCP();
    return codePage != 0 ? codePage : GetACP();
}
#else
QByteArray LocaleEncoding()
{
    // Adopts the environment's LC_CTYPE; without it the program stays in the C locale and
    // nl_langinfo would report only that locale's ASCII codeset.
    std::setlocale(LC_CTYPE, "");
    const QByteArray codeset(nl_langinfo(CODESET));
    if (codeset.isEmpty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII")
        return QByteArrayLiteral("UTF-8");
    // A codeset the converters do not know falls back to UTF-8 rather than to question marks.
    if (!QStringEncoder(codeset.constData()).isValid())
        return QByteArrayLiteral("UTF-8");
    return codeset;
}
#endif

} // namespace

TConsole::TConsole()
{
#ifndef Q_OS_WIN
    FEncoding = LocaleEncoding();
#endif
}

QByteArray TConsole::Encode(const QString &text) const
{
#ifdef Q_OS_WIN
    const UINT codePage = ConsoleCodePage();
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = static_cast<int>(text.size());
    // A first call with no buffer returns the byte count needed, and the second fills the buffer.
    // A failed conversion counts 0 and yields an empty array.
    const int size = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(codePage, 0, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
#else
    QStringEncoder encoder(FEncoding.constData());
    return encoder.encode(text);
#endif
}

void TConsole::WriteBytes(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

void TConsole::Write(const QString &text)
{
    WriteBytes(Encode(text));
}

void TConsole::WritePath(const std::filesystem::path &path)
{
#ifdef Q_OS_WIN
    Write(QString::fromStdWString(path.native()));
#else
    WriteBytes(QByteArray::fromStdString(path.native()));
#endif
}

void TConsole::WaitForReturn()
{
    std::fflush(stdout);
    int c = 0;
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}
