// Builds the demo engine folder: pictures and a sound drawn and made here, a scenario with its
// summary, and compositions that show what the settings format can do.
//
// Usage: make-demo OUTPUT-FOLDER

#include "DemoPictures.h"
#include "DemoTexts.h"
#include "SummaryWriter.h"

#include "pixels/Bitmap.h"
#include "pixels/BmpCodec.h"
#include "textfile/Cp932.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// The output folder from the command line, set once in main before MakeDemo runs; every writer
// joins it to a relative path with '/'.
QString gRoot;

// Prints the message and returns false, so writers can end with return Fail(...) or with cond ||
// Fail(...) and still yield their result.
bool Fail(const QString &what)
{
    std::fprintf(stderr, "make-demo: %s\n", what.toLocal8Bit().constData());
    return false;
}

bool WriteBytes(const QString &relative, const QByteArray &bytes)
{
    const QString path = gRoot + QLatin1Char('/') + relative;
    // Parent folders are created first, since the relative paths reach into data/table, data/wave,
    // Scheme and Scenario/Sample/sub. A write that stores fewer bytes than it was given counts as
    // a failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return Fail(QStringLiteral("cannot write ") + path);
    return true;
}

bool WriteBmp(const QString &relative, const QImage &image)
{
    // Converting to RGB32 gives four bytes per pixel in each row, which is the width × 4 that the
    // memcpy below copies into each bitmap row. The codec then writes a 24-bit BMP.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TBitmap bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
    return WriteBytes(relative, TBmpCodec::Encode(bitmap, TBmpFormat::Bits24));
}

bool WriteJpeg(const QString &relative, const QImage &image)
{
    const QString path = gRoot + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Saves a JPEG at quality 90; the || turns a failed save into Fail's message and false.
    return image.save(path, "JPG", 90) || Fail(QStringLiteral("cannot write ") + path);
}

// Settings files are CP932 text with CR LF line ends, as authors' files are.
bool WriteSettings(const QString &relative, const QStringList &lines)
{
    QString error;
    // Lines are joined with CR LF and one more is added, so the file ends in a line break. An
    // Encode failure carries its reason in error, which Fail prints.
    const std::optional<QByteArray> bytes =
        TCp932::Encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &error);
    return bytes ? WriteBytes(relative, *bytes) : Fail(error);
}

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every fileName here is a file that MakeDemo writes. tree.bmp appears three times: at its own
// size, shrunk to 40×60, and mirrored at 60×90. The shadow is the figure flipped and squashed to
// 50 high at y 338, just under the figure at y 238, whose picture is 100 high.
QStringList SceneComposition()
{
    return {
        U("[init]"),
        U("comment=丘の上の旅人：背景、透過、拡大縮小、音"),
        U("fileName=sky.bmp"),
        U("dirtype=2"),
        U("[太陽]"),
        U("fileName=sun.bmp"),
        U("dirtype=2"),
        U("position=500,28"),
        U("[遠くの木]"),
        U("fileName=tree.bmp"),
        U("dirtype=2"),
        U("position=420,170"),
        U("width=40"),
        U("height=60"),
        U("[木]"),
        U("fileName=tree.bmp"),
        U("dirtype=2"),
        U("position=60,170"),
        U("[鏡の木]"),
        U("fileName=tree.bmp"),
        U("dirtype=2"),
        U("position=150,200"),
        U("width=60"),
        U("height=90"),
        U("mirror=1"),
        U("[影]"),
        U("fileName=wanderer.bmp"),
        U("dirtype=2"),
        U("position=318,338"),
        U("height=50"),
        U("flip=1"),
        U("colormap=1"),
        U("paintmode=3"),
        U("alpha=90"),
        U("[旅人]"),
        U("fileName=wanderer.bmp"),
        U("dirtype=2"),
        U("position=318,238"),
        U("[札]"),
        U("fileName=cardframe.bmp"),
        U("dirtype=3"),
        U("position=20,20"),
        U("width=90"),
        U("height=120"),
        U("transparent=0"),
        U("[音]"),
        U("fileName=chime.wav"),
        U("dirtype=5"),
    };
}

