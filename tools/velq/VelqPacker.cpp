/*
 * Repacks the AAC and optional H.264 stream of a media file into the container, copying the
 * encoded samples without decoding them. Pack reads the input twice: the first pass gathers only
 * sizes, kinds and times, since the table of samples stands before the payloads and must be
 * complete first. The samples are then merged by decode time, and the second pass writes the
 * payloads in that order from one input per stream. The table and the payloads match only because
 * both follow the same sorted list. Errors come back as text, and an empty text means success.
 */
#include "VelqPacker.h"

#include "media/CacheName.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr AVRational kMicroseconds{1, 1000000};
// Packet flags the container keeps; 0x20 would mark an audio sample as a clip reference.
constexpr int kKeptFlags = 0x1f;

// The pointer arrives by value, so the library's reset to null only touches this local copy;
// unique_ptr does not call the closer on null.
struct InputCloser {
    void operator()(AVFormatContext* fc) const { avformat_close_input(&fc); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// One row of the sample table. The payload is not held in memory; it is read again in the second
// pass.
struct Sample {
    int64_t dts = 0; // microseconds, for the interleaving
    uint32_t size = 0;
    uint8_t kind = 0;
    bool video = false;
    size_t order = 0; // position within its own stream
};

QString LibraryError(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// The context is handed to input only after a successful open, because avformat_open_input frees
// it itself on failure. From then on the caller's pointer closes it, even if the stream search
// fails.
QString OpenInput(const QString& path, Input& input) {
    AVFormatContext* fc = nullptr;
    const QByteArray name = path.toLocal8Bit();
    int ret = avformat_open_input(&fc, name.constData(), nullptr, nullptr);
    if (ret < 0) return QStringLiteral("cannot open %1: %2").arg(path, LibraryError(ret));
    input.reset(fc);
    ret = avformat_find_stream_info(fc, nullptr);
    if (ret < 0)
        return QStringLiteral("cannot read the streams of %1: %2").arg(path, LibraryError(ret));
    return QString();
}

// Reads the next packet of one stream, skipping the others.
bool NextOf(AVFormatContext* fc, int stream, AVPacket* pkt) {
    for (;;) {
        // Releases the packet of the previous call or of a skipped stream before the next read
        // fills it.
        av_packet_unref(pkt);
        if (av_read_frame(fc, pkt) < 0) return false;
        if (pkt->stream_index == stream) return true;
    }
}

// Writes the lowest width bytes, highest first: 0x1234 at width 2 gives 12 34. Higher bytes are
// dropped silently, so values must be checked for range beforehand.
void PutBig(QByteArray& out, uint32_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// The fewest bytes that hold the size: 255 needs 1 and 256 needs 2.
int SizeCode(uint32_t size) {
    if (size <= 0xff) return 1;
    if (size <= 0xffff) return 2;
    if (size <= 0xffffff) return 3;
    return 4;
}
} // namespace

QString VelqPacker::Pack(const QString& inputPath, const QString& output, const Options& options) {
    const int headerLength = CacheName::HeaderLength(options.variant);
    if (headerLength < 0) return QStringLiteral("variant must be 0 to 3");

    Input input;
    if (QString error = OpenInput(inputPath, input); !error.isEmpty()) return error;
    AVFormatContext* fc = input.get();
    const int audio = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio < 0) return QStringLiteral("%1 has no audio stream").arg(inputPath);
    const AVCodecParameters* ap = fc->streams[audio]->codecpar;
    if (ap->codec_id != AV_CODEC_ID_AAC) return QStringLiteral("the audio stream is not AAC");
    int video =
        options.audioOnly ? -1 : av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Cover art shows up as a video stream with one picture; such a file is packed as audio only.
    if (video >= 0 && (fc->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC)) video = -1;
    const AVCodecParameters* vp = video >= 0 ? fc->streams[video]->codecpar : nullptr;
    if (vp && vp->codec_id != AV_CODEC_ID_H264)
        return QStringLiteral("the video stream is not H.264");
    // An avcC record starts with version byte 1, while a configuration in start-code form begins
    // with zeros.
    if (vp && (vp->extradata_size < 7 || vp->extradata[0] != 1))
        return QStringLiteral("the H.264 configuration is not an avcC record");
    // This and the two limits below guard the 2-byte fields of the head, where PutBig would cut a
    // larger value.
    if (ap->extradata_size > 0xffff || (vp && vp->extradata_size > 0xffff))
        return QStringLiteral("a decoder configuration is longer than 65535 bytes");
    if (ap->sample_rate <= 0 || ap->sample_rate > 0xffff)
        return QStringLiteral("the sample rate %1 does not fit in 16 bits").arg(ap->sample_rate);
    if (vp && (vp->width > 0xffff || vp->height > 0xffff))
        return QStringLiteral("the picture size does not fit in 16 bits");

    // First pass: sizes, kinds and decode times of every sample.
    std::vector<Sample> samples;
    size_t audioCount = 0, videoCount = 0;
    int64_t audioEnd = 0;
    Packet pkt(av_packet_alloc());
    while (av_read_frame(fc, pkt.get()) >= 0) {
        const int index = pkt->stream_index;
        if (index == audio || index == video) {
            const AVRational tb = fc->streams[index]->time_base;
            Sample s;
            // The presentation time stands in for a missing decode time, and 0 is used when both
            // are missing.
            const int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            s.dts = dts == AV_NOPTS_VALUE ? 0 : av_rescale_q(dts, tb, kMicroseconds);
            // One byte is added for the flags stored before each payload, so a packet of 300 bytes
            // counts as 301.
            s.size = uint32_t(pkt->size) + 1;
            s.video = index == video;
            s.kind = !s.video ? 0 : (pkt->flags & AV_PKT_FLAG_KEY) ? 2 : 1;
            s.order = s.video ? videoCount++ : audioCount++;
            // Overwritten by each audio packet, so it is left with the end of the last one read.
            if (!s.video) audioEnd = s.dts + av_rescale_q(pkt->duration, tb, kMicroseconds);
            samples.push_back(s);
        }
        av_packet_unref(pkt.get());
    }
    if (audioCount == 0) return QStringLiteral("the audio stream has no samples");
    if (audioCount > UINT32_MAX || videoCount > UINT32_MAX)
        return QStringLiteral("too many samples");
    // Decode order of both streams merged by time; audio first on equal times, so a video
    // sample carries the time of the audio before it.
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        if (a.dts != b.dts) return a.dts < b.dts;
        return !a.video && b.video;
    });
    // An unknown container duration is the lowest 64-bit value, so the maximum falls back to the
    // audio end. Seconds are rounded but never below 1: 0.3 gives 1 and 90.5 gives 91.
    const double seconds = double(std::max(audioEnd, fc->duration)) / 1e6;
    const uint32_t duration = uint32_t(std::max<long long>(1, std::llround(seconds)));

