// The velq reader over complete cache files: streams, packets, index, seeking, bad files.
#include "VelqBuilder.h"
#include "VelqFile.h"
#include "media/EX.h"

#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Builds velq cache files in memory, opens them and compares what the reader reports with values
// worked out here from the same rows. Data runs from the builder's rows through Container(), which
// makes the container bytes, and CacheFile(), which puts a variant's header block in front, to
// VelqFile::Open() and then the reader. A table row starts with a lead byte: the low four bits
// hold the kind, the high four the width code of the size field. Audio rows set the clock: D
// seconds over A audio samples give a packet duration P in microseconds, rounded down, and a row's
// time is P times the audio rows before it.
Q_DECLARE_METATYPE(QVector<int>)

namespace {
// Frees the packet in the destructor because a failed QCOMPARE returns from the test function at
// once, skipping any cleanup written further down.
struct PacketHolder {
    AVPacket* p = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&p); }
};

// Builds a table of `rows` rows, audio except the given key (kind 2), plain video (kind 1)
// and marked-key (kind 3) rows.
VelqBuilder SeekTable(int rows, const QVector<int>& keys, const QVector<int>& plain,
                      const QVector<int>& marked) {
    VelqBuilder b;
    // A row named in more than one list takes the first match: key, then plain, then marked.
    // Listed rows at or past `rows` are ignored, so a 60-row table given plain rows 115, 920 and
    // 5960 gets none of them.
    for (int j = 0; j < rows; ++j)
        b.Add(keys.contains(j) ? 2 : plain.contains(j) ? 1 : marked.contains(j) ? 3 : 0);
    return b;
}

// Counts audio rows in [0, row), so `row` may equal the number of rows but not exceed it. The mask
// drops the size code in the upper four bits, which would otherwise make an audio row look like
// another kind. The result times P is the timestamp expected for that row.
int AudioBefore(const VelqBuilder& b, int row) {
    int n = 0;
    for (int j = 0; j < row; ++j)
        n += (b.rows[j].lead & 0x0f) == 0;
    return n;
}
} // namespace

// QtTest runs the private slots as tests and calls a slot ending in _data first to fill the table
// for its namesake. As the Q_OBJECT class is declared in a .cpp, the .moc include at the end has
// to stay, or the meta-object code is missing at link time.
class TestVelq final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void probe_data();
    void probe();
    void streams();
    void audioOnly();
    void sizeCodes_data();
    void sizeCodes();
    void derivedValues();
    void packets();
    void indexEntries();
    void seek_data();
    void seek();
    void variantOffsets_data();
    void variantOffsets();
    void badHeaderBlock_data();
    void badHeaderBlock();
    void badFiles_data();
    void badFiles();
};

void TestVelq::probe_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("score");
    // The length 6 is passed because the literal holds a NUL; without it QByteArray would stop at
    // "mp4s" and this row would equal the next one.
    QTest::newRow("magic") << QByteArray("mp4s\0\1", 6) << 100;
    QTest::newRow("magic only") << QByteArray("mp4s") << 100;
    QTest::newRow("other") << QByteArray("mp4v\0\1", 6) << 0;
    // The literal is split after \x18 because a hex escape takes as many hex digits as follow, and
    // the 'f' of "ftyp" is one.
    QTest::newRow("mp4 box") << QByteArray("\0\0\0\x18"
                                           "ftyp",
                                           8)
                             << 0;
    QTest::newRow("short") << QByteArray("mp4") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestVelq::probe() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, score);
    QCOMPARE(Velq::Probe(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
             score);
    // A container the probe does not recognise is not opened.
    VelqBuilder b;
    // Apart from the four magic bytes replaced below, the container is well formed, so the magic
    // alone decides whether it opens.
    b.Add(0).Add(2);
    QByteArray container = b.Container();
    // Short inputs are padded with 'x' to four bytes, so the replacement keeps the container's
    // length and the later fields stay in place: "mp4" becomes "mp4x" and an empty input "xxxx".
    container.replace(0, 4, bytes.leftJustified(4, 'x').left(4));
    VelqFile f(VelqBuilder::CacheFile(3, container));
    // Ties the two entry points together: Open() succeeds for exactly those inputs that Probe()
    // scores 100.
    QCOMPARE(f.Open() == 0, score == 100);
}

