// velq pack / info / verify on media generated here with ffmpeg, and the round trip:
// the reader's packets decode to the same pictures and sound as the MP4's.
#include "VelqFile.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// Makes a short MP4 with ffmpeg, turns it into velq files with the command-line tool, and checks
// the tool's output and the decoded content. Exec() runs the programs and collects exit code and
// text. For the round trip, DecodeMp4() and DecodeVelq() feed packets from either container to the
// same Decode(), so two Decoded results can be compared field by field. initTestCase() has to
// succeed first: it creates the MP4 and the velq file that the other tests read or damage in
// copies.
struct Run {
    int code = -1;
    QString out, err;
};

Run Exec(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Run r;
    // False also comes back when the program could not be started, so a missing ffmpeg ends here
    // too. The code then stays -1, which no test takes for success.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    // A crashed process has no meaningful exit code, so it is reported as -1 and cannot pass for
    // 0.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// VELQ_TOOL has to be a string literal defined by the build, because QStringLiteral does not take
// a runtime value.
Run Tool(const QStringList& args) {
    return Exec(QStringLiteral(VELQ_TOOL), args);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The file is flushed and closed when `f` goes out of scope, so the tool started afterwards sees
// all the bytes.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// What the decoders make of a stream of packets.
struct Decoded {
    int videoFrames = 0;
    int64_t audioSamples = 0;
    int audioPackets = 0;
    int sampleRate = 0;
    // Running hashes over the decoded data: equal digests mean the same bytes in the same order,
    // without keeping the frames in memory.
    QCryptographicHash video{QCryptographicHash::Sha1};
    QCryptographicHash audio{QCryptographicHash::Sha1};
};

// Decodes packets from `next` (returns false at the end; sets stream 0 audio, 1 video).
void Decode(const AVCodecParameters* audioPar, const AVCodecParameters* videoPar,
            const std::function<bool(AVPacket*)>& next, Decoded& d) {
    // Indexed by stream number, 0 for audio and 1 for video. A slot stays null if the stream has
    // no parameters, and the loops below skip it.
    AVCodecContext* ctx[2] = {};
    const AVCodecParameters* pars[2] = {audioPar, videoPar};
    for (int i = 0; i < 2; ++i) {
        if (!pars[i]) continue;
        const AVCodec* codec = avcodec_find_decoder(pars[i]->codec_id);
        ctx[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx[i], pars[i]);
        ctx[i]->thread_count = 1;
        QCOMPARE(avcodec_open2(ctx[i], codec, nullptr), 0);
    }
    // Taken from the stream parameters and not from a decoded frame. audioPar must not be null
    // here; only videoPar may be.
    d.sampleRate = audioPar->sample_rate;
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](int s) {
        // One packet can yield no frame or several, so frames are taken until the decoder asks for
        // more input or reports its end.
        while (avcodec_receive_frame(ctx[s], frame) >= 0) {
            if (s == 0) {
                d.audioSamples += frame->nb_samples;
                // Hashes the first plane only. The AAC decoder gives planar float, so a frame of
                // 1024 samples adds 4096 bytes of the first channel.
                d.audio.addData(reinterpret_cast<const char*>(frame->extended_data[0]),
                                frame->nb_samples *
                                    av_get_bytes_per_sample(AVSampleFormat(frame->format)));
            } else {
                ++d.videoFrames;
                // Goes line by line because linesize may be larger than the width, and the padding
                // bytes are not part of the picture. Only plane 0 is hashed, 320 * 240 = 76800
                // bytes a picture.
                for (int y = 0; y < frame->height; ++y)
                    d.video.addData(
                        reinterpret_cast<const char*>(frame->data[0] + y * frame->linesize[0]),
                        frame->width);
            }
            av_frame_unref(frame);
        }
    };
    AVPacket* pkt = av_packet_alloc();
    while (next(pkt)) {
        const int s = pkt->stream_index;
        // Counted before decoding, so the number reflects what the container delivered even if the
        // decoder refuses a packet.
        if (s == 0) ++d.audioPackets;
        if (ctx[s] && avcodec_send_packet(ctx[s], pkt) >= 0) drain(s);
        av_packet_unref(pkt);
    }
    for (int s = 0; s < 2; ++s) {
        if (!ctx[s]) continue;
        // A null packet starts draining. Decoders hold frames back for reordering, and without
        // this step the last pictures would be missing from the count and the hash.
        avcodec_send_packet(ctx[s], nullptr);
        drain(s);
        avcodec_free_context(&ctx[s]);
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
}

void DecodeMp4(const QString& path, bool withVideo, Decoded& d) {
    AVFormatContext* fc = nullptr;
    QCOMPARE(avformat_open_input(&fc, path.toLocal8Bit().constData(), nullptr, nullptr), 0);
    QVERIFY(avformat_find_stream_info(fc, nullptr) >= 0);
    const int a = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // With v = -1 no packet's stream index can match below, so the video packets are dropped and
    // Decode() gets no video parameters.
    const int v = withVideo ? av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    QVERIFY(a >= 0);
    AVPacket* in = av_packet_alloc();
    // Only what a velq sample carries: the payload, no side data.
    Decode(
        fc->streams[a]->codecpar, v >= 0 ? fc->streams[v]->codecpar : nullptr,
        [&](AVPacket* out) {
            // Skips packets of other streams until one is wanted; returning false for them would
            // end the decoding early.
            while (av_read_frame(fc, in) >= 0) {
                const int s = in->stream_index == a ? 0 : in->stream_index == v ? 1 : -1;
                if (s >= 0) {
                    // The new packet gets its own buffer and only payload, stream and flags. Side
                    // data from the MP4 can tell the decoder to drop priming samples, which would
                    // make the sound differ from that of the velq file.
                    av_new_packet(out, in->size);
                    memcpy(out->data, in->data, size_t(in->size));
                    out->stream_index = s;
                    out->flags = in->flags;
                }
                av_packet_unref(in);
                if (s >= 0) return true;
            }
            return false;
        },
        d);
    av_packet_free(&in);
    avformat_close_input(&fc);
}

void DecodeVelq(VelqFile& f, Decoded& d) {
    QCOMPARE(f.Open(), 0);
    const AVFormatContext* fc = f.Reader().Format();
    // Any result other than 0 ends the loop, errors as well as the end of the file; a reader that
    // stops early is noticed by the counts compared in roundTrip().
    Decode(
        fc->streams[0]->codecpar, fc->nb_streams > 1 ? fc->streams[1]->codecpar : nullptr,
        [&](AVPacket* pkt) { return f.Reader().ReadPacket(pkt) == 0; }, d);
}
} // namespace

class TestVelqTool final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void info();
    void verifyRejects_data();
    void verifyRejects();
    void packRejects();

private:
    // Removes the directory and the files in it when the test object is destroyed.
    QTemporaryDir dir_;
    QString mp4_;
    QString velq_;
};