// One small view of the sky for every effect value, on a grid.
QStringList EffectsComposition()
{
    // There are 44 cells: the untouched picture, 5 colour exchanges, 10 filters, 15 colour maps, 6
    // noise settings, 3 masks, two turns, a mirror and a flip.
    QStringList lines = {U("[init]"), U("comment=効果の一覧：色交換、フィルタ、カラーマップ、ノイズ、マスク、回転"),
                         U("backwidth=632"), U("backheight=420"), U("backcolor=$202028")};
    struct TEffect {
        QString Key;
        int Value;
        int Extra;
    };
    QList<TEffect> effects = {{QString(), 0, 0}};
    for (int v = 1; v <= 5; ++v)
        effects.append({QStringLiteral("colorExchange"), v, 0});
    for (int v = 1; v <= 10; ++v)
        effects.append({QStringLiteral("filter"), v, 0});
    for (int v = 1; v <= 15; ++v)
        effects.append({QStringLiteral("colorMap"), v, 0});
    effects.append({QStringLiteral("noise"), 1, 60});
    effects.append({QStringLiteral("noise"), 1, -60});
    effects.append({QStringLiteral("noise"), 2, 120});
    effects.append({QStringLiteral("noise"), 3, 40});
    effects.append({QStringLiteral("noise"), 4, 40});
    effects.append({QStringLiteral("noise"), 5, 6});
    for (int v = 1; v <= 3; ++v)
        effects.append({QStringLiteral("mask"), v, 0});
    effects.append({QStringLiteral("turn"), 1, 0});
    effects.append({QStringLiteral("turn"), 2, 0});
    effects.append({QStringLiteral("mirror"), 1, 0});
    effects.append({QStringLiteral("flip"), 1, 0});
    for (int i = 0; i < effects.size(); ++i) {
        const TEffect &e = effects[i];
        // The entry with an empty key is the untouched picture and gets its own label; each noise
        // cell also shows its Extra value in its name.
        QString name = e.Key.isEmpty() ? U("元の絵") : QStringLiteral("%1 %2").arg(e.Key).arg(e.Value);
        if (e.Key == u"noise")
            name += QStringLiteral(" (%1)").arg(e.Extra);
        // Each cell shows the same clip of the sky shrunk to 70×50, on an 8-column grid with steps
        // of 78 and 58 pixels. Cell 43 lands at 550, 294 and ends at 620, 344, inside the 632×420
        // background.
        lines << QStringLiteral("[%1]").arg(name) << U("fileName=sky.bmp") << U("dirtype=2")
              << U("clip=230,180,280,200") << U("width=70") << U("height=50") << U("transparent=0")
              << QStringLiteral("position=%1,%2").arg(4 + (i % 8) * 78).arg(4 + (i / 8) * 58);
        // The untouched cell gets no effect key, and only noise cells get a noisepoint line
        // carrying Extra.
        if (!e.Key.isEmpty())
            lines << QStringLiteral("%1=%2").arg(e.Key).arg(e.Value);
        if (e.Key == u"noise")
            lines << QStringLiteral("noisepoint=%1").arg(e.Extra);
    }
    return lines;
}

QStringList PaintModesComposition()
{
    // Tiled JPEG background. For each of paint modes 0 to 3 there is a column at x = 30, 180, 330
    // and 480, holding a sun, a plain colour band with no picture, and the figure 30 pixels
    // further right.
    QStringList lines = {U("[init]"),
                         U("comment=ペイントモード：通常、AND、OR、半透明"),
                         U("fileName=tiles.jpg"),
                         U("dirtype=2"),
                         U("backwidth=632"),
                         U("backheight=420"),
                         U("smooth=1")};
    // Column captions, in the same order as the paintmode values 0 to 3.
    const char *names[] = {"通常", "ＡＮＤ", "ＯＲ", "透過"};
    for (int mode = 0; mode < 4; ++mode) {
        const int x = 30 + mode * 150;
        lines << QStringLiteral("[%1の太陽]").arg(U(names[mode])) << U("fileName=sun.bmp") << U("dirtype=2")
              << QStringLiteral("position=%1,40").arg(x) << QStringLiteral("paintmode=%1").arg(mode) << U("alpha=128");
        lines << QStringLiteral("[%1の帯]").arg(U(names[mode])) << U("width=120") << U("height=60")
              << U("color=$40A0FF") << U("transparent=0") << QStringLiteral("position=%1,200").arg(x)
              << QStringLiteral("paintmode=%1").arg(mode) << U("alpha=128");
        lines << QStringLiteral("[%1の旅人]").arg(U(names[mode])) << U("fileName=wanderer.bmp") << U("dirtype=2")
              << QStringLiteral("position=%1,290").arg(x + 30) << QStringLiteral("paintmode=%1").arg(mode)
              << U("alpha=160");
    }
    return lines;
}

QStringList ClipsComposition()
{
    // Both the background and one section are cropped with clip. The figure is turned each way,
    // and the second turn is also scaled to 120×200. The card frame gets a mask, and the last
    // section is a plain colour block with no picture.
    return {
        U("[init]"),
        U("comment=切り抜きと回転：背景の切り抜きは元の大きさへ戻る"),
        U("fileName=sky.bmp"),
        U("dirtype=2"),
        U("clip=0,200,316,410"),
        U("smooth=1"),
        U("[切り抜き]"),
        U("fileName=sky.bmp"),
        U("dirtype=2"),
        U("clip=260,250,160,120"),
        U("position=20,20"),
        U("transparent=0"),
        U("[右へ回転]"),
        U("fileName=wanderer.bmp"),
        U("dirtype=2"),
        U("turn=1"),
        U("position=220,40"),
        U("[左へ回転して拡大]"),
        U("fileName=wanderer.bmp"),
        U("dirtype=2"),
        U("turn=2"),
        U("width=120"),
        U("height=200"),
        U("position=360,40"),
        U("[網目の札]"),
        U("fileName=cardframe.bmp"),
        U("dirtype=3"),
        U("mask=2"),
        U("transparent=0"),
        U("position=20,220"),
        U("[色の札]"),
        U("width=100"),
        U("height=60"),
        U("color=$F0C040"),
        U("transparent=0"),
        U("position=200,300"),
    };
}