void TestVelq::streams() {
    VelqBuilder b;
    b.duration = 4;
    b.channels = 1;
    b.sampleRate = 22050;
    b.audioFormat = 8;
    b.videoFormat = 0;
    b.width = 640;
    b.height = 360;
    // Twelve audio and two video rows; the sample counts behind the frame rates checked below come
    // from here.
    b.AddMany(0, 6).Add(2).AddMany(0, 6).Add(1);
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    const AVFormatContext* fc = f.Reader().Format();
    QCOMPARE(int(fc->nb_streams), 2);
    QCOMPARE(fc->start_time, int64_t(0));
    // The container's duration is in AV_TIME_BASE units, microseconds, so D = 4 becomes 4000000.
    QCOMPARE(fc->duration, int64_t(4000000));
    QCOMPARE(f.Reader().Reserved(), 0x5a);

    const AVStream* a = fc->streams[0];
    QCOMPARE(a->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    QCOMPARE(a->codecpar->codec_id, AV_CODEC_ID_AAC);
    QCOMPARE(a->codecpar->codec_tag, uint32_t(MKTAG('m', 'p', '4', 'a')));
    QCOMPARE(a->codecpar->format, 8);
    // Comparing whole byte arrays checks the length as well as the content, so a configuration
    // with extra or missing bytes fails too.
    QCOMPARE(
        QByteArray(reinterpret_cast<char*>(a->codecpar->extradata), a->codecpar->extradata_size),
        b.audioConfig);
    QCOMPARE(a->codecpar->ch_layout.nb_channels, 1);
    QCOMPARE(a->codecpar->sample_rate, 22050);
    QCOMPARE(a->time_base.num, 1);
    // Both streams use a time base of 1/1000000, so packet times, stream durations and the
    // container's duration can be compared without rescaling.
    QCOMPARE(a->time_base.den, 1000000);
    QCOMPARE(a->start_time, int64_t(0));
    QCOMPARE(a->duration, int64_t(4000000));
    QCOMPARE(a->avg_frame_rate.num, 3); // 12 samples in 4 s
    QCOMPARE(a->avg_frame_rate.den, 1);
    QCOMPARE(a->r_frame_rate.num, 3);

    const AVStream* v = fc->streams[1];
    QCOMPARE(v->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    QCOMPARE(v->codecpar->codec_id, AV_CODEC_ID_H264);
    QCOMPARE(v->codecpar->codec_tag, uint32_t(MKTAG('a', 'v', 'c', '1')));
    QCOMPARE(v->codecpar->format, 0);
    QCOMPARE(
        QByteArray(reinterpret_cast<char*>(v->codecpar->extradata), v->codecpar->extradata_size),
        b.videoConfig);
    QCOMPARE(v->codecpar->width, 640);
    QCOMPARE(v->codecpar->height, 360);
    QCOMPARE(v->time_base.den, 1000000);
    QCOMPARE(v->duration, int64_t(4000000));
    // The fraction is reduced: 2/4 becomes 1/2.
    QCOMPARE(v->avg_frame_rate.num, 1); // 2 samples in 4 s
    QCOMPARE(v->avg_frame_rate.den, 2);
}

void TestVelq::audioOnly() {
    VelqBuilder b;
    // Without a video stream there are no key frames to search for, so seeking here is plain
    // division.
    b.video = false;
    b.duration = 2;
    b.AddMany(0, 8); // P = 250 000
    VelqFile f(VelqBuilder::CacheFile(1, b.Container()));
    QCOMPARE(f.Open(), 0);
    QCOMPARE(int(f.Reader().Format()->nb_streams), 1);
    QCOMPARE(f.Reader().EntryCount(Velq::kVideoStream), 0u);
    QCOMPARE(f.Reader().PacketDuration(), int64_t(250000));

    // A seek sets the row to t / P, whatever the mode.
    PacketHolder pkt;
    // 1260000 / 250000 is 5.04, rounded down to row 5. That row starts at 5 * 250000 = 1250000, so
    // the packet may begin a little before the time asked for.
    for (int mode : {0, 1, 16}) {
        QCOMPARE(f.Reader().Seek(0, 1260000, mode), 0);
        QCOMPARE(f.Reader().CurrentRow(), 5u);
        QCOMPARE(f.Reader().ReadPacket(pkt.p), 0);
        QCOMPARE(pkt.p->pts, int64_t(1250000));
        QCOMPARE(pkt.p->stream_index, 0);
        av_packet_unref(pkt.p);
    }
    // Past the end: the next read reports the end of the file.
    f.Reader().Seek(0, 9000000, 0);
    QCOMPARE(f.Reader().ReadPacket(pkt.p), AVERROR_EOF);
}

void TestVelq::sizeCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("payload");
    // The stored size is the payload plus one leading byte, here 201, which fits one byte. The
    // next rows store 301, which needs two bytes, and 70001, which is above 65535 and needs three.
    QTest::newRow("code 1, one byte") << 1 << 200;
    QTest::newRow("code 2, two bytes") << 2 << 300;
    QTest::newRow("code 3, three bytes") << 3 << 70000;
    // Codes 1 to 3 give the width directly; 0 and the codes from 4 up all mean four bytes, however
    // small the size is.
    QTest::newRow("code 0, four bytes") << 0 << 5;
    QTest::newRow("code 4, four bytes") << 4 << 5;
    QTest::newRow("code 7, four bytes") << 7 << 300;
    QTest::newRow("code 15, four bytes") << 15 << 1;
}

void TestVelq::sizeCodes() {
    QFETCH(int, code);
    QFETCH(int, payload);
    VelqBuilder b;
    // The coded rows sit between ordinary ones, so a size field read with the wrong width shifts
    // the rows after it and shows up in their offsets and payloads.
    b.Add(0, 3).Add(2, payload, 0, code).Add(0, 4, 0, code).Add(1, 2);
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    // The table stores sizes but no offsets. The first sample starts where the table ends, and the
    // others follow back to back.
    QCOMPARE(f.Reader().Index().OffsetOf(0), uint32_t(b.TableEnd()));
    QCOMPARE(f.Reader().Index().SizeOf(1), uint32_t(payload + 1));
    // Row 0 takes 4 bytes (payload 3 plus the leading byte) and row 1 takes payload + 1. With a
    // payload of 200, row 2 starts 205 bytes after the table.
    QCOMPARE(f.Reader().Index().OffsetOf(2), uint32_t(b.TableEnd() + 4 + payload + 1));
    PacketHolder pkt;
    const int lengths[] = {3, payload, 4, 2};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(f.Reader().ReadPacket(pkt.p), 0);
        // The packet leaves out the sample's leading byte, so its size is one less than the size
        // in the index.
        QCOMPARE(pkt.p->size, lengths[row]);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(pkt.p->data), pkt.p->size),
                 VelqBuilder::Payload(row, lengths[row]));
        av_packet_unref(pkt.p);
    }
    QCOMPARE(f.Reader().ReadPacket(pkt.p), AVERROR_EOF);
}

