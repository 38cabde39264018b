#pragma once
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QSize>

struct AVFrame;

// Pictures with known colour regions, made in memory, and the colours read back.
namespace Pictures {
// BT.601 limited-range Y, U, V of an RGB colour, as the encoders and scalers use.
struct Yuv {
    int y, u, v;
};
Yuv ToYuv(QColor c);
// The colour that 8-bit limited-range BT.601 Y, U, V stand for, by the standard's own
// coefficients (each channel clamped to 0..255): what a surface should show for them.
QColor TrueColour(Yuv yuv);

// The four quadrant colours of the test pictures: top left, top right, bottom left,
// bottom right.
extern const QColor kQuadrants[4];
// Centre of quadrant q of a picture of the given size.
QPoint QuadrantCentre(QSize size, int q);

// A yuv420p (or other 8-bit planar YUV) frame of four quadrants; pad adds that many bytes
// to every line beyond what the planes need.
AVFrame* Quadrants(QSize size, int pixelFormat, int pad = 0);
// A picture of the given 8-bit planar YUV format whose every byte is noise from seed, so
// that every filter tap and every pixel matters.
AVFrame* Textured(QSize size, int pixelFormat, quint32 seed);
// The visible bytes of every plane of an 8-bit frame (line padding left out), for
// comparing pictures byte for byte.
QByteArray Bytes(const AVFrame* frame);
// An opaque yuva420p picture of one colour.
AVFrame* Solid(QSize size, QColor c);
// RGB frame of four quadrants with padded lines.
AVFrame* RgbQuadrants(QSize size, int pad);
// The colour of an rgb32 frame at p.
QColor RgbAt(const AVFrame* frame, QPoint p);
// Y, U, V of an 8-bit 4:2:0 frame at p.
Yuv YuvAt(const AVFrame* frame, QPoint p);
// Channels differ by at most tolerance.
bool Near(QColor a, QColor b, int tolerance);
} // namespace Pictures
