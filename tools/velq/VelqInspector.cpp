/*
 * Opens a cache file and either prints what its header, streams and index say, or checks that its
 * samples can be read and decoded. Both paths go through Open, which fills an Opened with the
 * file, its byte source and the reader, and returns a text that is empty on success. Info only
 * reads values the reader already holds. Verify goes on from cheap checks on the index to reading
 * the samples in order, so a fault in the table is reported before a decoder is set up. Stream 0
 * is taken as audio and stream 1 as video throughout.
 */
#include "VelqInspector.h"

#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/EX.h"
#include "media/Velq.h"

#include <QFile>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {
// Packets of each stream handed to its decoder by verify.
constexpr int kProbePackets = 48;

// The result of av_strerror can be ignored, since it writes a generic text for a code it does not
// know.
QString LibraryError(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// An opened cache file with its byte source and reader.
struct Opened {
    // The order of these members matters: each later object is built on earlier ones, and
    // destruction runs backwards, so the reader goes first and the file last.
    QFile file;
    std::unique_ptr<CompleteFile> state;
    std::unique_ptr<ByteSource> source;
    std::unique_ptr<Velq> reader;
    ByteSource::Header header;
};

// Empty on success, otherwise why the file cannot be read as a cache file.
QString Open(const QString& path, Opened& o) {
    o.file.setFileName(path);
    if (!o.file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1: %2").arg(path, o.file.errorString());
    o.state = std::make_unique<CompleteFile>(o.file);
    try {
        // The header has to be read first, because its length tells where the container starts and
        // how many bytes of the file belong to it.
        o.header = ByteSource::ReadHeader(o.file, o.state->FileLock());
        const qint64 size = o.file.size() - o.header.length;
        o.source = std::make_unique<ByteSource>(o.file, *o.state, *o.state, o.header.length, size,
                                                qint64(2) << 20);
        o.reader = std::make_unique<Velq>(*o.source);
        // Failure arrives in two ways: a negative result, explained by the reader's own fault
        // text, or an EX thrown inside this block. Both end as a returned text, so callers need no
        // handler for EX.
        const int ret = o.reader->Open();
        if (ret < 0)
            return QStringLiteral("not a valid velq container: %1 (%2)")
                .arg(QString::fromUtf8(o.reader->Fault()), LibraryError(ret));
    } catch (const EX& ex) {
        // Two known errors get a plain sentence; others are shown as their code and value, such as
        // "error 12-5".
        if (ex.code == 12 && ex.value == 99)
            return QStringLiteral("the header block is shorter than 184 bytes");
        if (ex.code == 581) return QStringLiteral("the variant byte is not 0 to 3");
        return QStringLiteral("cannot read the file: error %1-%2").arg(ex.code).arg(ex.value);
    }
    return QString();
}

// The mask keeps the index within the four names, whose order is that of the kind numbers.
const char* KindName(int kind) {
    static const char* const names[] = {"audio", "video", "key", "marked key"};
    return names[kind & 3];
}
} // namespace

int VelqInspector::Info(const QString& path, int rows, QTextStream& out, QTextStream& err) {
    Opened o;
    if (QString fault = Open(path, o); !fault.isEmpty()) {
        err << path << ": " << fault << Qt::endl;
        return 1;
    }
    const Velq& r = *o.reader;
    const AVFormatContext* fc = r.Format();
    const VelqIndex& index = r.Index();
    out << "file: " << path << "\n";
    out << "variant: " << o.header.variant << "\n";
    out << "header length: " << o.header.length << "\n";
    out << "container size: " << o.source->Size() << "\n";
    out << "reserved: " << r.Reserved() << "\n";
    // The library counts duration in microseconds, and the whole-number division drops the
    // fraction: 90500000 prints as 90 s.
    out << "duration D: " << fc->duration / 1000000 << " s\n";
    out << "audio samples A: " << r.EntryCount(Velq::kAudioStream) << "\n";
    out << "video samples V: " << r.EntryCount(Velq::kVideoStream) << "\n";
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVStream* st = fc->streams[i];
        const AVCodecParameters* p = st->codecpar;
        // The tag is printed as its four bytes in memory order. The explicit length is needed
        // because no terminating zero follows them.
        out << "stream " << i << ": " << avcodec_get_name(p->codec_id) << " tag "
            << QString::fromLatin1(reinterpret_cast<const char*>(&p->codec_tag), 4);
        if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            const char* name = av_get_sample_fmt_name(AVSampleFormat(p->format));
            out << ", format " << p->format << " (" << (name ? name : "?") << "), "
                << p->ch_layout.nb_channels << " channels, " << p->sample_rate << " Hz";
        } else {
            const char* name = av_get_pix_fmt_name(AVPixelFormat(p->format));
            out << ", format " << p->format << " (" << (name ? name : "?") << "), " << p->width
                << "x" << p->height;
        }
        // The full size is given, but at most the first 16 bytes, as 32 hex digits, so a long
        // configuration does not flood the line.
        out << ", config " << p->extradata_size << " bytes "
            << QByteArray(reinterpret_cast<const char*>(p->extradata), p->extradata_size)
                   .left(16)
                   .toHex()
            << ", rate " << st->avg_frame_rate.num << "/" << st->avg_frame_rate.den << "\n";
    }
    // Tallied by kind number, in the same order as the names in KindName.
    uint32_t kinds[4] = {};
    for (uint32_t j = 0; j < index.Rows(); ++j)
        ++kinds[index.KindOf(j)];
    out << "rows: " << index.Rows() << " (audio " << kinds[0] << ", video " << kinds[1] << ", key "
        << kinds[2] << ", marked key " << kinds[3] << ")\n";
    out << "packet duration P: " << r.PacketDuration() << " us\n";
    out << "five-second span: " << r.FiveSecondSpan() << " rows\n";
    out << "data: " << (index.Rows() ? index.OffsetOf(0) : 0) << " to " << index.DataEnd() << "\n";
    out << "index memory: " << index.MemoryBytes() << " bytes\n";
    out << "first rows:\n  row  kind        offset       size   timestamp\n";
    // The cast makes a negative rows a very large number, so the whole index is then listed.
    for (uint32_t j = 0; j < index.Rows() && j < uint32_t(rows); ++j) {
        // A field width stays in force on the stream until it is changed, so it is set back to 0
        // before the plain text and the newline. The timestamp is the number of audio rows before
        // this one times the packet duration: 3 rows at 20000 us give 60000.
        out << qSetFieldWidth(5) << j << qSetFieldWidth(0) << "  "
            << QString::fromLatin1(KindName(index.KindOf(j))).leftJustified(10)
            << qSetFieldWidth(10) << index.OffsetOf(j) << qSetFieldWidth(11) << index.SizeOf(j)
            << qSetFieldWidth(12) << int64_t(index.AudioBefore(j)) * r.PacketDuration()
            << qSetFieldWidth(0) << "\n";
    }
    out.flush();
    return 0;
}