void TestVelqTool::initTestCase() {
    QVERIFY(dir_.isValid());
    mp4_ = dir_.filePath("x.mp4");
    velq_ = dir_.filePath("x.velq");
    // Four seconds at 25 pictures a second make 100 pictures, and the sound is a 44100 Hz tone.
    // The figures in info() and roundTrip() depend on these settings.
    const Run r =
        Exec("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                        "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100", "-t", "4",
                        "-c:v", "libx264", "-c:a", "aac", mp4_});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const Run p = Tool({"pack", mp4_, velq_});
    QVERIFY2(p.code == 0, qPrintable(p.err));
}

void TestVelqTool::roundTrip_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("video");
    QTest::newRow("default: variant 3 with video") << QStringList() << 3 << true;
    QTest::newRow("variant 0") << QStringList{"--variant", "0"} << 0 << true;
    QTest::newRow("audio only, variant 2")
        << QStringList{"--audio-only", "--variant", "2"} << 2 << false;
}

void TestVelqTool::roundTrip() {
    QFETCH(QStringList, options);
    QFETCH(int, variant);
    QFETCH(bool, video);
    // The variant is part of the name, so the data rows write separate files: rt3, rt0 and rt2.
    const QString out = dir_.filePath(QStringLiteral("rt%1.velq").arg(variant));
    const Run p = Tool(QStringList{"pack", mp4_, out} + options);
    QVERIFY2(p.code == 0, qPrintable(p.err));
    const QByteArray file = ReadFile(out);
    // The first byte of a cache file is its variant number.
    QCOMPARE(int(file.at(0)), variant);

    Decoded fromMp4, fromVelq;
    DecodeMp4(mp4_, video, fromMp4);
    VelqFile f(file);
    DecodeVelq(f, fromVelq);
    // Valid only after DecodeVelq(), which is what opens the file.
    QCOMPARE(f.HeaderLength(), variant % 2 ? 184 : 186);
    QCOMPARE(int(f.Reader().Format()->nb_streams), video ? 2 : 1);
    QCOMPARE(f.Reader().Format()->duration, int64_t(4000000));

    QCOMPARE(fromVelq.videoFrames, fromMp4.videoFrames);
    QCOMPARE(fromVelq.audioPackets, fromMp4.audioPackets);
    QCOMPARE(fromVelq.audioSamples, fromMp4.audioSamples);
    // For the audio-only row both video hashes are of empty input and therefore equal; the frame
    // count below checks that no picture was decoded.
    QCOMPARE(fromVelq.video.result(), fromMp4.video.result());
    QCOMPARE(fromVelq.audio.result(), fromMp4.audio.result());
    QCOMPARE(fromVelq.videoFrames, video ? 100 : 0);
    // Four seconds of sound, plus the encoder's priming.
    QVERIFY(fromVelq.audioSamples >= 4 * 44100);
    // Allows up to three packets of 1024 samples beyond the 176400 of four seconds. The 174
    // packets hold at most 178176 samples, inside the limit of 179472.
    QVERIFY(fromVelq.audioSamples <= 4 * 44100 + 3 * 1024);
    QCOMPARE(fromVelq.sampleRate, 44100);

    const Run v = Tool({"verify", out});
    QVERIFY2(v.code == 0, qPrintable(v.err));
    QVERIFY(v.out.contains("OK"));
}

