// Layerwright's pictures: every one the main window uses is in the resources and draws something at
// toolbar and menu sizes and beyond them (an SVG, not a bitmap Qt would refuse to enlarge); every
// picture in the resources loads. A missing SVG image plugin fails here too.

#include "composer/widgets/Icons.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether some pixel of the picture is not fully transparent.
bool DrawsSomething(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST(ComposerIcons, EveryCommandPictureDrawsAtEverySize)
{
    const char *const names[] = {
        "open",    "save",     "save-as",       "open-scenario",    "copy",        "paste", "undo",       "redo",
        "zoom-in", "zoom-out", "always-on-top", "arrange-separate", "arrange-mdi", "about", "layerwright"};
    for (const char *name : names) {
        const QIcon icon = ComposerIcon(QString::fromLatin1(name));
        ASSERT_FALSE(icon.isNull()) << name << ": not in the resources, or no SVG image plugin";
        for (int size : {16, 24, 64}) {
            const QPixmap pixmap = icon.pixmap(size, size);
            EXPECT_EQ(pixmap.size(), QSize(size, size)) << name << " at " << size;
            EXPECT_TRUE(DrawsSomething(pixmap.toImage())) << name << " draws nothing at " << size;
        }
    }
}

TEST(ComposerIcons, EveryPictureInTheResourcesLoadsAt24)
{
    ComposerIcon(u"open"_s); // registers the resources
    int count = 0;
    QDirIterator it(u":/icons"_s, {u"*.svg"_s}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QImageReader reader(path);
        reader.setScaledSize(QSize(24, 24));
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
        EXPECT_TRUE(DrawsSomething(image)) << path.toStdString();
        ++count;
    }
    EXPECT_GE(count, 15);
}

} // namespace
