/*
 * Paints the demo's pictures with QPainter and builds its chime as an in-memory WAV file. Each
 * drawing starts from Canvas, an RGB32 image filled with one colour, and then paints shapes whose
 * sizes and positions are mostly fractions of the requested size. The tree and the figure sit on
 * the magenta kKey and the sun on black, so whatever is left of that background is the key colour.
 * ChimeWave writes 16-bit samples and then wraps them in a RIFF header.
 */
#include "DemoPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>

namespace {

// Pure magenta, the background left around the tree and the figure.
const QColor kKey(255, 0, 255);

QImage Canvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

} // namespace

QImage DrawSky(int width, int height)
{
    QImage image = Canvas(width, height, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.6, QColor(150, 200, 235));
    sky.setColorAt(1, QColor(250, 230, 190));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 255, 200));
    // Cloud positions and sizes are fixed pixels, not fractions; at the demo's width of 632 the
    // five centres are at x = 60, 190, 320, 450 and 580, alternating between y 60 and 90.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(60 + i * 130, 60 + (i % 2) * 30), 50, 16);
    // Each hill is a curved top edge closed down the right side, along the bottom and back up the
    // left; the nearer, darker hill is drawn second so it covers the farther one.
    QPainterPath far;
    far.moveTo(0, height * 0.62);
    far.cubicTo(width * 0.3, height * 0.45, width * 0.5, height * 0.7, width, height * 0.55);
    far.lineTo(width, height);
    far.lineTo(0, height);
    p.setBrush(QColor(90, 140, 90));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, height * 0.78);
    near.cubicTo(width * 0.4, height * 0.65, width * 0.7, height * 0.9, width, height * 0.75);
    near.lineTo(width, height);
    near.lineTo(0, height);
    p.setBrush(QColor(60, 110, 50));
    p.drawPath(near);
    QPainterPath road;
    road.moveTo(width * 0.45, height);
    road.cubicTo(width * 0.5, height * 0.85, width * 0.6, height * 0.8, width * 0.55, height * 0.7);
    road.lineTo(width * 0.57, height * 0.7);
    road.cubicTo(width * 0.65, height * 0.82, width * 0.62, height * 0.9, width * 0.6, height);
    p.setBrush(QColor(200, 180, 130));
    p.drawPath(road);
    return image;
}

QImage DrawTree(int width, int height)
{
    QImage image = Canvas(width, height, kKey);
    QPainter p(&image);
    // Antialiasing stays off here, so every edge pixel is either key colour or shape colour, never
    // a blend of the two.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 40));
    // The trunk is a sixth of the width wide, centred, and fills the lower half: at 80×120 it
    // spans x 34 to 47 and y 60 to 120.
    p.drawRect(width / 2 - width / 12, height / 2, width / 6, height / 2);
    const QColor leaves[] = {QColor(30, 100, 40), QColor(50, 130, 50), QColor(80, 160, 70)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(leaves[i]);
        // Three ellipses shrink inwards, each painted over the last: at 80×120 the radii are
        // 38×40, 30×34 and 22×28, centred at y 40, 44 and 48.
        const int r = width / 2 - i * width / 10;
        p.drawEllipse(QPoint(width / 2, height / 3 + i * 4), r - 2, height / 3 - i * 6);
    }
    return image;
}

QImage DrawWanderer(int width, int height)
{
    QImage image = Canvas(width, height, kKey);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    QPainterPath cloak;
    cloak.moveTo(width * 0.5, height * 0.2);
    cloak.lineTo(width * 0.85, height * 0.95);
    cloak.lineTo(width * 0.15, height * 0.95);
    cloak.closeSubpath();
    p.setBrush(QColor(120, 30, 40));
    p.drawPath(cloak);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(width * 0.5, height * 0.18), width * 0.14, width * 0.14);
    p.setBrush(QColor(60, 40, 30));
    p.drawRect(QRectF(width * 0.78, height * 0.25, width * 0.05, height * 0.7));
    return image;
}

QImage DrawCardFrame(int width, int height)
{
    QImage image = Canvas(width, height, QColor(245, 235, 210));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 80, 30), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, width - 12, height - 12), 10, 10);
    p.setPen(QPen(QColor(180, 140, 60), 2));
    p.drawRoundedRect(QRectF(14, 14, width - 28, height - 28), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 60, 50));
    for (const QPointF &c :
         {QPointF(14, 14), QPointF(width - 14, 14), QPointF(14, height - 14), QPointF(width - 14, height - 14)})
        p.drawEllipse(c, 6, 6);
    return image;
}

QImage DrawSun(int size)
{
    QImage image = Canvas(size, size, Qt::black);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(size / 2.0, size / 2.0), size / 2.0);
    glow.setColorAt(0, QColor(255, 250, 200));
    glow.setColorAt(0.5, QColor(255, 200, 60));
    glow.setColorAt(1, QColor(200, 90, 20));
    p.setBrush(glow);
    // The disc is inset by 2 pixels on each side, so black stays all around it.
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    return image;
}

QImage DrawTiles(int width, int height)
{
    QImage image = Canvas(width, height, QColor(120, 120, 130));
    QPainter p(&image);
    const int tile = 20;
    for (int y = 0; y < height; y += tile)
        for (int x = 0; x < width; x += tile)
            p.fillRect(x, y, tile, tile, ((x + y) / tile) % 2 ? QColor(90, 95, 110) : QColor(160, 160, 150));
    return image;
}

QByteArray ChimeWave()
{
    const int rate = 22050;
    // Lasts 0.3 seconds: 6615 samples at 22050 Hz, the first 3307 at 880 Hz and the rest at 1320
    // Hz.
    const int samples = rate * 3 / 10;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double tone = i < samples / 2 ? 880.0 : 1320.0;
        // Each half fades linearly from full level toward silence and restarts at the change of
        // tone; a peak of 8000 stays well inside the 16-bit range.
        const double envelope = 1.0 - double(i % (samples / 2)) / (samples / 2);
        const auto v = static_cast<std::int16_t>(8000 * envelope * std::sin(2 * M_PI * tone * t));
        // Samples are stored least significant byte first, as WAV requires.
        pcm.append(char(v & 0xFF));
        pcm.append(char((v >> 8) & 0xFF));
    }
    auto u32 = [](std::uint32_t v) {
        const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    auto u16 = [](std::uint16_t v) {
        const char bytes[] = {char(v), char(v >> 8)};
        return QByteArray(bytes, 2);
    };
    // A 44-byte header. The RIFF size counts everything after its own field: 36 header bytes plus
    // the samples, 13266 here. The fmt chunk holds 16 bytes: PCM format 1, one channel, the rate,
    // rate × 2 bytes a second, 2-byte frames and 16 bits.
    QByteArray wav = QByteArrayLiteral("RIFF") + u32(36 + pcm.size()) + QByteArrayLiteral("WAVEfmt ") + u32(16) +
                     u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + QByteArrayLiteral("data") +
                     u32(pcm.size()) + pcm;
    return wav;
}