// The figures of the four seconds made above: 174 AAC packets (the encoder's priming
// included) and 100 pictures, one key picture among them; the data follow the 184-byte
// header block and the 551-byte container head.
void TestVelqTool::info() {
    const Run r = Tool({"info", velq_, "--rows", "5"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The lines have to agree with each other: 174 + 100 = 274 rows, 99 + 1 = 100 video samples,
    // and 184 + 551 = 735 as the file offset of the first sample.
    const QStringList expected{
        "variant: 3",
        "header length: 184",
        "duration D: 4 s",
        "audio samples A: 174",
        "video samples V: 100",
        "aac tag mp4a",
        "44100 Hz",
        "h264 tag avc1",
        "320x240",
        "rows: 274 (audio 174, video 99, key 1, marked key 0)",
        "packet duration P: 22988 us", // 4 s over 174 packets
        "data: 735 to ",
    };
    for (const QString& line : expected)
        QVERIFY2(r.out.contains(line), qPrintable(line + "\n" + r.out));
    // The first rows: the header line and five rows, the key picture first at the data's
    // start, and the next row right after it.
    const QStringList rows = r.out.section("first rows:\n", 1).trimmed().split('\n');
    QCOMPARE(rows.size(), 6);
    // simplified() reduces the padding between columns to single spaces. The columns used are row,
    // kind, file offset and size, in that order.
    const QStringList first = rows.at(1).simplified().split(' ');
    const QStringList second = rows.at(2).simplified().split(' ');
    QCOMPARE(first.mid(0, 3), (QStringList{"0", "key", "735"}));
    QCOMPARE(first.at(4), QStringLiteral("0"));
    QCOMPARE(second.at(2).toLongLong(), 735 + first.at(3).toLongLong());
}

void TestVelqTool::verifyRejects_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated") << "truncate"
                               << "run past the end";
    QTest::newRow("trailing bytes") << "append"
                                    << "the container holds";
    QTest::newRow("kind 5") << "kind"
                            << "kind above 3";
    QTest::newRow("no magic") << "magic"
                              << "mp4s";
    QTest::newRow("first video sample not a key frame") << "nokey"
                                                        << "not a key frame";
    QTest::newRow("short header block") << "header"
                                        << "shorter than 184";
    // Only the first two bytes of the audio configuration are zeroed. The structure of the
    // container stays intact, so the damage shows only when the decoder is set up.
    QTest::newRow("bad audio configuration") << "config"
                                             << "audio decoder";
}

void TestVelqTool::verifyRejects() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QByteArray file = ReadFile(velq_);
    // The file was packed with the default variant 3, whose header block has 184 bytes.
    const int h = 184;
    VelqFile good(file);
    QCOMPARE(good.Open(), 0);
    // Where the table starts: after the audio and video descriptions.
    const int la = (uchar(file[h + 16]) << 8) | uchar(file[h + 17]);
    // 22 is the 18 bytes before the configuration plus 4 after it. In the video description the
    // length is at offset 6, with 8 bytes before its configuration and 4 after it, hence the 12
    // below.
    const int v = h + 22 + la;
    const int lv = (uchar(file[v + 6]) << 8) | uchar(file[v + 7]);
    const int table = v + 12 + lv;
    // Read from the undamaged file, because the reader would not give entries for the damaged one.
    const int firstVideo = int(good.Reader().Entry(1, 0).row);
    if (damage == "truncate")
        file.chop(1000);
    else if (damage == "append")
        file.append(QByteArray(10, 'x'));
    else if (damage == "magic")
        file[h] = 'M';
    else if (damage == "header")
        file = file.left(150);
    else if (damage == "config")
        file[h + 18] = 0, file[h + 19] = 0;
    else {
        // Walk the table to the row to change.
        int at = table;
        const int row = damage == "kind" ? 3 : firstVideo;
        // Rows differ in length, so the position is found only by walking. Code 2 makes a row of 3
        // bytes, code 0 or anything from 4 up one of 5.
        for (int j = 0; j < row; ++j) {
            const int code = uchar(file[at]) >> 4;
            at += 1 + (code >= 1 && code <= 3 ? code : 4);
        }
        // The size code in the high bits is kept so that the following rows stay aligned. Kind 5
        // is outside the range; kind 1 is valid in itself and turns the key frame into a plain
        // one.
        if (damage == "kind")
            file[at] = char((uchar(file[at]) & 0xf0) | 5);
        else
            file[at] = char((uchar(file[at]) & 0xf0) | 1);
    }
    const QString bad = dir_.filePath("bad.velq");
    WriteFile(bad, file);
    const Run r = Tool({"verify", bad});
    // The exit code has to report the damage as well as the text, so that scripts can rely on it.
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestVelqTool::packRejects() {
    // An MP4 with the wrong audio codec is refused with a reason, and nothing is written.
    const QString mp3 = dir_.filePath("y.mp4");
    const Run r =
        Exec("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=500:sample_rate=44100", "-t", "1", "-c:a", "mp3", mp3});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString out = dir_.filePath("y.velq");
    const Run p = Tool({"pack", mp3, out});
    // Exit code 1 stands for input that was refused; a wrong command line gives 2, as the call
    // without an output path shows below.
    QCOMPARE(p.code, 1);
    QVERIFY2(p.err.contains("not AAC"), qPrintable(p.err));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(Tool({"pack", mp4_}).code, 2);
}

QTEST_GUILESS_MAIN(TestVelqTool)
#include "tst_velqtool.moc"