void TestVelq::derivedValues() {
    // D = 10, A = 430, with a video row after every fourth audio row.
    VelqBuilder b;
    b.duration = 10;
    for (int k = 0; k < 430; ++k) {
        b.Add(0);
        // Video follows audio rows 3, 7, 11 and so on, 107 in all, and every tenth of these, from
        // k = 3 on, is a key frame. Video rows must not change P, which depends on the 430 audio
        // samples alone.
        if (k % 4 == 3) b.Add(k % 40 == 3 ? 2 : 1);
    }
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    Velq& r = f.Reader();
    // 10000000 / 430 is 23255.8, rounded down.
    QCOMPARE(r.PacketDuration(), int64_t(23255));
    // Five seconds at 430 packets in 10 s are 215 rows. Seeking uses this span to decide whether a
    // key frame is near the current row.
    QCOMPARE(r.FiveSecondSpan(), uint64_t(215));
    QCOMPARE(r.EntryCount(Velq::kAudioStream), 430u);
    // Index times are a multiplication, 10 * 23255, so the rounding of P carries over into them:
    // the exact time would be about 232558.
    QCOMPARE(r.Entry(Velq::kAudioStream, 10).timestamp, int64_t(232550));

    // Packets: the 11th audio packet carries 232 550; a video row carries the time of the
    // audio before it.
    PacketHolder pkt;
    int audio = 0;
    int64_t lastAudioPts = -1;
    for (uint32_t row = 0; row < r.RowCount(); ++row) {
        QCOMPARE(r.ReadPacket(pkt.p), 0);
        QCOMPARE(pkt.p->pts, pkt.p->dts);
        if (pkt.p->stream_index == 0) {
            QCOMPARE(pkt.p->pts, int64_t(audio) * 23255);
            if (audio == 10) QCOMPARE(pkt.p->pts, int64_t(232550));
            lastAudioPts = pkt.p->pts;
            ++audio;
        } else {
            // A video row's time counts the audio rows before it, so it lies one P after the last
            // audio packet. The first video row follows audio packets 0 to 3 and gets 4 * 23255 =
            // 93020, the same time as audio packet 4.
            QCOMPARE(pkt.p->pts, lastAudioPts + 23255);
        }
        av_packet_unref(pkt.p);
    }
    QCOMPARE(audio, 430);
}

