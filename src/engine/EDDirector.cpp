#include "engine/EDDirector.h"

#include "effects/ABitmap.h"
#include "effects/Effects.h"
#include "engine/FileKey.h"
#include "engine/SettingsKeys.h"
#include "pixels/JpegCodec.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "text/ValueReaders.h"
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"
#include "textfile/IniLine.h"
#include "textfile/LatinText.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

namespace Key = SettingsKey;

const QString kInit = QStringLiteral("init");

// Releases the settings when a writer or the pipeline is done with them, whatever path it leaves by.
struct TConsume {
    TImageInfo *Info;
    ~TConsume()
    {
        if (Info)
            Info->Release();
    }
};

struct TConsumeAll {
    const QList<TImageInfo *> &Infos;
    ~TConsumeAll()
    {
        for (TImageInfo *info : Infos)
            info->Release();
    }
};

// The section is looked up once for all of its reads: a file of many sections is read section by
// section, key by key.
struct TReader {
    TIniDocument::TSectionView Section;

    TReader(const TIniDocument &doc, const QString &section) : Section(doc.Section(section)) {}
    int Int(QStringView key, int def) const { return Section.ReadInteger(key, def); }
    bool Bool(QStringView key, bool def) const { return Section.ReadBool(key, def); }
    QString Str(QStringView key, const QString &def) const { return Section.ReadString(key, def); }
};

// The fields are read so that the renderer draws the same from them as from the file: the editor
// writes them back, and a value cut to fit a field could name another effect or folder.

