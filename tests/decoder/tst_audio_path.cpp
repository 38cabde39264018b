/*
 * Checks the audio path from the texts given to FFmpeg's filters up to a running filter graph. Qt
 * Test runs each slot once, or once per row where a slot of the same name ending in _data fills a
 * table. ClipPcm supplies the built-in clip and Sine supplies decoded-looking frames, so no media
 * file has to be opened. The tests share no state: each builds its own clip, graph or frames and
 * frees the FFmpeg objects at its end.
 */
#include "media/AudioClip.h"
#include "media/AudioFormat.h"
#include "media/AudioGraph.h"
#include "media/EX.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

// The pieces of the audio path that need no sound device: filter texts, output format
// rules, the clip and its references, and a graph run on real frames.
class TestAudioPath : public QObject {
    Q_OBJECT

    static QByteArray ClipPcm() {
        QFile f(":/file/aud.pcm");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Makes a stereo frame of planar floats at half amplitude, which the caller must free. The
    // phase is computed from pts + i, so frames whose pts advance by their sample count join
    // without a jump.
    static AVFrame* Sine(int rate, int samples, double hz, int64_t pts) {
        AVFrame* f = av_frame_alloc();
        f->format = AV_SAMPLE_FMT_FLTP;
        f->sample_rate = rate;
        f->nb_samples = samples;
        av_channel_layout_default(&f->ch_layout, 2);
        // The buffer is sized from the format, sample count and channel layout, so those have to
        // be set first.
        av_frame_get_buffer(f, 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                reinterpret_cast<float*>(f->data[c])[i] =
                    0.5f * float(std::sin(2 * M_PI * hz * double(pts + i) / rate));
        f->pts = pts;
        return f;
    }

private Q_SLOTS:
    // The texts are compared whole because libavfilter parses them by option name. The layouts are
    // hexadecimal channel masks: 0x3 has two bits set and 0x60f has six.
    void filterTexts() {
        QCOMPARE(
            AudioGraph::SourceText(48000, "fltp", 0x3, 1, 1000000),
            QString("sample_rate=48000:sample_fmt=fltp:channel_layout=0x3:time_base=1/1000000"));
        QCOMPARE(
            AudioGraph::SourceText(44100, "fltp", 0x60f, 1, 1000000),
            QString("sample_rate=44100:sample_fmt=fltp:channel_layout=0x60f:time_base=1/1000000"));
        QCOMPARE(AudioGraph::TempoText(1.5), QString("tempo=1.5"));
        QCOMPARE(AudioGraph::TempoText(1.0), QString("tempo=1"));
        QCOMPARE(AudioGraph::VolumeText((1 + 1) * 0.4), QString("volume=0.8"));
        // A volume above 1 has to come through unclipped: (2 + 1) * 0.5 is written as 1.5.
        QCOMPARE(AudioGraph::VolumeText((2 + 1) * 0.5), QString("volume=1.5"));
        QCOMPARE(AudioGraph::Number(1.0 / 3), QString("0.333333"));
        QCOMPARE(AudioGraph::FormatText(22050, "u8", 1),
                 QString("sample_rates=22050:sample_fmts=u8:channel_layouts=1c"));
    }

    void normalise_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("wantType");
        QTest::addColumn<int>("wantSize");
        QTest::addColumn<QString>("name");
        using F = QAudioFormat;
        // The rows fix what each kind falls back to: an unknown type and signed sizes of 8 or 24
        // bits become 16-bit signed, unsigned becomes 8-bit, and 64-bit float becomes 32-bit.
        // Signed 16 and 32 stay as they are.
        QTest::newRow("unknown") << int(F::Unknown) << 24 << int(F::SignedInt) << 16 << "s16";
        QTest::newRow("signed 8") << int(F::SignedInt) << 8 << int(F::SignedInt) << 16 << "s16";
        QTest::newRow("signed 24") << int(F::SignedInt) << 24 << int(F::SignedInt) << 16 << "s16";
        QTest::newRow("signed 16") << int(F::SignedInt) << 16 << int(F::SignedInt) << 16 << "s16";
        QTest::newRow("signed 32") << int(F::SignedInt) << 32 << int(F::SignedInt) << 32 << "s32";
        QTest::newRow("unsigned 16")
            << int(F::UnSignedInt) << 16 << int(F::UnSignedInt) << 8 << "u8";
        QTest::newRow("float 64") << int(F::Float) << 64 << int(F::Float) << 32 << "flt";
    }
    void normalise() {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(int, wantType);
        QFETCH(int, wantSize);
        QFETCH(QString, name);
        QAudioFormat f;
        f.setSampleType(QAudioFormat::SampleType(type));
        f.setSampleSize(size);
        AudioFormat::Normalise(f);
        QCOMPARE(int(f.sampleType()), wantType);
        QCOMPARE(f.sampleSize(), wantSize);
        QCOMPARE(AudioFormat::SampleName(f), name);
    }

    void chooseFormat_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channels");
        QTest::newRow("UInt8") << "UInt8" << false << 0 << "u8" << 2;
        QTest::newRow("Int16 mono") << "Int16" << true << 0 << "s16" << 1;
        QTest::newRow("Int32 22050") << "Int32" << false << 22050 << "s32" << 2;
        QTest::newRow("Float") << "Float" << false << 0 << "flt" << 2;
    }
    void chooseFormat() {
        QFETCH(QString, sample);
        QFETCH(bool, mono);
        QFETCH(int, rate);
        QFETCH(QString, name);
        QFETCH(int, channels);
        // No sound server here: the decoder's rate stands in for the device's.
        const AudioFormat out = AudioFormat::Choose("x", rate, sample, mono, 2, 44100);
        QCOMPARE(out.sampleName, name);
        QCOMPARE(out.format.channelCount(), channels);
        QCOMPARE(out.format.codec(), QString("audio/pcm"));
        // A rate of 0 in the table asks for no particular rate, so such rows only require the
        // result to be positive.
        if (rate) QCOMPARE(out.format.sampleRate(), rate);
        QVERIFY(out.format.sampleRate() > 0);
    }

