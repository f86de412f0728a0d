/*
 * Builds summaries for tests. PlausibleSummary fills a TSummaryContent around the given flag
 * names. SummaryBytes lays that content out in order: five header strings, two 32-bit values, a
 * counted list of entries and a counted list of flags. WriteSummary puts those bytes into a file.
 */
#include "SummaryWriter.h"

#include "system/ByteStream.h"
#include "textfile/Cp932.h"

#include <QFile>

namespace {

// Writes a length of the byte count plus one, then the bytes, then a 0 byte. So "ab" becomes 3,
// 'a', 'b', 0, and an empty text becomes 1 and a lone 0. value() assumes the text encodes in
// CP932.
void WriteString(TByteWriter &out, const QString &text)
{
    const QByteArray bytes = TCp932::Encode(text).value();
    out.WriteUInt32(static_cast<std::uint32_t>(bytes.size() + 1));
    out.WriteBytes(bytes);
    out.WriteByte(0);
}

} // namespace

TSummaryContent PlausibleSummary(const QStringList &flagNames)
{
    TSummaryContent content;
    content.HeaderTexts = {QString::fromUtf8("見本のシナリオ"), QString::fromUtf8("見本の作者"),
                           QString::fromUtf8("動作確認のための小さなシナリオです。"), QString(),
                           QStringLiteral("Scenario\\Sample")};
    content.HeaderValues = {1, 3};
    for (int i = 0; i < 2; ++i) {
        // There are two entries, named with 1 and 2 and valued 0 and 1, each with all ten texts
        // filled.
        TSummaryEntry entry;
        entry.Name = QString::fromUtf8("段階%1").arg(i + 1);
        entry.Value = static_cast<std::uint32_t>(i);
        for (std::size_t t = 0; t < entry.Texts.size(); ++t)
            entry.Texts[t] = QString::fromUtf8("値%1").arg(t);
        content.Entries.push_back(entry);
    }
    for (const QString &name : flagNames)
        content.Flags.push_back({name, 1, {QString::fromUtf8("オン"), QString::fromUtf8("オフ")}});
    return content;
}

QByteArray SummaryBytes(const TSummaryContent &content)
{
    TByteWriter out;
    for (const QString &text : content.HeaderTexts)
        WriteString(out, text);
    for (std::uint32_t value : content.HeaderValues)
        out.WriteUInt32(value);
    out.WriteUInt32(static_cast<std::uint32_t>(content.Entries.size()));
    for (const TSummaryEntry &entry : content.Entries) {
        WriteString(out, entry.Name);
        out.WriteUInt32(entry.Value);
        for (const QString &text : entry.Texts)
            WriteString(out, text);
    }
    out.WriteUInt32(static_cast<std::uint32_t>(content.Flags.size()));
    for (const TSummaryFlag &flag : content.Flags) {
        WriteString(out, flag.Name);
        out.WriteByte(flag.Value);
        for (const QString &text : flag.Texts)
            WriteString(out, text);
    }
    return out.Bytes();
}

bool WriteSummary(const QString &nativePath, const TSummaryContent &content)
{
    QFile file(nativePath);
    const QByteArray bytes = SummaryBytes(content);
    // Returns false when the file cannot be opened or when fewer bytes than the whole layout are
    // written. Truncate drops any longer old content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