// In a subfolder: dirdepth raises the base folder to the scenario, so dirtype 4 finds its files.
QStringList NestedComposition()
{
    // Four compositions fill a 2×2 grid of 316×210 cells covering 632×420, except the clips cell,
    // which is turned and placed at 368,160. The last section names nested.lyr1, the file this
    // composition is saved as, so it contains itself.
    return {
        U("[init]"),
        U("comment=入れ子：合成の中に合成（dirdepth で場面の親へ）"),
        U("dirdepth=1"),
        U("backcolor=$101018"),
        U("[場面]"),
        U("fileName=scene.lyr1"),
        U("dirtype=4"),
        U("width=316"),
        U("height=210"),
        U("smooth=1"),
        U("transparent=0"),
        U("[効果]"),
        U("fileName=effects.lyr1"),
        U("dirtype=4"),
        U("width=316"),
        U("height=210"),
        U("position=316,0"),
        U("transparent=0"),
        U("[ペイント]"),
        U("fileName=paintmodes.lyr1"),
        U("dirtype=4"),
        U("width=316"),
        U("height=210"),
        U("position=0,210"),
        U("colorMap=4"),
        U("transparent=0"),
        U("[切り抜き]"),
        U("fileName=clips.lyr1"),
        U("dirtype=4"),
        U("turn=2"),
        U("width=316"),
        U("height=210"),
        U("position=368,160"),
        U("transparent=0"),
        U("[自分自身]"),
        U("fileName=nested.lyr1"),
        U("dirtype=1"),
    };
}

// A template for the template window: two blanks to fill and a frame kept beside it, which a save
// copies next to the new settings file.
QStringList CardTemplate()
{
    // The frame picture is the cardframe.bmp that MakeDemo writes into the same Scheme folder as
    // card.tlyr.
    return {
        U("[init]"),
        U("comment=札の雛形：背景と人物を選んで保存。枠の絵も一緒にコピーされます"),
        U("fileName=cardframe.bmp"),
        U("dirtype=1"),
        U("[背景]"),
        U("fileName=?"),
        U("dirtype=0"),
        U("position=20,20"),
        U("width=80"),
        U("height=120"),
        U("smooth=1"),
        U("transparent=0"),
        U("[人物]"),
        U("fileName=?"),
        U("dirtype=0"),
        U("position=30,40"),
    };
}

bool MakeDemo()
{
    // Each step runs only if all the steps before it succeeded, so the first failure stops the
    // build with its message printed. The pictures and the sound are written before the
    // compositions that name them.
    return WriteBmp(QStringLiteral("data/table/sky.bmp"), DrawSky(632, 420)) &&
           WriteBmp(QStringLiteral("data/table/tree.bmp"), DrawTree(80, 120)) &&
           WriteBmp(QStringLiteral("data/table/wanderer.bmp"), DrawWanderer(60, 100)) &&
           WriteBmp(QStringLiteral("data/table/sun.bmp"), DrawSun(90)) &&
           WriteJpeg(QStringLiteral("data/table/tiles.jpg"), DrawTiles(160, 120)) &&
           WriteBytes(QStringLiteral("data/wave/chime.wav"), ChimeWave()) &&
           WriteBmp(QStringLiteral("Scheme/cardframe.bmp"), DrawCardFrame(120, 160)) &&
           WriteSettings(QStringLiteral("Scheme/card.tlyr"), CardTemplate()) &&
           WriteBytes(QStringLiteral("Scenario/Sample/Summary.wsm"),
                      SummaryBytes(PlausibleSummary({U("扉が開いた"), U("宝箱を見つけた"), U("夜になった")}))) &&
           WriteSettings(QStringLiteral("Scenario/Sample/scene.lyr1"), SceneComposition()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/effects.lyr1"), EffectsComposition()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/paintmodes.lyr1"), PaintModesComposition()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/clips.lyr1"), ClipsComposition()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/sub/nested.lyr1"), NestedComposition()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/title.scrb"), TitleDocument()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/letter.scrb"), LetterDocument()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/memo.txt"), MemoText()) &&
           WriteSettings(QStringLiteral("Scenario/Sample/texts.lyr1"), TextsComposition());
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QGuiApplication is constructed. A value the caller
    // already set is kept; otherwise offscreen lets the tool run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after construction, because QGuiApplication removes the Qt options it recognises
    // from argc and argv, leaving only the output folder. Exit code 2 means bad usage, 1 a failed
    // write, and 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo OUTPUT-FOLDER\n");
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    return MakeDemo() ? 0 : 1;
}
