/*
 * Converts the caller's pictures to yuva420p once, in the constructor, so that a lookup during
 * playback is only an index check. frames_ and clear_ keep the same length and order, while
 * placement_ is indexed by second and holds indices into them. One picture that cannot be
 * converted empties both lists; Valid() then returns false, Frame() null and Clear() false.
 */
#include "media/VideoOverlay.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr AVPixelFormat kFormat = AV_PIX_FMT_YUVA420P;

// A yuva420p copy of frame, or null.
AVFrame* Convert(const AVFrame* frame) {
    if (!frame || frame->width <= 0 || frame->height <= 0) return nullptr;
    // The form already fits, so a clone of the frame is enough and no scaler is set up.
    if (frame->format == kFormat) return av_frame_clone(frame);
    AVFrame* out = av_frame_alloc();
    if (!out) return nullptr;
    out->format = kFormat;
    out->width = frame->width;
    out->height = frame->height;
    // Source and target sizes are equal, so the filter matters only where the chroma resolution
    // changes.
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                       frame->height, kFormat, SWS_POINT, nullptr, nullptr, nullptr);
    bool ok = sws && av_frame_get_buffer(out, 0) >= 0;
    if (ok) {
        ok = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out->data,
                       out->linesize) == frame->height;
        // Pictures without alpha are opaque.
        if (ok && frame->format != AV_PIX_FMT_NONE) {
            const auto* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
            // Plane 3 is alpha at full resolution. It is filled row by row because linesize may be
            // larger than the width.
            if (desc && !(desc->flags & AV_PIX_FMT_FLAG_ALPHA))
                for (int y = 0; y < out->height; ++y)
                    memset(out->data[3] + y * out->linesize[3], 255, size_t(out->width));
        }
    }
    sws_freeContext(sws);
    // av_frame_free also sets out to null, so the return below reports the failure.
    if (!ok) av_frame_free(&out);
    return out;
}

// Alpha 0 everywhere in a yuva420p picture.
bool Invisible(const AVFrame* frame) {
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = frame->data[3] + y * frame->linesize[3];
        for (int x = 0; x < frame->width; ++x)
            if (row[x]) return false;
    }
    return true;
}
} // namespace

VideoOverlay::VideoOverlay(const QVector<const AVFrame*>& frames, const QVector<Place>& placement,
                           Place rest)
    : placement_(placement), rest_(rest) {
    for (const AVFrame* f : frames) {
        AVFrame* copy = Convert(f);
        if (!copy) {
            // One unusable picture makes the indices of the placement meaningless.
            for (AVFrame* g : frames_)
                av_frame_free(&g);
            frames_.clear();
            clear_.clear();
            return;
        }
        frames_.append(copy);
        // Scanned once here, so Clear() and AllClear() need not touch pixels during playback.
        clear_.append(Invisible(copy));
    }
}

VideoOverlay::~VideoOverlay() {
    for (AVFrame* f : frames_)
        av_frame_free(&f);
}

std::shared_ptr<const VideoOverlay> VideoOverlay::Transparent() {
    AVFrame* clear = av_frame_alloc();
    clear->format = kFormat;
    clear->width = 2;
    clear->height = 2;
    std::shared_ptr<const VideoOverlay> overlay;
    if (av_frame_get_buffer(clear, 0) >= 0) {
        // Alpha 0 hides the picture whatever its colour; the colour is black anyway.
        memset(clear->data[0], 16, size_t(clear->linesize[0]) * 2);
        // A 2 x 2 picture in 4:2:0 has one chroma row, so these planes take one linesize where
        // luma and alpha take two.
        memset(clear->data[1], 128, size_t(clear->linesize[1]));
        memset(clear->data[2], 128, size_t(clear->linesize[2]));
        memset(clear->data[3], 0, size_t(clear->linesize[3]) * 2);
        overlay =
            std::make_shared<const VideoOverlay>(QVector<const AVFrame*>{clear}, QVector<Place>{});
    }
    av_frame_free(&clear);
    return overlay;
}

VideoOverlay::Place VideoOverlay::At(int second) const {
    // With three placements, second 2 uses placement_[2], while 3 and -1 use rest_. A bad picture
    // index becomes 0 but keeps its corner.
    Place p = second >= 0 && second < placement_.size() ? placement_[second] : rest_;
    if (p.frame < 0 || p.frame >= frames_.size()) p.frame = 0;
    return p;
}

AVFrame* VideoOverlay::Frame(int index) const {
    if (frames_.isEmpty()) return nullptr;
    // The same fallback as in At() and Clear(), so an index means the same picture in all three.
    // The overlay still owns the frame.
    return frames_[index >= 0 && index < frames_.size() ? index : 0];
}

bool VideoOverlay::Clear(int index) const {
    if (clear_.isEmpty()) return false;
    return clear_[index >= 0 && index < clear_.size() ? index : 0];
}