    QByteArray head;
    head.append("mp4s", 4);
    head.append(char(0));
    head.append(char(vp ? 1 : 0));
    PutBig(head, duration, 4);
    PutBig(head, uint32_t(audioCount), 4);
    PutBig(head, uint32_t(ap->format), 2);
    PutBig(head, uint32_t(ap->extradata_size), 2);
    head.append(reinterpret_cast<const char*>(ap->extradata), ap->extradata_size);
    PutBig(head, uint32_t(ap->ch_layout.nb_channels), 2);
    PutBig(head, uint32_t(ap->sample_rate), 2);
    if (vp) {
        PutBig(head, uint32_t(videoCount), 4);
        PutBig(head, uint32_t(vp->format), 2);
        PutBig(head, uint32_t(vp->extradata_size), 2);
        head.append(reinterpret_cast<const char*>(vp->extradata), vp->extradata_size);
        PutBig(head, uint32_t(vp->width), 2);
        PutBig(head, uint32_t(vp->height), 2);
    }
    // Each table row is one byte with the width code above the kind, then the size in that many
    // bytes. A key frame of 301 bytes becomes 22 01 2D.
    for (const Sample& s : samples) {
        const int code = SizeCode(s.size);
        PutBig(head, uint32_t((code << 4) | s.kind), 1);
        PutBig(head, s.size, code);
    }
    // Summed in 64 bits so that the limit check cannot wrap, and checked before the output is
    // opened.
    uint64_t containerSize = uint64_t(head.size());
    for (const Sample& s : samples)
        containerSize += s.size;
    if (containerSize > UINT32_MAX) return QStringLiteral("the container would exceed 4 GiB");

    // QSaveFile writes to a temporary file and replaces the target only on commit, so an early
    // return leaves an existing output as it was. A failed write is remembered and makes commit
    // fail, so the single writes are not checked.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(output, file.errorString());
    // The block stands before the container and is not part of containerSize. Only its first byte
    // is set, to the variant.
    QByteArray block(headerLength, '\0');
    block[0] = char(options.variant);
    file.write(block);
    file.write(head);

    // Second pass: the payloads, one reader per stream so that each follows its own
    // decode order while the merged order picks between them.
    Input audioInput, videoInput;
    if (QString error = OpenInput(inputPath, audioInput); !error.isEmpty()) return error;
    if (vp) {
        if (QString error = OpenInput(inputPath, videoInput); !error.isEmpty()) return error;
    }
    Packet ap2(av_packet_alloc());
    for (const Sample& s : samples) {
        AVFormatContext* from = s.video ? videoInput.get() : audioInput.get();
        // The table is already written, so a packet that is missing or differs in size would shift
        // all later payloads; packing stops instead.
        if (!NextOf(from, s.video ? video : audio, ap2.get()) || uint32_t(ap2->size) + 1 != s.size)
            return QStringLiteral("%1 changed while it was read").arg(inputPath);
        const char flags = char(ap2->flags & kKeptFlags);
        file.write(&flags, 1);
        file.write(reinterpret_cast<const char*>(ap2->data), ap2->size);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(output, file.errorString());
    return QString();
}