// Returns at the first fault found. The lambda prints it with the path and gives the exit code, so
// each check can end in one return.
int VelqInspector::Verify(const QString& path, QTextStream& out, QTextStream& err) {
    Opened o;
    auto fail = [&](const QString& fault) {
        err << path << ": " << fault << Qt::endl;
        return 1;
    };
    if (QString fault = Open(path, o); !fault.isEmpty()) return fail(fault);
    Velq& r = *o.reader;
    const VelqIndex& index = r.Index();
    // A container cut short and one with extra bytes at the end both fail here, since the end of
    // the last sample must equal the container size exactly.
    if (index.DataEnd() != uint64_t(o.source->Size()))
        return fail(QStringLiteral("the samples end at container offset %1 but the container "
                                   "holds %2 bytes")
                        .arg(index.DataEnd())
                        .arg(o.source->Size()));
    // Decoding has to begin at a key frame. The two tests before it keep VideoRow(0) from being
    // asked for in a container without video rows.
    if (r.HasVideo() && index.VideoRows() > 0 && index.KindOf(index.VideoRow(0)) != VelqIndex::Key)
        return fail(QStringLiteral("the first video sample is not a key frame"));

    const AVFormatContext* fc = r.Format();
    // Starting as null lets freeDecoders run after a partial setup, because avcodec_free_context
    // accepts a null context.
    AVCodecContext* decoders[2] = {};
    auto freeDecoders = [&] {
        for (AVCodecContext*& c : decoders)
            avcodec_free_context(&c);
    };
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVCodecParameters* p = fc->streams[i]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        decoders[i] = codec ? avcodec_alloc_context3(codec) : nullptr;
        // ret carries the first failure through the setup: a missing decoder or refused parameters
        // skip avcodec_open2.
        int ret =
            decoders[i] ? avcodec_parameters_to_context(decoders[i], p) : AVERROR_DECODER_NOT_FOUND;
        if (ret >= 0) ret = avcodec_open2(decoders[i], codec, nullptr);
        if (ret < 0) {
            freeDecoders();
            return fail(QStringLiteral("the %1 decoder refuses the stream's parameters: %2")
                            .arg(i == 0 ? "audio" : "video", LibraryError(ret)));
        }
    }

    // Every sample must be readable; the first ones of each stream must decode.
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int sent[2] = {}, frames[2] = {};
    QString fault;
    for (uint32_t row = 0; row < index.Rows() && fault.isEmpty(); ++row) {
        // One packet is read per row of the index, which is why the loop counter can name the
        // sample that fails.
        const int ret = r.ReadPacket(pkt);
        if (ret < 0) {
            fault = QStringLiteral("sample %1 cannot be read: %2").arg(row).arg(LibraryError(ret));
            break;
        }
        const int s = pkt->stream_index;
        // Past the first 48 packets of a stream the samples are still read, to prove they are
        // readable, but no longer decoded.
        if (sent[s] < kProbePackets) {
            ++sent[s];
            int dec = avcodec_send_packet(decoders[s], pkt);
            if (dec < 0 && dec != AVERROR(EAGAIN))
                fault = QStringLiteral("the %1 decoder rejects sample %2: %3")
                            .arg(s == 0 ? "audio" : "video")
                            .arg(row)
                            .arg(LibraryError(dec));
            // Taking out the finished frames after each packet makes room in the decoder for the
            // next one. The loop ends when the decoder wants more input.
            while (fault.isEmpty() && avcodec_receive_frame(decoders[s], frame) >= 0) {
                ++frames[s];
                av_frame_unref(frame);
            }
        }
        av_packet_unref(pkt);
    }
    for (int s = 0; s < int(fc->nb_streams) && fault.isEmpty(); ++s) {
        // A null packet tells the decoder that the input has ended, so it releases frames it was
        // holding back for reordering. Without this a very short stream could seem to give none.
        avcodec_send_packet(decoders[s], nullptr);
        while (avcodec_receive_frame(decoders[s], frame) >= 0) {
            ++frames[s];
            av_frame_unref(frame);
        }
        // A stream without samples also ends here, as nothing was sent and no frame came out.
        if (frames[s] == 0)
            fault = QStringLiteral("the first %1 samples give no %2 frame")
                        .arg(sent[s])
                        .arg(s == 0 ? "audio" : "video");
    }
    // Released before the fault is looked at, so success and failure share one cleanup.
    av_frame_free(&frame);
    av_packet_free(&pkt);
    freeDecoders();
    if (!fault.isEmpty()) return fail(fault);
    out << path << ": OK, " << index.Rows() << " samples (" << index.AudioRows() << " audio, "
        << index.VideoRows() << " video), " << frames[0] << " audio and " << frames[1]
        << " video frames decoded from the first samples" << Qt::endl;
    return 0;
}
