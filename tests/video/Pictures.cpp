#include "Pictures.h"

#include <cmath>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace Pictures {

const QColor kQuadrants[4] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0),
                              QColor(255, 255, 255)};

Yuv ToYuv(QColor c) {
    const double r = c.red(), g = c.green(), b = c.blue();
    return {int(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255)),
            int(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)),
            int(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255))};
}

QColor TrueColour(Yuv yuv) {
    const double y = 1.164 * (yuv.y - 16), u = yuv.u - 128, v = yuv.v - 128;
    auto px = [](double x) { return int(std::lround(qBound(0.0, x, 255.0))); };
    return QColor(px(y + 1.596 * v), px(y - 0.392 * u - 0.813 * v), px(y + 2.017 * u));
}

QPoint QuadrantCentre(QSize size, int q) {
    return QPoint((q % 2) * size.width() / 2 + size.width() / 4,
                  (q / 2) * size.height() / 2 + size.height() / 4);
}

static int QuadrantOf(QSize size, int x, int y) {
    return (x >= size.width() / 2 ? 1 : 0) + (y >= size.height() / 2 ? 2 : 0);
}

AVFrame* Quadrants(QSize size, int pixelFormat, int pad) {
    AVFrame* f = av_frame_alloc();
    f->format = pixelFormat;
    f->width = size.width();
    f->height = size.height();
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    const int cw = (size.width() + (1 << d->log2_chroma_w) - 1) >> d->log2_chroma_w;
    const int ch = (size.height() + (1 << d->log2_chroma_h) - 1) >> d->log2_chroma_h;
    // Own buffers, so the line sizes are exactly what the test asks for.
    const int widths[3] = {size.width(), cw, cw};
    const int heights[3] = {size.height(), ch, ch};
    for (int p = 0; p < 3; ++p) {
        f->linesize[p] = widths[p] + pad;
        f->buf[p] = av_buffer_allocz(size_t(f->linesize[p]) * heights[p]);
        f->data[p] = f->buf[p]->data;
        // The padding holds a colour far from all quadrants: a sheared read shows it.
        memset(f->data[p], p == 0 ? 255 : 0, size_t(f->linesize[p]) * heights[p]);
    }
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < heights[p]; ++y)
            for (int x = 0; x < widths[p]; ++x) {
                const int fx = p == 0 ? x : x << d->log2_chroma_w;
                const int fy = p == 0 ? y : y << d->log2_chroma_h;
                const Yuv c = ToYuv(kQuadrants[QuadrantOf(size, fx, fy)]);
                f->data[p][y * f->linesize[p] + x] = uint8_t(p == 0 ? c.y : p == 1 ? c.u : c.v);
            }
    }
    return f;
}

AVFrame* Textured(QSize size, int pixelFormat, quint32 seed) {
    AVFrame* f = Quadrants(size, pixelFormat);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    for (int p = 0; p < d->nb_components; ++p) {
        const int w = p == 0 ? size.width() : AV_CEIL_RSHIFT(size.width(), d->log2_chroma_w);
        const int h = p == 0 ? size.height() : AV_CEIL_RSHIFT(size.height(), d->log2_chroma_h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                f->data[p][y * f->linesize[p] + x] = uint8_t(seed >> 24);
            }
    }
    return f;
}

QByteArray Bytes(const AVFrame* frame) {
    QByteArray bytes;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!d) return bytes;
    const bool packed = !(d->flags & AV_PIX_FMT_FLAG_PLANAR);
    const int planes = packed ? 1 : d->nb_components;
    for (int p = 0; p < planes; ++p) {
        const bool chroma = p == 1 || p == 2;
        const int w = packed   ? frame->width * (d->comp[0].step)
                      : chroma ? AV_CEIL_RSHIFT(frame->width, d->log2_chroma_w)
                               : frame->width;
        const int h = chroma ? AV_CEIL_RSHIFT(frame->height, d->log2_chroma_h) : frame->height;
        for (int y = 0; y < h; ++y)
            bytes.append(reinterpret_cast<const char*>(frame->data[p] + y * frame->linesize[p]), w);
    }
    return bytes;
}

AVFrame* Solid(QSize size, QColor c) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUVA420P;
    f->width = size.width();
    f->height = size.height();
    av_frame_get_buffer(f, 0);
    const Yuv v = ToYuv(c);
    const int values[4] = {v.y, v.u, v.v, 255};
    for (int p = 0; p < 4; ++p) {
        const int h = p == 1 || p == 2 ? (size.height() + 1) / 2 : size.height();
        memset(f->data[p], values[p], size_t(f->linesize[p]) * h);
    }
    return f;
}

AVFrame* RgbQuadrants(QSize size, int pad) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_RGB32;
    f->width = size.width();
    f->height = size.height();
    f->linesize[0] = size.width() * 4 + pad;
    f->buf[0] = av_buffer_allocz(size_t(f->linesize[0]) * size.height());
    f->data[0] = f->buf[0]->data;
    memset(f->data[0], 0xff, size_t(f->linesize[0]) * size.height()); // white padding
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(f->data[0] + y * f->linesize[0]);
        for (int x = 0; x < size.width(); ++x)
            row[x] = kQuadrants[QuadrantOf(size, x, y)].rgb();
    }
    return f;
}

QColor RgbAt(const AVFrame* frame, QPoint p) {
    const auto* row = reinterpret_cast<const quint32*>(frame->data[0] + p.y() * frame->linesize[0]);
    return QColor::fromRgb(row[p.x()]);
}

Yuv YuvAt(const AVFrame* frame, QPoint p) {
    return {frame->data[0][p.y() * frame->linesize[0] + p.x()],
            frame->data[1][(p.y() / 2) * frame->linesize[1] + p.x() / 2],
            frame->data[2][(p.y() / 2) * frame->linesize[2] + p.x() / 2]};
}

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace Pictures
