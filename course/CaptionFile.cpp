/*
 * Turns the bytes of a caption file into a sorted list of timed plain-text cues, and finds the cue
 * for a playing position. Read bounds the size and hands over to FromBytes, which checks the
 * encoding, has Decode run FFmpeg over the memory buffer, then sorts the cues and builds reach_
 * beside them. At depends on both that order and reach_, so the two lists must change together. A
 * failure at any step gives an empty object that is not Ok, never a partial list.
 */
#include "course/CaptionFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextCodec>
#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {
// The bytes FFmpeg reads through a custom I/O context.
struct Source {
    const QByteArray* bytes;
    qint64 at = 0;
};

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<Source*>(opaque);
    const qint64 left = s->bytes->size() - s->at;
    // FFmpeg wants an error code at the end of the data; a read callback must not return 0 for it.
    if (left <= 0) return AVERROR_EOF;
    const int n = int(qMin<qint64>(left, size));
    std::memcpy(buffer, s->bytes->constData() + s->at, size_t(n));
    s->at += n;
    return n;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    const qint64 size = s->bytes->size();
    // A question about the size, not a move: the position stays as it is.
    if (whence == AVSEEK_SIZE) return size;
    qint64 to = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = s->at + offset;
        break;
    case SEEK_END:
        to = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The position just past the last byte is allowed; the next read there reports the end.
    if (to < 0 || to > size) return AVERROR(EINVAL);
    s->at = to;
    return to;
}

// Only UTF-8 is read (with or without its mark): no NUL, no invalid sequence.
bool Utf8(const QByteArray& bytes) {
    // NUL is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0')) return false;
    QTextCodec::ConverterState state;
    // The text is thrown away and only the state matters: a sequence cut off at the end shows up
    // in remainingChars, not in invalidChars.
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// FFmpeg's probe over the whole text; only its WebVTT and SubRip readers are accepted.
const AVInputFormat* Format(const QByteArray& bytes) {
    QByteArray padded = bytes;
    // Probing may read beyond buf_size, so the zeros must be there, yet they are not counted in
    // it.
    padded.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = reinterpret_cast<unsigned char*>(padded.data());
    probe.buf_size = bytes.size();
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    if (!format || score <= 0) return nullptr;
    if (std::strcmp(format->name, "webvtt") != 0 && std::strcmp(format->name, "srt") != 0)
        return nullptr;
    return format;
}

// The plain text of a decoded event. The decoders hand their text as an ASS dialogue
// line: eight fields before the text, "{...}" blocks of style (dropped: WebVTT's italic,
// bold and underline among them), "\N" for a line break, "\h" for a hard space and "\{" for a
// brace the source had.
QString PlainText(const char* ass) {
    const char* p = ass;
    // Stops just past the eighth comma, so later commas stay in the text: "0,0,Default,,0,0,0,,Hi,
    // you" leaves "Hi, you".
    for (int commas = 0; *p && commas < 8; ++p)
        if (*p == ',') ++commas;
    const QString in = QString::fromUtf8(p);
    QString out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\\') && i + 1 < in.size()) {
            const QChar n = in.at(i + 1);
            if (n == QLatin1Char('N') || n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('h')) {
                out += QChar(0x00a0);
                ++i;
                continue;
            }
            // Must come before the test for a style block, or an escaped brace would open one and
            // swallow the text after it.
            if (n == QLatin1Char('{') || n == QLatin1Char('}')) {
                out += n;
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('{')) {
            const int close = in.indexOf(QLatin1Char('}'), i + 1);
            // A brace that is never closed is kept as ordinary text.
            if (close >= 0) {
                i = close;
                continue;
            }
        }
        if (c == QLatin1Char('\r')) continue;
        out += c;
    }
    // Lines of spaces at either end say nothing.
    QStringList lines = out.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

struct FormatFree {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct IoFree {
    void operator()(AVIOContext* io) const {
        // Freed through the context, since FFmpeg may have replaced the buffer it was given;
        // avio_context_free leaves the buffer alone.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// The cues of the bytes, or false when FFmpeg cannot read them as captions.
bool Decode(const QByteArray& bytes, QVector<Cue>* cues) {
    QElapsedTimer clock;
    clock.start();
    const AVInputFormat* format = Format(bytes);
    if (!format) return false;

    // The order of declarations matters: locals are destroyed in reverse, so the input closes
    // before its I/O context goes, and both go before the source they read from.
    Source source{&bytes};
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    if (!buffer) return false;
    std::unique_ptr<AVIOContext, IoFree> io(
        avio_alloc_context(buffer, kBuffer, 0, &source, ReadBytes, nullptr, SeekBytes));
    // Without a context nothing owns the buffer yet, so it is freed by hand.
    if (!io) {
        av_free(buffer);
        return false;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return false;
    raw->pb = io.get();
    // Keeps avformat_close_input from closing pb, which io owns and frees.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&raw, nullptr, format, nullptr) < 0) return false; // frees raw
    std::unique_ptr<AVFormatContext, FormatFree> input(raw);
    if (input->nb_streams != 1) return false;
    const AVStream* stream = input->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec || codec->type != AVMEDIA_TYPE_SUBTITLE) return false;
    std::unique_ptr<AVCodecContext, CodecFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return false;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) return false;
    const AVRational ms{1, 1000};
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Empties the packet for the next read on every way out of the loop body, the continues
        // included; the packet itself stays allocated.
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> unref(packet.get(), av_packet_unref);
        // Checked before each packet is decoded. Exactly 100000 cues pass if the file ends there,
        // but one more packet fails the whole file instead of cutting the list short.
        if (clock.elapsed() > CaptionFile::kMaxMillis || cues->size() >= CaptionFile::kMaxCues)
            return false;
        if (packet->pts == AV_NOPTS_VALUE || packet->duration <= 0) continue;
        AVSubtitle subtitle{};
        int got = 0;
        if (avcodec_decode_subtitle2(decoder.get(), &subtitle, &got, packet.get()) < 0) continue;
        if (!got) continue;
        QStringList parts;
        for (unsigned i = 0; i < subtitle.num_rects; ++i) {
            const AVSubtitleRect* rect = subtitle.rects[i];
            if (rect->type == SUBTITLE_ASS && rect->ass) {
                const QString text = PlainText(rect->ass);
                if (!text.isEmpty()) parts << text;
            }
        }
        // Safe to free here because parts holds copies of the text.
        avsubtitle_free(&subtitle);
        if (parts.isEmpty()) continue;
        Cue cue;
        cue.start = av_rescale_q(packet->pts, stream->time_base, ms);
        // The sum is rescaled, not the duration alone, so two roundings do not add up.
        cue.end = av_rescale_q(packet->pts + packet->duration, stream->time_base, ms);
        // A cue that rounds to no length would cover no moment in At, where the end is exclusive.
        if (cue.start < 0 || cue.end <= cue.start) continue;
        cue.text = parts.join(QLatin1Char('\n'));
        cues->append(cue);
    }
    return true;
}
} // namespace

CaptionFile CaptionFile::Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return CaptionFile();
    // Refused unread when too big: a caption file of a long lecture is well under 1 MiB.
    if (file.size() > kMaxBytes) return CaptionFile();
    // Asks for one byte over the limit, so a file that grew after the size check, or reported no
    // true size, is noticed and refused.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) return CaptionFile();
    return FromBytes(bytes);
}