    void clipReferences_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("isRef");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        // A payload counts as a reference in two ways. Four zero bytes put a and b in the fifth
        // and sixth bytes, here 2 and 3; bit 0x20 in the flags puts them in the first two, here 7
        // and 9. The explicit lengths are needed because a plain C string would end at the first
        // zero.
        QTest::newRow("zero prefix")
            << QByteArray("\0\0\0\0\x02\x03\x55", 7) << 1 << true << 2 << 3;
        QTest::newRow("flagged") << QByteArray("\x07\x09\x21", 3) << 0x21 << true << 7 << 9;
        QTest::newRow("sound") << QByteArray("\x21\x10\x04\x60\x8c\x1c", 6) << 1 << false << 0 << 0;
        QTest::newRow("three zeros") << QByteArray("\0\0\0\x01\x02\x03", 6) << 1 << false << 0 << 0;
        // The flag alone is not enough: with a single byte there is no b to read.
        QTest::newRow("flagged, one byte") << QByteArray("\x07", 1) << 0x20 << false << 0 << 0;
    }
    void clipReferences() {
        QFETCH(QByteArray, payload);
        QFETCH(int, flags);
        QFETCH(bool, isRef);
        QFETCH(int, a);
        QFETCH(int, b);
        AVPacket* p = av_packet_alloc();
        // The packet only borrows the payload's bytes. It has no buffer reference of its own, so
        // freeing the packet leaves them to the QByteArray.
        p->data = reinterpret_cast<uint8_t*>(payload.data());
        p->size = payload.size();
        p->flags = flags;
        AudioClip::Reference ref;
        QCOMPARE(AudioClip::Parse(*p, &ref), isRef);
        if (isRef) {
            QCOMPARE(ref.a, a);
            QCOMPARE(ref.b, b);
        }
        p->data = nullptr;
        av_packet_free(&p);
    }

    // Half a second is rate / 2 samples, so {2, 3} at 48000 gives 2 * 24000 + 3 * 1024 = 51072.
    void clipPlace() {
        // a half-seconds, then b blocks of 1 024 samples.
        QCOMPARE(AudioClip::Start({2, 3}, 48000), qint64(48000 + 3072));
        QCOMPARE(AudioClip::Start({0, 0}, 44100), qint64(0));
        QCOMPARE(AudioClip::Start({1, 0}, 44100), qint64(22050));
    }

    void clipConversion() {
        const QByteArray pcm = ClipPcm();
        QCOMPARE(pcm.size(), 80000);
        AudioClip clip(pcm);
        QVERIFY(clip.Prepare(48000));
        const auto& s = clip.Samples();
        // The source has 80000 / 2 = 40000 samples, and 16000 of them make two seconds, so it
        // lasts five. The converted clip is six seconds long, which leaves the last one silent.
        QCOMPARE(int(s.size()), 48000 * 6);
        // The source's energy over the first two seconds survives the conversion.
        const auto* src = reinterpret_cast<const qint16*>(pcm.constData());
        double es = 0, ed = 0;
        for (int i = 0; i < 16000; ++i)
            es += double(src[i]) * src[i] / (32768.0 * 32768.0);
        for (int i = 0; i < 96000; ++i)
            ed += double(s[i]) * s[i];
        // The sums cover different sample counts, 96000 and 16000, so the energy per sample is
        // compared, with 5 percent allowed for the resampler.
        QVERIFY2(qAbs((ed / 96000) / (es / 16000) - 1) < 0.05, qPrintable(QString::number(ed)));
        double tail = 0;
        // Starts 100 samples after the sound ends, which leaves room for the resampler's filter to
        // ring out before exact silence is required.
        for (size_t i = 48000 * 5 + 100; i < s.size(); ++i)
            tail += qAbs(s[i]);
        QCOMPARE(tail, 0.0);
        // Converted once per rate.
        const float* before = s.data();
        QVERIFY(clip.Prepare(48000));
        // An unchanged address shows that the second Prepare at the same rate kept the buffer.
        // Another rate has to produce a new length, checked next.
        QCOMPARE(clip.Samples().data(), before);
        QVERIFY(clip.Prepare(22050));
        QCOMPARE(int(clip.Samples().size()), 22050 * 6);
    }

    void clipFill_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<bool>("filled");
        QTest::newRow("inside") << 2 << 3 << true << true;
        // This block starts at 11 * 24000 + 22 * 1024 = 286528. One more would need samples beyond
        // the clip's six seconds, and the next row expects that to be refused, not cut short.
        QTest::newRow("last block") << 11 << 22 << true << true;    // ends at 287 552 of 288 000
        QTest::newRow("past the end") << 11 << 23 << true << false; // would end at 288 576
        QTest::newRow("far past") << 255 << 255 << true << false;
        // Place {0, 0} lies inside the clip, so the refusal comes from the empty model frame,
        // which has no rate or format to copy.
        QTest::newRow("nothing decoded yet") << 0 << 0 << false << false;
    }
    void clipFill() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, decoded);
        QFETCH(bool, filled);
        AudioClip clip(ClipPcm());
        QVERIFY(clip.Prepare(48000));
        AVFrame* like = decoded ? Sine(48000, 1024, 1000, 777) : av_frame_alloc();
        AVFrame* out = av_frame_alloc();
        QCOMPARE(clip.Fill({a, b}, *like, out), filled);
        if (filled) {
            QCOMPARE(out->nb_samples, 1024);
            QCOMPARE(out->pts, int64_t(777));
            QCOMPARE(out->sample_rate, 48000);
            const qint64 start = AudioClip::Start({a, b}, 48000);
            // Both planes must hold the same clip samples: 1024 floats of 4 bytes make the 4096
            // bytes compared.
            for (int c = 0; c < 2; ++c)
                QVERIFY(std::memcmp(out->data[c], clip.Samples().data() + start, 4096) == 0);
        } else {
            QCOMPARE(out->nb_samples, 0);
        }
        av_frame_free(&like);
        av_frame_free(&out);
    }

    void graphRuns() {
        // The decoder context is never opened. Build gets just the rate, sample format and layout
        // filled in by hand here.
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        dec->sample_rate = 48000;
        dec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&dec->ch_layout, 2);
        AudioFormat out = AudioFormat::Choose("x", 22050, "Int16", true, 2, 48000);
        AudioGraph graph;
        graph.Build(*dec, AVRational{1, 1000000}, 2.0, 0.5, [&] { return out; });
        QVERIFY(graph.Built());
        int got = 0;
        AVFrame* o = av_frame_alloc();
        for (int k = 0; k < 40; ++k) {
            AVFrame* in = Sine(48000, 1024, 1000, k * 1024);
            QVERIFY(graph.Push(in));
            av_frame_free(&in);
            // Filters hold samples back, so one push may yield no frame or several; the graph is
            // drained before the next push. The frame is unreferenced each time so that it can be
            // reused.
            while (graph.Pull(o)) {
                QCOMPARE(o->format, int(AV_SAMPLE_FMT_S16));
                QCOMPARE(o->sample_rate, 22050);
                QCOMPARE(o->ch_layout.nb_channels, 1);
                got += o->nb_samples;
                av_frame_unref(o);
            }
        }
        // 40 960 samples at 48 kHz, twice as fast, at 22 050 Hz: about 9 400 samples.
        QVERIFY2(qAbs(got - 9408) < 1500, qPrintable(QString::number(got)));
        // These two changes are made on the graph that has just run. They stand outside the try
        // block, so an exception from either is not mistaken for the expected one.
        graph.SetTempo(1.5);
        graph.SetVolume(0.8);
        try {
            graph.SetTempo(0.1); // below what atempo takes
            QFAIL("tempo 0.1 accepted");
        } catch (const EX& ex) {
            // The value is negative, the sign FFmpeg gives its error codes, and the code differs
            // from the 646 expected when the source is refused.
            QCOMPARE(ex.code, 704);
            QVERIFY(ex.value < 0);
        }
        av_frame_free(&o);
        avcodec_free_context(&dec);
    }

    void graphRefusesSource() {
        AVCodecContext* dec = avcodec_alloc_context3(nullptr);
        // A sample rate of 0 is the one bad value here; the format and layout are valid, so the
        // failure can be put down to the rate.
        dec->sample_rate = 0;
        dec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&dec->ch_layout, 2);
        AudioGraph graph;
        try {
            graph.Build(*dec, AVRational{1, 1000000}, 1.0, 1.0,
                        [] { return AudioFormat::Choose("x", 0, "Auto", false, 2, 48000); });
            QFAIL("built");
        } catch (const EX& ex) {
            QCOMPARE(ex.code, 646);
            QVERIFY(ex.value < 0);
        }
        avcodec_free_context(&dec);
    }
};

// Guiless gives the tests a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file; without it the class's
// meta-object code would be missing.
QTEST_GUILESS_MAIN(TestAudioPath)
#include "tst_audio_path.moc"