void TestVelq::packets() {
    VelqBuilder b;
    // The third argument reaches the packet's flags: 0x20 passes through unchanged and 0x10 is
    // AV_PKT_FLAG_DISPOSABLE. Audio packets carry the key flag even when this byte is 0.
    b.Add(0, 4, 0x00)
        .Add(0, 4, 0x20)
        .Add(2, 6, 0x01)
        .Add(1, 5, 0x00)
        .Add(1, 5, 0x10)
        .Add(3, 3, 0x01);
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    struct Expect {
        int stream, flags;
    };
    const Expect expect[] = {{0, AV_PKT_FLAG_KEY},        {0, AV_PKT_FLAG_KEY | 0x20},
                             {1, AV_PKT_FLAG_KEY},        {1, 0},
                             {1, AV_PKT_FLAG_DISPOSABLE}, {1, AV_PKT_FLAG_KEY}};
    PacketHolder pkt;
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(f.Reader().ReadPacket(pkt.p), 0);
        QCOMPARE(pkt.p->stream_index, expect[row].stream);
        QCOMPARE(pkt.p->flags, expect[row].flags);
        // pos is the start of the sample, including the leading byte that is cut from the data, so
        // it equals the index offset and not the payload's address.
        QCOMPARE(pkt.p->pos, int64_t(f.Reader().Index().OffsetOf(uint32_t(row))));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(pkt.p->data), pkt.p->size),
                 b.rows[row].sample.mid(1));
        av_packet_unref(pkt.p);
    }
    QCOMPARE(f.Reader().ReadPacket(pkt.p), AVERROR_EOF);
    // The end is sticky: reading again after AVERROR_EOF gives the same answer and does not wrap
    // round to the first row.
    QCOMPARE(f.Reader().ReadPacket(pkt.p), AVERROR_EOF);
}

