// Thumbnails of the folder lists: the cache found by path, size and time and nothing else, kept on
// disk across programs within its cap; what the worker draws for each kind, and the placeholder of
// a damaged or huge picture; the list shown at once with the thumbnails filling in; the look
// chosen remembered.

#include "DemoFixture.h"

#include "composer/model/Thumbnailer.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/FolderThumbnails.h"
#include "support/Child.h"

#include <QAction>
#include <QDataStream>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

QImage Filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void WriteBmp(const QString &path, int width, int height, QColor color)
{
    ASSERT_TRUE(Filled(width, height, color).save(path, "BMP")) << path.toStdString();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A bitmap header declaring width x height with no pixels behind it.
QByteArray DeclaredBmp(int width, int height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0x4D42) << quint32(54) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(0)
        << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    return bytes;
}

TThumbnailKey KeyOf(const QString &path)
{
    const QFileInfo info(path);
    return TThumbnailKey{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Asks one thumbnailer for `keys` and waits for all of them.
std::map<QString, TThumbnail> Made(TThumbnailer &thumbnailer, const std::vector<TThumbnailKey> &keys)
{
    std::map<QString, TThumbnail> made;
    QObject::connect(&thumbnailer, &TThumbnailer::ready, &thumbnailer,
                     [&](const TThumbnailKey &key, const TThumbnail &thumbnail) { made[key.Path] = thumbnail; });
    thumbnailer.SetWanted(keys);
    EXPECT_TRUE(QTest::qWaitFor([&] { return made.size() == keys.size(); }, 20000));
    QObject::disconnect(&thumbnailer, &TThumbnailer::ready, &thumbnailer, nullptr);
    return made;
}

// A thumbnailer that counts the files it had to draw (not found in its disk cache).
struct TCountingThumbnailer {
    explicit TCountingThumbnailer(const QString &cacheDir)
        : Cache(std::make_shared<TThumbnailCache>(cacheDir)), Thumbnailer(Cache)
    {
        Thumbnailer.Drawing = [this](const TThumbnailKey &key) {
            const std::lock_guard guard(Lock);
            Drawn.append(QFileInfo(key.Path).fileName());
        };
    }
    QStringList TakeDrawn()
    {
        const std::lock_guard guard(Lock);
        QStringList out = Drawn;
        Drawn.clear();
        out.sort();
        return out;
    }
    std::shared_ptr<TThumbnailCache> Cache;
    TThumbnailer Thumbnailer;
    std::mutex Lock;
    QStringList Drawn;
};

TEST(Thumbnails, AreKeptByPathSizeAndTimeInMemoryAndOnDisk)
{
    QTemporaryDir dir;
    const QString cacheDir = dir.filePath(u"cache"_s);
    const TThumbnailKey key{u"/pictures/a.bmp"_s, 100, 5000};
    const TThumbnail red{Filled(8, 4, Qt::red), false};

    TThumbnailCache cache(cacheDir);
    cache.Remember(key, red);
    cache.WriteDisk(key, red);
    const TThumbnailKey failedKey{u"/pictures/broken.bmp"_s, 7, 1};
    cache.WriteDisk(failedKey, TThumbnail{QImage(), true});

    // Another program's cache finds both on disk, the failure as a failure.
    TThumbnailCache reopened(cacheDir);
    EXPECT_FALSE(reopened.FindInMemory(key));
    const std::optional<TThumbnail> found = reopened.ReadDisk(key);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->Failed);
    EXPECT_EQ(found->Picture.convertToFormat(QImage::Format_RGB32), red.Picture);
    ASSERT_TRUE(reopened.ReadDisk(failedKey));
    EXPECT_TRUE(reopened.ReadDisk(failedKey)->Failed);

    // The same path with another size or time, or another path, is another file.
    ASSERT_TRUE(cache.FindInMemory(key));
    for (const TThumbnailKey &other : {TThumbnailKey{key.Path, 101, 5000}, TThumbnailKey{key.Path, 100, 5001},
                                       TThumbnailKey{u"/pictures/b.bmp"_s, 100, 5000}}) {
        EXPECT_FALSE(cache.FindInMemory(other)) << other.Id().toStdString();
        EXPECT_FALSE(reopened.ReadDisk(other)) << other.Id().toStdString();
    }

    // A damaged cache file is a miss, drawn again, not a broken thumbnail.
    // An empty one too (a save a full disk cut short can leave it).
    for (const char *bytes : {"not a picture", ""}) {
        WriteBytes(cache.DiskFile(key), bytes);
        EXPECT_FALSE(reopened.ReadDisk(key)) << '"' << bytes << '"';
    }
}

TEST(Thumbnails, DiskCacheKeepsUnderItsCapDroppingTheOldest)
{
    QTemporaryDir dir;
    const QString cacheDir = dir.filePath(u"cache"_s);
    // Noise does not compress: each file is a few kilobytes.
    QImage noisy(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            noisy.setPixel(x, y, qRgb((x * 97 + y * 31) % 251, (x * y * 13) % 253, (x * 7 + y * 101) % 255));
    TThumbnailCache probe(dir.filePath(u"probe"_s));
    probe.WriteDisk(TThumbnailKey{u"p"_s, 0, 0}, TThumbnail{noisy, false});
    const qint64 each = QFileInfo(probe.DiskFile(TThumbnailKey{u"p"_s, 0, 0})).size();
    ASSERT_GT(each, 1000);

    TThumbnailCache cache(cacheDir, each * 10);
    std::vector<TThumbnailKey> keys;
    for (int i = 0; i < 30; ++i) {
        keys.push_back(TThumbnailKey{u"/f%1.bmp"_s.arg(i), i, i});
        cache.WriteDisk(keys.back(), TThumbnail{noisy, false});
        // File times must tell the order apart.
        QFile file(cache.DiskFile(keys.back()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000 + i), QFileDevice::FileModificationTime);
    }
    qint64 total = 0;
    for (const QFileInfo &entry : QDir(cacheDir).entryInfoList(QDir::Files))
        total += entry.size();
    EXPECT_LE(total, each * 10);
    EXPECT_TRUE(cache.ReadDisk(keys.back()));
    EXPECT_FALSE(cache.ReadDisk(keys.front()));
}

TEST(Thumbnails, DrawEachKindAsTheRendererDoesAndAPlaceholderForWhatItCannot)
{
    QTemporaryDir dir;
    CopyTree(QStringLiteral(QM_DEMO_DIR), dir.path());
    const QString engineDir = dir.path();
    const QString scenario = dir.filePath(u"Scenario/Sample"_s);
    WriteBytes(scenario + u"/damaged.bmp"_s, "BM this is no picture");
    // Wider than any picture may be: refused before anything is decoded.
    WriteBytes(scenario + u"/huge.bmp"_s, DeclaredBmp(TBitmap::kMaxSide + 1, 2));

    for (const QString &file : {dir.filePath(u"data/table/tree.bmp"_s), dir.filePath(u"data/table/tiles.jpg"_s),
                                scenario + u"/scene.lyr1"_s, scenario + u"/letter.scrb"_s}) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<TThumbnail> thumbnail = DrawThumbnail(file, engineDir, TThumbnailer::Side);
        ASSERT_TRUE(thumbnail);
        ASSERT_FALSE(thumbnail->Failed);
        // The renderer's picture, shrunk to fit.
        const TBitmap rendered = Render(engineDir, file);
        const QImage full = rendered.AsImage();
        ASSERT_FALSE(full.isNull());
        const QSize fitted = full.size().boundedTo(QSize(TThumbnailer::Side, TThumbnailer::Side)) == full.size()
                                 ? full.size()
                                 : full.size().scaled(TThumbnailer::Side, TThumbnailer::Side, Qt::KeepAspectRatio);
        EXPECT_EQ(thumbnail->Picture.size(), fitted);
        const QImage expected = full.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPoint centre(fitted.width() / 2, fitted.height() / 2);
        const QColor want = expected.pixelColor(centre);
        const QColor got = thumbnail->Picture.pixelColor(centre);
        EXPECT_LE(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                      std::abs(want.blue() - got.blue()),
                  24);
    }
    for (const QString &file : {scenario + u"/damaged.bmp"_s, scenario + u"/huge.bmp"_s, scenario + u"/gone.bmp"_s}) {
        const std::optional<TThumbnail> thumbnail = DrawThumbnail(file, engineDir, TThumbnailer::Side);
        ASSERT_TRUE(thumbnail) << file.toStdString();
        EXPECT_TRUE(thumbnail->Failed) << file.toStdString();
    }
}

TEST(Thumbnails, AreDrawnOnceUntilTheFileChanges)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.bmp"_s);
    const QString b = dir.filePath(u"b.bmp"_s);
    const QString damaged = dir.filePath(u"damaged.bmp"_s);
    WriteBmp(a, 20, 10, Qt::red);
    WriteBmp(b, 10, 10, Qt::blue);
    WriteBytes(damaged, "BM broken");
    const QString cacheDir = dir.filePath(u"cache"_s);

    {
        TCountingThumbnailer first(cacheDir);
        const auto made = Made(first.Thumbnailer, {KeyOf(a), KeyOf(b), KeyOf(damaged)});
        EXPECT_EQ(first.TakeDrawn(), (QStringList{u"a.bmp"_s, u"b.bmp"_s, u"damaged.bmp"_s}));
        EXPECT_EQ(made.at(KeyOf(a).Path).Picture.pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(made.at(KeyOf(a).Path).Picture.size(), QSize(20, 10));
        EXPECT_TRUE(made.at(KeyOf(damaged).Path).Failed);
        // In memory now: asked again, nothing more is made.
        ASSERT_TRUE(first.Thumbnailer.Cached(KeyOf(a)));
        first.Thumbnailer.SetWanted({KeyOf(a), KeyOf(b), KeyOf(damaged)});
        EXPECT_TRUE(first.Thumbnailer.Idle());
    }

    // The next program finds them on disk, the damaged one included.
    TCountingThumbnailer second(cacheDir);
    auto made = Made(second.Thumbnailer, {KeyOf(a), KeyOf(b), KeyOf(damaged)});
    EXPECT_EQ(second.TakeDrawn(), QStringList{});
    EXPECT_EQ(made.at(KeyOf(b).Path).Picture.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(made.at(KeyOf(damaged).Path).Failed);

    // A new size, or only a new time, is a new picture.
    const TThumbnailKey keyOfB = KeyOf(b);
    WriteBmp(a, 30, 10, Qt::green);
    const QDateTime later = QFileInfo(b).lastModified().addSecs(60);
    WriteBmp(b, 10, 10, Qt::yellow);
    {
        QFile file(b);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(later, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(KeyOf(b).Size, keyOfB.Size);
    ASSERT_NE(KeyOf(b).Modified, keyOfB.Modified);
    // The damaged file is still known to be damaged, in memory.
    ASSERT_TRUE(second.Thumbnailer.Cached(KeyOf(damaged)));
    made = Made(second.Thumbnailer, {KeyOf(a), KeyOf(b)});
    EXPECT_EQ(second.TakeDrawn(), (QStringList{u"a.bmp"_s, u"b.bmp"_s}));
    EXPECT_EQ(made.at(KeyOf(a).Path).Picture.pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(made.at(KeyOf(b).Path).Picture.pixelColor(5, 5), QColor(Qt::yellow));
}

// Settings of its own, so that the look chosen here reaches no other test.
class FolderListLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettings.path());
        QSettings().clear();
    }
    QTemporaryDir FSettings;
};

QColor IconCentre(const QListWidget &list, int row)
{
    const QSize side = list.iconSize();
    const QImage shown = list.item(row)->icon().pixmap(side).toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

TEST_F(FolderListLook, ListsAtOnceAndFillsInThumbnailsAsTheyCome)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"pictures"_s);
    QDir().mkpath(folder);
    const int count = 60;
    for (int i = 0; i < count; ++i)
        WriteBmp(u"%1/p%2.bmp"_s.arg(folder).arg(i, 2, 10, QLatin1Char('0')), 32, 32, Qt::red);
    WriteBytes(folder + u"/zz-damaged.bmp"_s, "BM broken");

    TDirListFrame frame;
    frame.Thumbnails().SetCache(std::make_shared<TThumbnailCache>(dir.filePath(u"cache"_s)));
    frame.show();
    frame.ListFolder(folder);
    // Every entry is there when the listing returns, none with its thumbnail yet.
    QListWidget &list = *Child<QListWidget>(frame, "cellListView");
    ASSERT_EQ(list.count(), count + 1);
    for (int row = 0; row < list.count(); ++row)
        EXPECT_NE(IconCentre(list, row), QColor(Qt::red)) << row;

    // Then they come, the damaged file's as a broken picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconCentre(list, 0) == QColor(Qt::red); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconCentre(list, count - 1) == QColor(Qt::red); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Thumbnails().Thumbnailer().Idle(); }, 10000));
    const QColor broken = IconCentre(list, count);
    EXPECT_TRUE(broken.isValid());
    EXPECT_NE(broken, QColor(Qt::red));
}

TEST_F(FolderListLook, ChoiceOfListOrIconsAndThumbnailsIsRemembered)
{
    QTemporaryDir dir;
    WriteBmp(dir.filePath(u"a.bmp"_s), 32, 32, Qt::red);
    {
        TDirListFrame frame;
        // The list as it always was, with thumbnails, until the author chooses.
        EXPECT_EQ(Child<QListWidget>(frame, "cellListView")->viewMode(), QListView::ListMode);
        EXPECT_TRUE(Child<QAction>(frame, "ListViewAction")->isChecked());
        EXPECT_TRUE(Child<QAction>(frame, "ThumbnailsAction")->isChecked());
        Child<QAction>(frame, "IconViewAction")->trigger();
        EXPECT_EQ(Child<QListWidget>(frame, "cellListView")->viewMode(), QListView::IconMode);
    }
    {
        TDirListFrame frame;
        EXPECT_EQ(Child<QListWidget>(frame, "cellListView")->viewMode(), QListView::IconMode);
        EXPECT_TRUE(Child<QAction>(frame, "IconViewAction")->isChecked());
        Child<QAction>(frame, "ThumbnailsAction")->trigger();
    }
    TDirListFrame frame;
    frame.Thumbnails().SetCache(std::make_shared<TThumbnailCache>(dir.filePath(u"cache"_s)));
    EXPECT_FALSE(Child<QAction>(frame, "ThumbnailsAction")->isChecked());
    // Switched off, the list asks for no thumbnail and shows the kinds' icons.
    frame.show();
    frame.ListFolder(dir.path());
    QListWidget &list = *Child<QListWidget>(frame, "cellListView");
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(frame.Thumbnails().Thumbnailer().Idle());
    EXPECT_NE(IconCentre(list, 0), QColor(Qt::red));
    // On again, the thumbnail comes.
    Child<QAction>(frame, "ThumbnailsAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconCentre(list, 0) == QColor(Qt::red); }, 10000));
    EXPECT_EQ(QSettings().value(u"FolderList/look"_s).toString(), u"icons"_s);
}

} // namespace