// An effect number. Every effect acts on a few small numbers and the renderer ignores the rest, so a
// value the byte field cannot hold is read as 0 (nothing), not cut to a byte that may act (257 -> 1).
std::uint8_t EffectNumber(const TReader &r, QStringView key)
{
    const int value = r.Int(key, 0);
    return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

// The noise strength: the renderer hands lights and mosaic the whole number (lights stops at 255, a
// mosaic block at the picture's side, both far inside 16 bits) and cuts it to 16 bits for the others.
std::int16_t NoisePoint(int value, int noise)
{
    if (noise == 1 || noise == 5)
        return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
    return static_cast<std::int16_t>(value);
}

// A dirtype. A missing or unreadable one is the renderer's default: it stays -1 ("not set"), which
// resolves as that default and is left out again by a save. A value that names no folder (negative as
// the renderer's byte holds it) takes the file name as written: 0, which a save keeps.
std::int8_t DirTypeOf(const TReader &r)
{
    if (r.Int(Key::DirType, 0) != r.Int(Key::DirType, 1))
        return -1;
    const auto dirType = static_cast<std::int8_t>(r.Int(Key::DirType, 0));
    return dirType < 0 ? std::int8_t(0) : dirType;
}

// A colour: a text the renderer cannot read fills white (-1), as it does there.
TColorRef ColorOf(const TReader &r, QStringView key)
{
    return ParseColor(r.Str(key, QStringLiteral("0")), -1);
}

// The effect fields and the clip, which [init] and the cells read alike.
void ReadDecoration(const TReader &r, TImageInfo &info)
{
    info.NoiseType = EffectNumber(r, Key::Noise);
    info.NoisePoint = NoisePoint(r.Int(Key::NoisePoint, 0), info.NoiseType);
    info.Turn = EffectNumber(r, Key::Turn);
    info.ColorExchange = EffectNumber(r, Key::ColorExchange);
    info.Filter = EffectNumber(r, Key::Filter);
    info.Mask = EffectNumber(r, Key::Mask);
    info.ColorMap = EffectNumber(r, Key::ColorMap);
    info.Flip = r.Bool(Key::Flip, false);
    info.Mirror = r.Bool(Key::Mirror, false);
    info.Layout.Alpha = r.Int(Key::Alpha, 0);
    const QList<std::int32_t> clip = ParseNumberList(r.Str(Key::Clip, QString()), 4, -1);
    // Stored as a rectangle from (x, y) to (x + width, y + height), also when invalid.
    info.Clip = {clip[0], clip[1], int(std::uint32_t(clip[0]) + std::uint32_t(clip[2])),
                 int(std::uint32_t(clip[1]) + std::uint32_t(clip[3]))};
    info.ClipValid = clip[0] >= 0 && clip[1] >= 0 && clip[2] > 0 && clip[3] > 0;
}

// Key by key, stopping at the first write that cannot be made.
class TWriter {
public:
    TWriter(TIniDocument &doc, const QString &section, QString *error) : FDoc(doc), FSection(section), FError(error) {}

    bool Ok() const { return FOk; }

    void String(QStringView key, const QString &value)
    {
        if (FOk)
            FOk = FDoc.WriteString(FSection, key.toString(), value, FError);
    }
    void Int(QStringView key, int value) { String(key, QString::number(value)); }
    // A colour whose text already reads as `color` keeps its bytes: the author's spelling, and a text
    // the renderer reads as white (-1) that no "$" and six digits can stand for.
    void Color(QStringView key, TColorRef color)
    {
        if (FOk && FDoc.ValueExists(FSection, key) &&
            ParseColor(FDoc.ReadString(FSection, key, QString()), -1) == color)
            return;
        String(key, TEDDirector::ColorText(color));
    }
    void Bool(QStringView key, bool value) { String(key, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void Delete(QStringView key)
    {
        if (FOk)
            FDoc.DeleteKey(FSection, key.toString());
    }
    void IntIf(QStringView key, int value, bool write)
    {
        if (write)
            Int(key, value);
        else
            Delete(key);
    }
    void NonZero(QStringView key, int value) { IntIf(key, value, value != 0); }
    void TrueOnly(QStringView key, bool value) { IntIf(key, 1, value); }
    // The effect keys come in two runs; [init] writes its colour between them.
    void Filters(const TImageInfo &info)
    {
        NonZero(Key::Filter, info.Filter);
        NonZero(Key::ColorExchange, info.ColorExchange);
        NonZero(Key::ColorMap, info.ColorMap);
        NonZero(Key::Mask, info.Mask);
    }
    void Rest(const TImageInfo &info)
    {
        Noise(info);
        NonZero(Key::Alpha, info.Layout.Alpha);
        TrueOnly(Key::Mirror, info.Mirror);
        TrueOnly(Key::Flip, info.Flip);
        NonZero(Key::Turn, info.Turn);
    }
    void Noise(const TImageInfo &info)
    {
        if (info.NoiseType != 0 || info.NoisePoint != 0) {
            Int(Key::NoisePoint, info.NoisePoint);
            Int(Key::Noise, info.NoiseType);
        } else {
            Delete(Key::NoisePoint);
            Delete(Key::Noise);
        }
    }

private:
    TIniDocument &FDoc;
    const QString FSection;
    QString *FError;
    bool FOk = true;
};

} // namespace

TEDDirector::TEDDirector()
{
    HostActive = false;
    HostReady = false;
    PlaySounds = false;
}

QString TEDDirector::ColorText(TColorRef color)
{
    const auto rgb = static_cast<std::uint32_t>(RgbToColorRef(color));
    return QStringLiteral("$") + QString::number(rgb, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

TImageInfo *TEDDirector::ReadInit(const TIniDocument &reader)
{
    TImageInfo *info = TImageInfo::Create();
    const TReader r{reader, kInit};
    info->FileName = r.Str(Key::FileName, QString());
    info->DirType = DirTypeOf(r);
    info->Layout.Width = r.Int(Key::BackWidth, -1);
    info->Layout.Height = r.Int(Key::BackHeight, -1);
    ReadDecoration(r, *info);
    info->Color = ColorOf(r, u"backColor");
    return info;
}

TImageInfo *TEDDirector::ReadPart(const TIniDocument &reader, const QString &sectionName)
{
    TImageInfo *info = TImageInfo::Create();
    const TReader r{reader, sectionName};
    info->SectionName = sectionName;
    info->FlagName = r.Str(Key::FlagName, QString());
    info->FileName = r.Str(Key::FileName, QStringLiteral("?"));
    info->DirType = DirTypeOf(r);
    info->Layout.Width = r.Int(Key::Width, -1);
    info->Layout.Height = r.Int(Key::Height, -1);
    const QList<std::int32_t> position = ParseNumberList(r.Str(Key::Position, QString()), 2, 0);
    info->Layout.X = position[0];
    info->Layout.Y = position[1];
    info->Layout.PaintMode = static_cast<std::uint8_t>(r.Int(Key::PaintMode, 0));
    info->Layout.Transparent = r.Bool(Key::Transparent, true);
    info->Color = ColorOf(r, Key::Color);
    ReadDecoration(r, *info);
    return info;
}

bool TEDDirector::WriteInit(TIniDocument &writer, TImageInfo *info, QString *error)
{
    const TConsume consume{info};
    TWriter w(writer, kInit, error);
    w.IntIf(Key::DirDepth, info->DirDepth, info->DirDepth >= 1);
    if (info->FileName.isEmpty())
        w.Delete(Key::FileName);
    else
        w.String(Key::FileName, info->FileName);
    w.IntIf(Key::DirType, info->DirType, info->DirType >= 0);
    // -1: the size stays open (the picture's own), as the file left it.
    w.IntIf(Key::BackWidth, info->Layout.Width < 1 ? 632 : info->Layout.Width, info->Layout.Width != -1);
    w.IntIf(Key::BackHeight, info->Layout.Height < 1 ? 420 : info->Layout.Height, info->Layout.Height != -1);
    w.Filters(*info);
    w.Color(Key::BackColor, info->Color);
    w.Rest(*info);
    return w.Ok();
}

bool TEDDirector::WritePart(TIniDocument &writer, TImageInfo *info, QString *error)
{
    const TConsume consume{info};
    TWriter w(writer, info->SectionName, error);
    if (info->FlagName.isEmpty())
        w.Delete(Key::FlagName);
    else
        w.String(Key::FlagName, info->FlagName);
    w.IntIf(Key::DirType, info->DirType, info->DirType >= 0);
    w.String(Key::FileName, info->FileName);
    if (info->FileName.isEmpty())
        w.Color(Key::Color, info->Color);
    w.IntIf(Key::Width, info->Layout.Width, info->Layout.Width >= 0);
    w.IntIf(Key::Height, info->Layout.Height, info->Layout.Height >= 0);
    w.String(Key::Position, QString::number(info->Layout.X) + QLatin1Char(',') + QString::number(info->Layout.Y));
    w.Int(Key::PaintMode, info->Layout.PaintMode);
    w.Bool(Key::Transparent, info->Layout.Transparent);
    w.Filters(*info);
    w.Rest(*info);
    return w.Ok();
}

void TEDDirector::ReorderSections(TIniDocument &document, const QStringList &partNames)
{
    document.ReorderSections(QStringList{kInit} + partNames);
}

QString TEDDirector::ResolveBaseDir(const QString &settingsFile)
{
    const QString folder = TLogicalPath::ExtractFileDir(settingsFile);
    if (!TFileSystem::FileExists(settingsFile))
        return folder;
    TIniDocument doc;
    if (!doc.Load(settingsFile))
        return folder;
    return TLogicalPath::RaiseDir(folder, doc.ReadInteger(kInit, Key::DirDepth, 0));
}

QString TEDDirector::ReadComment(const QString &settingsFile)
{
    TIniDocument doc;
    if (!TFileSystem::FileExists(settingsFile) || !doc.Load(settingsFile))
        return QString();
    return doc.ReadString(kInit, Key::Comment, QString());
}

int TEDDirector::SettingsDepth(const QString &folder, const QString &scenarioDir)
{
    const QString driveRoot = TLogicalPath::ExtractFileDrive(folder) + QStringLiteral("\\");
    // The scenario folder as the system names it, for folders spelled another way (separators, a
    // trailing one, letter case a case-insensitive look-up resolves).
    const QString scenarioKey = TFileKey::Of(scenarioDir);
    const auto isScenario = [&](const QString &dir) {
        return SameTextLatin(dir, scenarioDir) || (!scenarioKey.isEmpty() && TFileKey::Of(dir) == scenarioKey);
    };
    int count = 0;
    QString current = folder;
    while (!isScenario(current)) {
        if (SameTextLatin(current, driveRoot) || current == u"/")
            return 0;
        ++count;
        const QString parent = TLogicalPath::ExtractFileDir(current);
        if (parent.isEmpty() || parent == current)
            return 0;
        current = parent;
    }
    return count;
}

void TEDDirector::ApplyPartEffects(TImageInfo *info, TBitmap &bitmap)
{
    const TConsume consume{info};
    // Byte fields count as signed here: values above 127 do nothing.
    const auto s = [](std::uint8_t v) { return static_cast<std::int8_t>(v); };
    const TClipRect &clip = info->Clip;
    if (clip.Left >= 0 && clip.Top >= 0 && clip.Left < clip.Right && clip.Top < clip.Bottom)
        ClipBitmap(bitmap, clip.Left, clip.Top, clip.Right, clip.Bottom);
    if (s(info->ColorExchange) > 0)
        ShiftRGB(bitmap, info->ColorExchange);
    switch (s(info->Filter)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        EffectCustom(bitmap, info->Filter);
        break;
    case 7:
        EffectMonochrome(bitmap);
        break;
    case 8:
        EffectSpread(bitmap);
        break;
    case 9:
        EffectNega(bitmap);
        break;
    case 10:
        EffectEmboss(bitmap);
        break;
    default:
        break;
    }
    if (s(info->ColorMap) > 0)
        EffectColorMap(bitmap, info->ColorMap);
    if (info->Flip)
        EffectFlip(bitmap);
    if (info->Mirror)
        EffectMirror(bitmap);
    switch (s(info->NoiseType)) {
    case 1:
        EffectLights(bitmap, info->NoisePoint);
        break;
    case 2:
        EffectMono(bitmap, info->NoisePoint);
        break;
    case 3:
        EffectNoise(bitmap, info->NoisePoint, 1);
        break;
    case 4:
        EffectNoise(bitmap, info->NoisePoint, 2);
        break;
    case 5:
        EffectMosaic(bitmap, info->NoisePoint);
        break;
    default:
        break;
    }
    if (s(info->Mask) > 0)
        EffectMask(bitmap, info->Mask);
    if (info->Turn == 1 || info->Turn == 2) {
        if (info->Turn == 1)
            EffectTurn90(bitmap);
        else
            EffectTurn270(bitmap);
        std::swap(info->Layout.Width, info->Layout.Height);
    }
    bitmap.SetTransparentColor(bitmap.Pixel(0, 0));
}

namespace {

// A source document as lines, with where each section lies (its first occurrence): sections are
// copied by their lines, so every byte of them travels.
using TSectionRanges = QHash<QString, std::pair<qsizetype, qsizetype>>; // folded name -> [header, end)
struct TSourceLines {
    TTextLines Lines;
    TSectionRanges Sections;
};

TSourceLines IndexSections(const TIniDocument &doc)
{
    TSourceLines source;
    source.Lines = doc.ToLines();
    qsizetype header = -1;
    QString name;
    const auto close = [&](qsizetype end) {
        if (header >= 0 && !source.Sections.contains(name))
            source.Sections.insert(name, {header, end});
    };
    for (qsizetype i = 0; i < source.Lines.size(); ++i) {
        const QString text = TCp932::Decode(source.Lines[i].Bytes);
        const TIniLine line = TIniLine::Parse(text);
        if (!line.IsHeader())
            continue;
        close(i);
        header = i;
        name = LowerLatin(line.Name(text));
    }
    close(source.Lines.size());
    return source;
}

// The lines of a saved composition, section by section from their sources.
class TSectionAssembler {
public:
    explicit TSectionAssembler(QString *error) : FError(error) {}

    // Appends the source's section under `name`; its header line is kept when it already reads as
    // `name` (any letter case when `anyCase`), else a new one is written. A name already appended
    // adds nothing.
    bool Append(const TEDDirector::TSectionSource &source, const QString &name, bool anyCase)
    {
        if (!FNames.insert(LowerLatin(name)).second)
            return true;
        if (!FLines.isEmpty() && FLines.back().Eol.isEmpty())
            FLines.back().Eol = WindowsEol();
        const TSourceLines *lines = source.Document ? &Index(*source.Document) : nullptr;
        const auto found =
            lines ? lines->Sections.constFind(LowerLatin(source.Section)) : TSectionRanges::const_iterator();
        if (!lines || found == lines->Sections.constEnd())
            return AppendHeader(name);
        const std::pair<qsizetype, qsizetype> range = *found;
        const TTextLine &header = lines->Lines[range.first];
        const QString headerText = TCp932::Decode(header.Bytes);
        const QStringView written = TIniLine::Parse(headerText).Name(headerText);
        if (anyCase ? SameTextLatin(written, name) : written == name)
            FLines.append(header);
        else if (!AppendHeader(name))
            return false;
        FLines.append(lines->Lines.mid(range.first + 1, range.second - range.first - 1));
        return true;
    }

    const TTextLines &Lines() const { return FLines; }

private:
    const TSourceLines &Index(const TIniDocument &doc)
    {
        auto &slot = FSources[&doc];
        if (!slot)
            slot = std::make_unique<TSourceLines>(IndexSections(doc));
        return *slot;
    }

    bool AppendHeader(const QString &name)
    {
        const QString text = QLatin1Char('[') + name + QLatin1Char(']');
        const TIniLine line = TIniLine::Parse(text);
        if (!line.IsHeader() || line.Name(text) != name) {
            if (FError)
                *FError =
                    QStringLiteral(
                        "パーツ名「%1」はセクション名として書けません。前後の空白や改行を除いた名前に変えてください。")
                        .arg(name);
            return false;
        }
        const std::optional<QByteArray> bytes = TCp932::Encode(text, FError);
        if (!bytes)
            return false;
        FLines.append(TTextLine{*bytes, WindowsEol()});
        return true;
    }

    QString *FError;
    TTextLines FLines;
    std::set<QString> FNames;
    std::unordered_map<const TIniDocument *, std::unique_ptr<TSourceLines>> FSources;
};

} // namespace

bool TEDDirector::SaveComposition(const QString &path, TImageInfo *init, const TSectionSource &initSource,
                                  const QList<TImageInfo *> &parts, const QList<TSectionSource> &partSources,
                                  QString *error)
{
    const std::optional<QByteArray> bytes = ComposeSettings(init, initSource, parts, partSources, error);
    return bytes && TFileSystem::WriteFileAtomic(path, *bytes, error);
}

std::optional<QByteArray> TEDDirector::ComposeSettings(TImageInfo *init, const TSectionSource &initSource,
                                                       const QList<TImageInfo *> &parts,
                                                       const QList<TSectionSource> &partSources, QString *error)
{
    // Every object is consumed, whatever path this leaves by; the writers get holds of their own.
    const TConsume consumeInit{init};
    const TConsumeAll consumeParts{parts};
    if (partSources.size() != parts.size()) {
        if (error)
            *error = QStringLiteral("パーツと元の節の数が合わないため保存できません。");
        return std::nullopt;
    }

    TSectionAssembler assembler(error);
    if (!assembler.Append(initSource, kInit, true))
        return std::nullopt;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!assembler.Append(partSources[i], parts[i]->SectionName, false))
            return std::nullopt;
    }
    TIniDocument doc = TIniDocument::FromLines(assembler.Lines());
    if (!WriteInit(doc, init->AddRef(), error))
        return std::nullopt;
    for (TImageInfo *part : parts) {
        if (!WritePart(doc, part->AddRef(), error))
            return std::nullopt;
    }
    return doc.ToBytes();
}

std::shared_ptr<const TIniDocument> TEDDirector::ReadSettingsDocument(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(path, error, MaxSettingsFileBytes);
    if (!bytes)
        return nullptr;
    return std::make_shared<const TIniDocument>(TIniDocument::FromBytes(*bytes));
}

bool TEDDirector::LoadJpeg(const QString &path, TBitmap &bitmap, QString *error)
{
    return TJpegCodec::Load(TFileSystem::NativePath(path), bitmap, TJpegDct::IntegerFast, error);
}