void TestVelq::indexEntries() {
    // 200 rows, so the kinds span several 64-row words of the compact index.
    VelqBuilder b;
    QVector<int> audioRows, videoRows;
    for (int j = 0; j < 200; ++j) {
        // The first match wins: row 37 is a multiple of 37 but also 37 % 5 == 2, so it is plain
        // video. Row 131 is the one marked key, in the third 64-row word (128 to 191). In all
        // there are 154 audio and 46 video rows.
        const int kind = (j % 5 == 2) ? 1 : (j % 37 == 0) ? 2 : (j == 131) ? 3 : 0;
        b.Add(kind, 1 + j % 9);
        (kind == 0 ? audioRows : videoRows).append(j);
    }
    b.duration = 3;
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    Velq& r = f.Reader();
    // 3000000 / 154 rounds down to 19480.
    const int64_t p = r.PacketDuration();
    QCOMPARE(int(r.EntryCount(Velq::kAudioStream)), audioRows.size());
    QCOMPARE(int(r.EntryCount(Velq::kVideoStream)), videoRows.size());
    // Rebuilds the offsets by adding up the sample sizes from the end of the table, without asking
    // the reader, to have an independent value to compare with.
    uint32_t offset = uint32_t(b.TableEnd());
    QVector<uint32_t> offsets;
    for (const VelqBuilder::Row& row : b.rows) {
        offsets.append(offset);
        offset += uint32_t(row.sample.size());
    }
    for (int k = 0; k < audioRows.size(); ++k) {
        const VelqIndex::Entry e = r.Entry(Velq::kAudioStream, uint32_t(k));
        // Entry() counts within one stream while `row` counts across the whole table, so the
        // lookup has to turn the k-th audio sample into its table row.
        QCOMPARE(int(e.row), audioRows[k]);
        QCOMPARE(e.position, offsets[audioRows[k]]);
        QCOMPARE(int(e.size), b.rows[audioRows[k]].sample.size());
        QCOMPARE(e.timestamp, k * p);
        QCOMPARE(e.flags, 0);
    }
    for (int k = 0; k < videoRows.size(); ++k) {
        const int row = videoRows[k];
        const VelqIndex::Entry e = r.Entry(Velq::kVideoStream, uint32_t(k));
        QCOMPARE(int(e.row), row);
        QCOMPARE(e.position, offsets[row]);
        QCOMPARE(e.timestamp, AudioBefore(b, row) * p);
        // The flags of a video entry are the row's kind, 1, 2 or 3, and not libav packet flags;
        // audio entries have 0.
        QCOMPARE(e.flags, b.rows[row].lead & 3);
    }
    // The index may use 8 bytes a row plus 64 fixed ones, 1664 here. Storing a full entry for each
    // row would go over this.
    QVERIFY(r.Index().MemoryBytes() <= 8 * 200 + 64);
}

void TestVelq::seek_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVector<int>>("keys");
    QTest::addColumn<int>("start");  // rows read before the seek: the current row
    QTest::addColumn<int>("target"); // the audio row the seek time points at (e)
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");

    // 6 000 rows with about 5 985 audio rows in 139 s: a five-second span of 215 rows.
    const QVector<int> keys{50, 100, 160, 900, 960, 4400, 4700, 4800, 5000, 5500, 5950};
    // Mode 0 takes the nearer key frame: 100 is 20 rows back and 160 is 40 ahead. The plain row
    // 115 and the marked row 140 are nearer still but do not count.
    QTest::newRow("jump, back nearer (20 < 40)") << 6000 << keys << 0 << 120 << 0 << 100;
    QTest::newRow("jump, tie goes forward (30 = 30)") << 6000 << keys << 0 << 130 << 0 << 160;
    QTest::newRow("jump, no key frame before") << 6000 << keys << 0 << 20 << 0 << 50;
    // Mode 16 compares the key frame before the target with the current row plus the span. 900 is
    // above 50 + 215, so going back to it still moves the play position well forward.
    QTest::newRow("forward, back far ahead (900 > 265)") << 6000 << keys << 50 << 930 << 16 << 900;
    // From row 800 the limit is 1015, so 900 would hardly advance, and the key frame after the
    // target is taken.
    QTest::newRow("forward, back near (900 <= 1015)") << 6000 << keys << 800 << 930 << 16 << 960;
    QTest::newRow("forward, key frame right after") << 6000 << keys << 0 << 899 << 16 << 900;
    // Mode 1 is the mirror image: the key frame after the target, 4700, is used if it still lies
    // more than a span behind the current row.
    QTest::newRow("backward, fwd far behind (4700 + 215 < 5000)")
        << 6000 << keys << 5000 << 4650 << 1 << 4700;
    // 4700 + 215 = 4915 is not below 4800, so 4700 would hardly go back, and the key frame before
    // the target is taken.
    QTest::newRow("backward, fwd near (4915 >= 4800)") << 6000 << keys << 4800 << 4650 << 1 << 4400;
    // 5950 is only 10 rows ahead, but it lies in the last 100 of 6000 rows, so the seek goes back
    // 440 rows to 5500.
    QTest::newRow("choice in the last 100 rows uses back")
        << 6000 << keys << 0 << 5940 << 0 << 5500;
    QTest::newRow("no key after, last 100 rows") << 6000 << keys << 0 << 5990 << 0 << 5950;
    QTest::newRow("forward with no key after: back")
        << 6000 << QVector<int>{50} << 0 << 5990 << 16 << 50;
    // An expected row equal to the row count means the end of the file.
    QTest::newRow("no key frame at all: end of file")
        << 6000 << QVector<int>{} << 0 << 300 << 0 << 6000;
    // The rule for the last 100 rows would cover this whole table; it does not apply here, and row
    // 40 stays a valid target.
    QTest::newRow("small table keeps its last rows")
        << 60 << QVector<int>{10, 40} << 0 << 38 << 0 << 40;
    // Unlike the 6000-row table above, which falls back to row 50, this one goes to the end
    // although row 10 is a key frame.
    QTest::newRow("small table without a later key")
        << 60 << QVector<int>{10} << 0 << 50 << 16 << 60;
}