CaptionFile CaptionFile::FromBytes(const QByteArray& bytes) {
    CaptionFile caption;
    if (bytes.isEmpty() || bytes.size() > kMaxBytes || !Utf8(bytes)) return caption;
    QVector<Cue> cues;
    if (!Decode(bytes, &cues) || cues.isEmpty()) return caption;
    // Stable, so cues with the same start keep the file's order, which At uses to settle a tie.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const Cue& a, const Cue& b) { return a.start < b.start; });
    caption.reach_.reserve(cues.size());
    qint64 reach = 0;
    for (const Cue& cue : cues) {
        // One long cue keeps the value up for those after it: ends of 9000, 3000 and 5000 give
        // 9000 three times.
        reach = qMax(reach, cue.end);
        caption.reach_.append(reach);
    }
    caption.cues_ = cues;
    caption.ok_ = true;
    return caption;
}

// A cue covers its start but not its end: one from 1000 to 3000 is found at 1000 and no longer at
// 3000.
int CaptionFile::At(qint64 ms) const {
    // The last cue starting at or before ms, then back while earlier cues may still cover it.
    auto after = std::upper_bound(cues_.cbegin(), cues_.cend(), ms,
                                  [](qint64 t, const Cue& cue) { return t < cue.start; });
    int i = int(after - cues_.cbegin()) - 1;
    int found = -1;
    // reach_ tells when no earlier cue can still cover ms. With cues 0-9000, 1000-3000 and
    // 4000-5000, a search at 6000 starts at index 2, passes over two ended cues and finds index 0;
    // at 9500 it stops at once with -1.
    for (; i >= 0 && reach_.at(i) > ms; --i) {
        // Among cues of the same start, the first in the list.
        if (found >= 0 && cues_.at(i).start != cues_.at(found).start) break;
        if (cues_.at(i).end > ms) found = i;
    }
    return found;
}