void TestVelq::seek() {
    QFETCH(int, rows);
    QFETCH(QVector<int>, keys);
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(int, mode);
    QFETCH(int, expected);
    // Plain and marked video rows are never seek targets.
    VelqBuilder b = SeekTable(rows, keys, {115, 920, 5960}, {140, 4600, 5920});
    const int audio = AudioBefore(b, rows);
    // About 43 audio packets a second keep the span at 215 rows: 5983 audio rows give D = 139, and
    // 5 * 5983 / 139 is 215.2. The minimum of 1 guards small tables, as a duration of 0 is
    // rejected on opening.
    b.duration = uint32_t(qMax(1, audio / 43));
    // The seek time is built from audio rows, so a target that is itself a video row would really
    // point at the audio row after it.
    QVERIFY((b.rows[target].lead & 0x0f) == 0);
    VelqFile f(VelqBuilder::CacheFile(3, b.Container()));
    QCOMPARE(f.Open(), 0);
    Velq& r = f.Reader();
    QCOMPARE(int(r.EntryCount(Velq::kAudioStream)), audio);
    if (rows == 6000) QCOMPARE(r.FiveSecondSpan(), uint64_t(215));

    PacketHolder pkt;
    // Reading packets is what moves the current row, which modes 1 and 16 measure from.
    for (int i = 0; i < start; ++i) {
        QCOMPARE(r.ReadPacket(pkt.p), 0);
        av_packet_unref(pkt.p);
    }
    QCOMPARE(int(r.CurrentRow()), start);
    // Any time inside the target's audio packet points at it.
    const int64_t t = AudioBefore(b, target) * r.PacketDuration() + r.PacketDuration() / 2;
    QCOMPARE(r.Seek(Velq::kVideoStream, t, mode), 0);
    QCOMPARE(int(r.CurrentRow()), expected);

    // The next packet is that row's, read from its offset.
    const int ret = r.ReadPacket(pkt.p);
    if (expected >= rows) {
        QCOMPARE(ret, AVERROR_EOF);
        return;
    }
    QCOMPARE(ret, 0);
    QCOMPARE(pkt.p->pos, int64_t(r.Index().OffsetOf(uint32_t(expected))));
    QCOMPARE(pkt.p->pts, AudioBefore(b, expected) * r.PacketDuration());
    QVERIFY(pkt.p->flags & AV_PKT_FLAG_KEY);
    av_packet_unref(pkt.p);
}

void TestVelq::variantOffsets_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("length");
    // Even variants have a header block of 186 bytes, odd ones 184.
    QTest::newRow("0") << 0 << 186;
    QTest::newRow("1") << 1 << 184;
    QTest::newRow("2") << 2 << 186;
    QTest::newRow("3") << 3 << 184;
}

void TestVelq::variantOffsets() {
    QFETCH(int, variant);
    QFETCH(int, length);
    VelqBuilder b;
    b.Add(0, 9).Add(2, 17);
    const QByteArray file = VelqBuilder::CacheFile(variant, b.Container());
    VelqFile f(file);
    QCOMPARE(f.Open(), 0);
    QCOMPARE(f.HeaderLength(), length);
    // The source seen by the reader excludes the header block, so its offsets count from the
    // container's first byte and not from the start of the file.
    QCOMPARE(f.Source().Size(), qint64(file.size() - length));
    // The container starts right after the header block: packets carry the file's bytes
    // from file offset H + row offset.
    PacketHolder pkt;
    QCOMPARE(f.Reader().ReadPacket(pkt.p), 0);
    // The extra 1 skips the sample's leading byte, which is not part of the packet.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(pkt.p->data), pkt.p->size),
             file.mid(length + b.TableEnd() + 1, 9));
}

void TestVelq::badHeaderBlock_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    VelqBuilder b;
    b.Add(0);
    QTest::newRow("empty file") << QByteArray() << 12 << 99;
    // One byte short of the smallest header block. The fill value 3 would be a valid variant, so
    // only the length can be at fault.
    QTest::newRow("183 bytes") << QByteArray(183, '\3') << 12 << 99;
    QTest::newRow("variant 4") << VelqBuilder::CacheFile(4, b.Container()) << 581 << 0;
    QTest::newRow("variant -1") << VelqBuilder::CacheFile(-1, b.Container()) << 581 << 0;
}

void TestVelq::badHeaderBlock() {
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(int, value);
    VelqFile f(file);
    // Faults in the header block are thrown as EX even by a plain Open(), while faults in the
    // container come back as its return value, as badFiles() checks.
    try {
        f.Open();
        QFAIL("the header block was accepted");
    } catch (const EX& ex) {
        QCOMPARE(ex.code, code);
        QCOMPARE(ex.value, value);
    }
}

void TestVelq::badFiles_data() {
    QTest::addColumn<QByteArray>("container");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("fault");
    // Content that breaks a rule gives AVERROR_INVALIDDATA; data that stops inside the header, a
    // description or the table gives AVERROR_EXIT.
    const int invalid = AVERROR_INVALIDDATA, exit = AVERROR_EXIT;

    VelqBuilder good;
    // Eight rows, with the key frame at row 3 and the plain video frame at row 7; the changes
    // below refer to these positions.
    good.AddMany(0, 3).Add(2).AddMany(0, 3).Add(1);
    // Each change works on a copy, so the faults do not add up from one row to the next.
    auto with = [&](auto change) {
        VelqBuilder b = good;
        change(b);
        return b.Container();
    };
    QTest::newRow("magic") << with([](VelqBuilder&) {}).replace(0, 4, "MP4S") << invalid << "mp4s";
    QTest::newRow("D = 0") << with([](VelqBuilder& b) { b.duration = 0; }) << invalid
                           << "duration is 0";
    QTest::newRow("A = 0") << with([](VelqBuilder& b) { b.audioCount = 0; }) << invalid
                           << "audio sample count is 0";
    QTest::newRow("kind 4") << with([](VelqBuilder& b) { b.rows[2].lead = 0x14; }) << invalid
                            << "kind above 3";
    QTest::newRow("kind 15") << with([](VelqBuilder& b) { b.rows[5].lead = 0x1f; }) << invalid
                             << "kind above 3";
    QTest::newRow("audio rows above A")
        << with([](VelqBuilder& b) { b.audioCount = 5, b.videoCount = 3; }) << invalid
        << "more audio rows";
    QTest::newRow("video rows above V")
        << with([](VelqBuilder& b) { b.audioCount = 7, b.videoCount = 1; }) << invalid
        << "more video rows";
    QTest::newRow("video rows without a video stream") << with([](VelqBuilder& b) {
        b.video = false;
        b.audioCount = 8;
    }) << invalid << "more video rows";
    // The two counts add up to 8589934590, which does not fit 32 bits, so the sum needs a wider
    // type.
    QTest::newRow("counts far above the file")
        << with([](VelqBuilder& b) { b.audioCount = 0xffffffff, b.videoCount = 0xffffffff; })
        << invalid << "counts do not fit";
    QTest::newRow("size 0") << with([](VelqBuilder& b) { b.rows[3].sizeField = 0; }) << invalid
                            << "size 0";
    QTest::newRow("offsets overflow 32 bits") << with([](VelqBuilder& b) {
        // Lead 0x40 is size code 4 with kind 0, an audio row with a four-byte size. Each size fits
        // 32 bits, their sum does not.
        b.rows[1].lead = 0x40, b.rows[1].sizeField = 0xfffffff0;
        b.rows[2].lead = 0x40, b.rows[2].sizeField = 0xfffffff0;
    }) << invalid << "overflow 32 bits";
    // The sizes alone still fit; the first sample's offset pushes the last one past 4 GiB.
    QTest::newRow("offset past 32 bits at the end") << with([](VelqBuilder& b) {
        b.rows[7].lead = 0x40, b.rows[7].sizeField = 0xffffffff - 7 * 2;
    }) << invalid << "overflow 32 bits";
    QTest::newRow("samples past the end")
        << with([](VelqBuilder& b) { b.rows[7].sizeField = 200; }) << invalid << "run past the end";
    // Four-byte sizes: the table is long enough that the counts alone still fit.
    VelqBuilder wide = good;
    // Only the size code changes; the kind in the low bits is kept. At 5 bytes a row the table
    // takes 40 bytes, and cutting 10 leaves six whole rows. Those 30 bytes are still more than the
    // 16 that eight rows of the shortest form would take.
    for (VelqBuilder::Row& row : wide.rows)
        row.lead = 0x40 | (row.lead & 0x0f);
    QTest::newRow("table past the end")
        << wide.Container().left(wide.TableEnd() - 10) << exit << "inside the sample table";
    // Cuts inside the last row: its lead byte and one of its four size bytes remain.
    QTest::newRow("table past the end, in a size")
        << wide.Container().left(wide.TableEnd() - 3) << exit << "inside the sample table";
    QTest::newRow("ends in the header") << good.Container().left(9) << exit << "inside its header";
    QTest::newRow("ends in the audio description")
        << good.Container().left(19) << exit << "inside the audio description";
    QTest::newRow("ends in the video description")
        << good.Container().left(33) << exit << "inside the video description";
    // Bytes 16 and 17 hold the length of the audio configuration, here set to 65535.
    QTest::newRow("config longer than the file") << with([](VelqBuilder& b) {
                                                        b.rows.clear();
                                                        b.video = false;
                                                        b.audioCount = 1;
                                                    }).replace(16, 2, QByteArray::fromHex("ffff"))
                                                 << exit << "inside the audio description";
    QTest::newRow("empty container") << QByteArray() << invalid << "mp4s";
}

void TestVelq::badFiles() {
    QFETCH(QByteArray, container);
    QFETCH(int, error);
    QFETCH(QString, fault);
    VelqFile f(VelqBuilder::CacheFile(3, container));
    QCOMPARE(f.Open(), error);
    // Fault() keeps its text after Open() has failed, which lets a caller show the reason next to
    // the error code.
    QVERIFY2(QString::fromUtf8(f.Reader().Fault()).contains(fault), f.Reader().Fault());
    // A play reports it as error 602 with the library code.
    VelqFile again(VelqBuilder::CacheFile(3, container));
    try {
        // With true, the same failure is thrown instead of returned, and the value of the
        // exception is the code that the plain call gives.
        again.Open(true);
        QFAIL("opened");
    } catch (const EX& ex) {
        QCOMPARE(ex.code, 602);
        QCOMPARE(ex.value, error);
    }
    // Nothing is left to read from a rejected container.
    PacketHolder pkt;
    QCOMPARE(f.Reader().ReadPacket(pkt.p), AVERROR_EOF);
}

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestVelq)
#include "tst_velq.moc"
