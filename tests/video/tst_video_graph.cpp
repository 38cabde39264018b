#include "Pictures.h"
#include "media/EX.h"
#include "media/FrameSkipper.h"
#include "media/PictureBox.h"
#include "media/Player.h"
#include "media/ScalerPath.h"
#include "media/VideoGraph.h"
#include "media/VideoOverlay.h"
#include "media/VideoPath.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
}

using namespace Pictures;

// The video graph, its texts and the thinning rule, with pictures made in memory.
class TestVideoGraph : public QObject {
    Q_OBJECT

    AVCodecContext* decoder_ = nullptr;
    std::shared_ptr<const VideoOverlay> clear_;
    const AVRational tb_{1, 1000000};

    // Pushes the picture (and the overlay's) until the graph gives one out.
    static AVFrame* Run(VideoGraph& g, AVFrame* overlay, const AVFrame* picture, int64_t pts) {
        for (int i = 0; i < 4; ++i) {
            AVFrame* in = av_frame_clone(picture);
            in->pts = pts + i;
            overlay->pts = pts + i;
            g.PushOverlay(overlay);
            g.PushVideo(in);
            av_frame_free(&in);
            AVFrame* out = av_frame_alloc();
            if (g.Pull(out)) return out;
            av_frame_free(&out);
        }
        return nullptr;
    }

    AVFrame* ClearOverlay() { return av_frame_clone(clear_->First()); }

    static AVCodecContext* Context(QSize size, int pixelFormat) {
        AVCodecContext* c = avcodec_alloc_context3(nullptr);
        c->width = size.width();
        c->height = size.height();
        c->pix_fmt = AVPixelFormat(pixelFormat);
        c->sample_aspect_ratio = AVRational{1, 1};
        return c;
    }

    // What each graph makes of the same picture, as bytes and the frame's own figures.
    static QList<QByteArray> Outputs(QVector<VideoGraph*> graphs, AVFrame* overlay,
                                     const AVFrame* picture) {
        QList<QByteArray> outs;
        for (VideoGraph* g : graphs) {
            AVFrame* out = Run(*g, overlay, picture, 40);
            if (!out) return {};
            outs.append(Bytes(out) + QByteArray::number(qint64(out->pts)) + ' ' +
                        QByteArray::number(out->width) + 'x' + QByteArray::number(out->height) +
                        ' ' + QByteArray::number(out->format) + ' ' +
                        QByteArray::number(out->sample_aspect_ratio.num) + '/' +
                        QByteArray::number(out->sample_aspect_ratio.den));
            av_frame_free(&out);
        }
        return outs;
    }

    // The pictures kept at rate, as VideoPath keeps them (one picture taken out after each
    // packet, nothing taken out after the last), from a queue that never starves: each as
    // its timestamp and bytes. With skip, the pictures the FrameSkipper leaves out are
    // never decoded. Halfway through, the play seeks back to 1 s. left: packets left out.
    static QList<QByteArray> Kept(const QString& mp4, double rate, bool skip, int* left) {
        QList<QByteArray> kept;
        *left = 0;
        AVFormatContext* fc = nullptr;
        if (avformat_open_input(&fc, mp4.toUtf8().constData(), nullptr, nullptr) < 0) return {};
        avformat_find_stream_info(fc, nullptr);
        const AVStream* stream = fc->streams[0];
        AVCodecContext* c =
            avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
        avcodec_parameters_to_context(c, stream->codecpar);
        c->thread_count = 1;
        avcodec_open2(c, c->codec, nullptr);
        FrameSkipper skipper;
        skipper.Setup(*stream->codecpar, stream->start_time, stream->duration, stream->time_base);
        AVPacket* packet = av_packet_alloc();
        AVFrame* picture = av_frame_alloc();
        int packets = 0;
        bool sought = false;
        while (av_read_frame(fc, packet) >= 0) {
            if (!sought && ++packets == 60) {
                sought = true;
                av_packet_unref(packet);
                av_seek_frame(fc, 0, av_rescale_q(1, {1, 1}, stream->time_base),
                              AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(c);
                skipper.Flush();
                kept.append("seek");
                continue;
            }
            if (skip && skipper.LeaveOut(*packet, rate, false)) {
                ++*left;
            } else if (avcodec_send_packet(c, packet) >= 0) {
                skipper.Sent(*packet);
                if (avcodec_receive_frame(c, picture) >= 0) {
                    if (VideoPath::Keep(skipper.Number(*picture), rate, false, INT_MAX))
                        kept.append(QByteArray::number(qint64(picture->pts)) + ' ' +
                                    Bytes(picture));
                    av_frame_unref(picture);
                }
            }
            av_packet_unref(packet);
        }
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&c);
        avformat_close_input(&fc);
        return kept;
    }

private Q_SLOTS:
    void initTestCase() {
        decoder_ = avcodec_alloc_context3(nullptr);
        decoder_->width = 1280;
        decoder_->height = 720;
        decoder_->pix_fmt = AV_PIX_FMT_YUV420P;
        decoder_->sample_aspect_ratio = AVRational{1, 1};
        clear_ = VideoOverlay::Transparent();
        QVERIFY(clear_ && clear_->Valid());
    }
    void cleanupTestCase() { avcodec_free_context(&decoder_); }

    void scaleText_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("flags");
        QTest::newRow("1") << 1 << "bicubic";
        QTest::newRow("2") << 2 << "bilinear";
        QTest::newRow("3") << 3 << "neighbor";
        QTest::newRow("0") << 0 << "bicubic";
        QTest::newRow("4") << 4 << "bicubic";
    }
    void scaleText() {
        QFETCH(int, quality);
        QFETCH(QString, flags);
        QCOMPARE(VideoGraph::ScaleText(1920, 1200, quality),
                 "w=1920:h=1200:force_original_aspect_ratio=decrease:flags=" + flags);
    }

    void sourceText() {
        QCOMPARE(VideoGraph::SourceText(1280, 720, AV_PIX_FMT_YUV420P, {1, 1}, {1, 1000000}),
                 QStringLiteral("width=1280:height=720:pix_fmt=0:sar=1/1:time_base=1/1000000"));
    }

    void keep_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("flushed");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("kept"); // frames 1..9 after an open or seek
        QTest::newRow("rate 2") << 2.0 << false << 20 << "110101010";
        QTest::newRow("rate 1.5") << 1.5 << false << 20 << "111011011";
        QTest::newRow("rate 1") << 1.0 << false << 20 << "111111111";
        QTest::newRow("rate 0.5") << 0.5 << false << 20 << "111111111";
        QTest::newRow("rate 4") << 4.0 << false << 20 << "100100010";
        QTest::newRow("starving") << 1.0 << false << 3 << "100000000";
        QTest::newRow("just enough") << 1.0 << false << 4 << "111111111";
        QTest::newRow("flushed") << 2.0 << true << 0 << "111111111";
    }
    void keep() {
        QFETCH(double, rate);
        QFETCH(bool, flushed);
        QFETCH(int, queued);
        QFETCH(QString, kept);
        QString got;
        for (int n = 0; n < kept.size(); ++n)
            got += VideoPath::Keep(n, rate, flushed, queued) ? '1' : '0';
        QCOMPARE(got, kept);
    }

    // Leaving out the non-reference pictures that the rate drops anyway keeps every
    // picture that is shown, byte for byte, across a seek and up to the end.
    void skippedPicturesChangeNothing_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("leavesOut"); // with this clip's order of pictures
        QTest::newRow("1.5") << 1.5 << true;
        QTest::newRow("2") << 2.0 << false; // its non-reference pictures are the ones kept
        QTest::newRow("3") << 3.0 << true;
        QTest::newRow("4") << 4.0 << true;
        QTest::newRow("1") << 1.0 << false;
    }
    void skippedPicturesChangeNothing() {
        QFETCH(double, rate);
        QFETCH(bool, leavesOut);
        // 124 pictures, three B pictures (two of them non-reference) after each other one:
        // at this length the pictures the decoder still holds at the end differ once
        // pictures are left out, and only decoding the whole last second keeps 4x's last
        // picture.
        static QTemporaryDir dir;
        const QString mp4 = dir.filePath("b.mp4");
        if (!QFile::exists(mp4))
            QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                                  "testsrc2=s=320x180:r=30", "-frames:v", "124",
                                                  "-c:v", "libx264", "-bf", "3", "-x264-params",
                                                  "b-pyramid=normal:b-adapt=0", "-g", "30",
                                                  "-pix_fmt", "yuv420p", mp4}),
                     0);
        int left = 0, none = 0;
        const QList<QByteArray> plain = Kept(mp4, rate, false, &none);
        const QList<QByteArray> skipping = Kept(mp4, rate, true, &left);
        QCOMPARE(none, 0);
        QVERIFY(plain.size() > 40 / rate);
        QCOMPARE(left > 0, leavesOut);
        // Up to the seek, the run that left pictures out may lack the last kept ones: the
        // decoder still held them when the seek came, behind every picture the Player
        // holds, which the seek drops as well; they are never shown either way.
        const int seekPlain = plain.indexOf("seek"), seekSkipping = skipping.indexOf("seek");
        QVERIFY(seekPlain > 0 && seekSkipping > 0);
        QVERIFY2(seekPlain - seekSkipping >= 0 && seekPlain - seekSkipping <= 2,
                 qPrintable(QString("%1 pictures before the seek, against %2")
                                .arg(seekSkipping)
                                .arg(seekPlain)));
        QCOMPARE(skipping.size() - seekSkipping, plain.size() - seekPlain);
        for (int i = 0; i < skipping.size(); ++i) {
            const int j = i < seekSkipping ? i : i - seekSkipping + seekPlain;
            QVERIFY2(skipping[i] == plain[j], qPrintable(QString("picture %1 differs").arg(i)));
        }
    }

    // When the skipper may leave a non-reference picture out at all: a picture numbered 1
    // at 4x is one the rule drops (the one numbered 0 went to the decoder).
    void leaveOut_data() {
        QTest::addColumn<QByteArray>("extradata");
        QTest::addColumn<qint64>("duration"); // in 1/1000 s
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("flushed");
        QTest::addColumn<qint64>("pts");
        QTest::addColumn<int>("nothingBack"); // packets sent before that gave nothing back
        QTest::addColumn<bool>("leftOut");
        const QByteArray avcc("\x01\x64\x00\x1f\xff\xe1\x00", 7);
        QTest::newRow("dropped anyway")
            << avcc << qint64(60000) << 4.0 << false << qint64(33) << 0 << true;
        QTest::newRow("rate 1") << avcc << qint64(60000) << 1.0 << false << qint64(33) << 0
                                << false;
        QTest::newRow("after a seek")
            << avcc << qint64(60000) << 4.0 << true << qint64(33) << 0 << false;
        QTest::newRow("last second")
            << avcc << qint64(1030) << 4.0 << false << qint64(33) << 0 << false;
        QTest::newRow("no timestamp")
            << avcc << qint64(60000) << 4.0 << false << qint64(AV_NOPTS_VALUE) << 0 << false;
        QTest::newRow("start codes") << QByteArray("\x00\x00\x00\x01\x67\x64\x00", 7)
                                     << qint64(60000) << 4.0 << false << qint64(33) << 0 << false;
        QTest::newRow("nonsense duration")
            << avcc << qint64(INT64_MAX) << 4.0 << false << qint64(33) << 0 << false;
        QTest::newRow("decoder gives nothing")
            << avcc << qint64(60000) << 4.0 << false << qint64(3300) << 40 << false;
        QTest::newRow("holds a few")
            << avcc << qint64(60000) << 4.0 << false << qint64(3300) << 10 << true;
    }
    void leaveOut() {
        QFETCH(QByteArray, extradata);
        QFETCH(qint64, duration);
        QFETCH(double, rate);
        QFETCH(bool, flushed);
        QFETCH(qint64, pts);
        QFETCH(int, nothingBack);
        QFETCH(bool, leftOut);
        AVCodecParameters* codec = avcodec_parameters_alloc();
        codec->codec_id = AV_CODEC_ID_H264;
        codec->extradata = static_cast<uint8_t*>(
            av_mallocz(size_t(extradata.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(codec->extradata, extradata.constData(), size_t(extradata.size()));
        codec->extradata_size = extradata.size();
        FrameSkipper skipper;
        // The stream starts at 1 ms, so that the nonsense duration runs past the largest
        // timestamp.
        skipper.Setup(*codec, 1, duration, AVRational{1, 1000});
        avcodec_parameters_free(&codec);
        QByteArray nonReference("\x00\x00\x00\x03\x01\x9a\x42", 7);
        AVPacket* packet = av_packet_alloc();
        packet->data = reinterpret_cast<uint8_t*>(nonReference.data());
        packet->size = nonReference.size();
        // Picture 0 came out; later ones went in and gave nothing back.
        AVFrame* first = av_frame_alloc();
        first->pts = first->best_effort_timestamp = 0;
        packet->pts = 0;
        skipper.Sent(*packet);
        QCOMPARE(skipper.Number(*first), 0.0);
        av_frame_free(&first);
        for (int i = 0; i < nothingBack; ++i) {
            packet->pts = 3333 + i;
            skipper.Sent(*packet);
        }
        packet->pts = pts;
        QCOMPARE(skipper.LeaveOut(*packet, rate, flushed), leftOut);
        av_packet_free(&packet);
    }

    // Length-prefixed units: only slices of a non-reference picture (with delimiters or
    // filler) may be left out; anything the decoder reads, or cannot read, goes to it.
    void nonReference_data() {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("lengthSize");
        QTest::addColumn<bool>("nonReference");
        const QByteArray slice0("\x00\x00\x00\x03\x01\x9a\x42", 7); // nal_ref_idc 0
        const QByteArray slice2("\x00\x00\x00\x03\x41\x9a\x42", 7); // nal_ref_idc 2
        const QByteArray idr("\x00\x00\x00\x03\x65\x88\x80", 7);
        const QByteArray aud("\x00\x00\x00\x02\x09\xf0", 6);
        const QByteArray sei("\x00\x00\x00\x03\x06\x05\x01", 7);
        QTest::newRow("non-reference slice") << slice0 << 4 << true;
        QTest::newRow("delimiter, slice") << aud + slice0 << 4 << true;
        QTest::newRow("two slices") << slice0 + slice0 << 4 << true;
        QTest::newRow("2-byte lengths") << QByteArray("\x00\x03\x01\x9a\x42", 5) << 2 << true;
        QTest::newRow("reference slice") << slice2 << 4 << false;
        QTest::newRow("one reference slice") << slice0 + slice2 << 4 << false;
        QTest::newRow("IDR") << idr << 4 << false;
        QTest::newRow("SEI, slice") << sei + slice0 << 4 << false;
        QTest::newRow("delimiter only") << aud << 4 << false;
        QTest::newRow("length past the end")
            << QByteArray("\x00\x00\x00\x09\x01\x9a", 6) << 4 << false;
        QTest::newRow("cut length") << slice0 + QByteArray("\x00\x00", 2) << 4 << false;
        QTest::newRow("zero length") << QByteArray("\x00\x00\x00\x00", 4) + slice0 << 4 << false;
        QTest::newRow("forbidden bit")
            << QByteArray("\x00\x00\x00\x03\x81\x9a\x42", 7) << 4 << false;
        QTest::newRow("start codes") << QByteArray("\x00\x00\x01\x01\x9a\x42", 6) << 4 << false;
    }
    void nonReference() {
        QFETCH(QByteArray, packet);
        QFETCH(int, lengthSize);
        QFETCH(bool, nonReference);
        QCOMPARE(FrameSkipper::NonReference(reinterpret_cast<const uint8_t*>(packet.constData()),
                                            packet.size(), lengthSize),
                 nonReference);
    }

    // 1280x720 into a 1920x1200 view: RGB at 1920x1080 with the colours kept.
    void software() {
        VideoGraph g;
        AVFrame* overlay = ClearOverlay();
        g.Build(*decoder_, overlay, tb_, false, 2, 1920, 1200);
        QVERIFY(g.Software());
        AVFrame* picture = Quadrants({1280, 720}, AV_PIX_FMT_YUV420P);
        AVFrame* out = Run(g, overlay, picture, 0);
        QVERIFY(out);
        QCOMPARE(out->width, 1920);
        QCOMPARE(out->height, 1080);
        QCOMPARE(out->format, int(AV_PIX_FMT_RGB32));
        for (int q = 0; q < 4; ++q) {
            const QColor c = RgbAt(out, QuadrantCentre({1920, 1080}, q));
            QVERIFY2(Near(c, kQuadrants[q], 6), qPrintable(c.name()));
        }
        // A new view size reaches the scaler as commands.
        g.Resize(640, 640);
        AVFrame* small = Run(g, overlay, picture, 10);
        QVERIFY(small);
        QCOMPARE(QSize(small->width, small->height), QSize(640, 360));
        av_frame_free(&small);
        av_frame_free(&out);
        av_frame_free(&picture);
        av_frame_free(&overlay);
    }

    // The scaler's two code paths (with gather instructions and without) give the same
    // picture, so choosing the faster one by measurement cannot change what is seen.
    void scalerPaths() {
        AVCodecContext* hd = Context({1920, 1080}, AV_PIX_FMT_YUV420P);
        AVFrame* picture = Textured({1920, 1080}, AV_PIX_FMT_YUV420P, 12345);
        QVector<QByteArray> rgb;
        for (bool avoid : {false, true}) {
            ScalerPath::Force(avoid);
            VideoGraph g;
            AVFrame* overlay = ClearOverlay();
            g.Build(*hd, overlay, tb_, false, 1, 1280, 720);
            AVFrame* out = Run(g, overlay, picture, 0);
            QVERIFY(out);
            QCOMPARE(QSize(out->width, out->height), QSize(1280, 720));
            rgb.append(Bytes(out));
            av_frame_free(&out);
            av_frame_free(&overlay);
        }
        ScalerPath::Reset();
        av_frame_free(&picture);
        avcodec_free_context(&hd);
        int worst = 0;
        for (int i = 0; i < rgb[0].size(); ++i)
            worst = qMax(worst, qAbs(int(uchar(rgb[0][i])) - int(uchar(rgb[1][i]))));
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // The slice threads follow the cores (at most four, as many as there used to be
    // always): however many share the scaling, every byte of the picture is the same.
    void sliceThreads_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void sliceThreads() {
        QFETCH(int, threads);
        QCOMPARE(VideoGraph::SliceThreads(), qBound(1, av_cpu_count(), 4));
        AVCodecContext* hd = Context({1920, 1080}, AV_PIX_FMT_YUV420P);
        AVFrame* picture = Textured({1920, 1080}, AV_PIX_FMT_YUV420P, 777);
        AVFrame* overlay = ClearOverlay();
        VideoGraph four(4), fewer(threads);
        for (VideoGraph* g : {&four, &fewer})
            g->Build(*hd, overlay, tb_, false, 1, 1280, 720);
        const QList<QByteArray> outs = Outputs({&four, &fewer}, overlay, picture);
        QCOMPARE(outs.size(), 2);
        QVERIFY(outs[0].size() > 1280 * 720 * 4);
        QVERIFY(outs[0] == outs[1]);
        av_frame_free(&overlay);
        av_frame_free(&picture);
        avcodec_free_context(&hd);
    }

    // A graph built without the overlay gives, byte for byte, what the graph with a
    // transparent overlay gives, on both paths and for both ranges of 4:2:0 the decoder
    // hands over.
    void overlayLeftOut_data() {
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<int>("format");
        QTest::newRow("software") << false << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("software, full range") << false << int(AV_PIX_FMT_YUVJ420P);
        QTest::newRow("gpu") << true << int(AV_PIX_FMT_YUV420P);
        QTest::newRow("gpu, full range") << true << int(AV_PIX_FMT_YUVJ420P);
    }
    void overlayLeftOut() {
        QFETCH(bool, gpu);
        QFETCH(int, format);
        AVCodecContext* c = Context({1280, 720}, format);
        AVFrame* picture = Textured({1280, 720}, format, 4242);
        AVFrame* overlay = ClearOverlay();
        VideoGraph with, without;
        with.Build(*c, overlay, tb_, gpu, 1, 960, 540);
        without.Build(*c, nullptr, tb_, gpu, 1, 960, 540);
        QVERIFY(with.Overlaid());
        QVERIFY(!without.Overlaid());
        without.Place(10, 10); // nothing to place: no failure
        const QList<QByteArray> outs = Outputs({&with, &without}, overlay, picture);
        QCOMPARE(outs.size(), 2);
        QVERIFY(outs[0] == outs[1]);
        // The pictures are not merely alike because nothing came through: the texture did.
        AVFrame* other = Quadrants({1280, 720}, format);
        const QByteArray otherOut = Outputs({&with}, overlay, other).value(0);
        av_frame_free(&other);
        QVERIFY(outs[0] != otherOut);
        av_frame_free(&overlay);
        av_frame_free(&picture);
        avcodec_free_context(&c);
    }

    // Played from a real H.264 clip, the path leaves the overlay out in the seconds whose
    // overlay picture is transparent and lays it over in the others; pictures the overlay
    // cannot blend in place (4:4:4) keep it throughout, since leaving it out would also
    // leave out the conversion in front of it.
    void leftOutWhileClear_data() {
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<QString>("overlaid"); // seconds 0..3
        QTest::newRow("4:2:0") << "yuv420p"
                               << "0010";
        QTest::newRow("4:4:4") << "yuv444p"
                               << "1111";
    }
    void leftOutWhileClear() {
        QFETCH(QString, pixelFormat);
        QFETCH(QString, overlaid);
        QTemporaryDir dir;
        const QString mp4 = dir.filePath("clip.mp4");
        QCOMPARE(
            QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                         "testsrc2=s=320x180:r=10", "-t", "4", "-c:v", "libx264",
                                         "-bf", "0", "-pix_fmt", pixelFormat, "-g", "10", mp4}),
            0);
        AVFormatContext* fc = nullptr;
        QCOMPARE(avformat_open_input(&fc, mp4.toUtf8().constData(), nullptr, nullptr), 0);
        QVERIFY(avformat_find_stream_info(fc, nullptr) >= 0);
        const int v = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        QVERIFY(v >= 0);
        AVFrame* magenta = Solid({32, 32}, QColor(255, 0, 255));
        const auto overlay = std::make_shared<const VideoOverlay>(
            QVector<const AVFrame*>{clear_->First(), magenta},
            QVector<VideoOverlay::Place>{{0, 0, 0}, {0, 0, 0}, {1, 16, 16}});
        av_frame_free(&magenta);
        QVERIFY(!overlay->AllClear());
        PictureBox pictures;
        Player player(pictures);
        player.Flush(0); // every picture goes on, none gives way to a starving queue
        VideoPath path(player);
        VideoPath::Settings settings;
        settings.viewWidth = 320;
        settings.viewHeight = 180;
        path.Setup(*fc->streams[v], overlay, settings);
        QString got(4, '-');
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(fc, packet) >= 0) {
            if (packet->stream_index == v) {
                path.Packet(*packet, 1.0, 0);
                const int second = int(av_q2d(fc->streams[v]->time_base) * double(packet->pts));
                if (second >= 0 && second < 4) got[second] = path.Overlaid() ? '1' : '0';
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        path.Free();
        player.Clear();
        avformat_close_input(&fc);
        QCOMPARE(got, overlaid);
    }

    // The GPU path keeps the picture's size and planar YUV form.
    void gpu() {
        VideoGraph g;
        AVFrame* overlay = ClearOverlay();
        g.Build(*decoder_, overlay, tb_, true, 1, 1920, 1200);
        QVERIFY(!g.Software());
        g.Resize(640, 640); // nothing to resize
        AVFrame* picture = Quadrants({1280, 720}, AV_PIX_FMT_YUV420P);
        AVFrame* out = Run(g, overlay, picture, 0);
        QVERIFY(out);
        QCOMPARE(QSize(out->width, out->height), QSize(1280, 720));
        QCOMPARE(out->format, int(AV_PIX_FMT_YUV420P));
        for (int q = 0; q < 4; ++q) {
            const QPoint p = QuadrantCentre({1280, 720}, q);
            const Yuv a = YuvAt(out, p), b = YuvAt(picture, p);
            QCOMPARE(QVector<int>({a.y, a.u, a.v}), QVector<int>({b.y, b.u, b.v}));
        }
        av_frame_free(&out);
        av_frame_free(&picture);
        av_frame_free(&overlay);
    }

    // The overlay picture goes where "x" and "y" put it, and only there.
    void overlayPlace() {
        AVFrame* magenta = Solid({64, 64}, QColor(255, 0, 255));
        const VideoOverlay overlay({clear_->First(), magenta}, {{0, 0, 0}, {1, 320, 160}});
        av_frame_free(&magenta);
        QVERIFY(overlay.Valid());
        QCOMPARE(overlay.At(1).frame, 1);
        QCOMPARE(overlay.At(2).frame, 0); // seconds not named: the rest
        QCOMPARE(overlay.At(-1).frame, 0);

        VideoGraph g;
        g.Build(*decoder_, overlay.First(), tb_, false, 1, 1280, 720);
        AVFrame* picture = Quadrants({1280, 720}, AV_PIX_FMT_YUV420P);
        AVFrame* over = av_frame_clone(overlay.Frame(overlay.At(1).frame));
        g.Place(overlay.At(1).x, overlay.At(1).y);
        AVFrame* out = Run(g, over, picture, 0);
        QVERIFY(out);
        QVERIFY(Near(RgbAt(out, {352, 192}), QColor(255, 0, 255), 8));
        QVERIFY(Near(RgbAt(out, {320 + 70, 192}), kQuadrants[0], 8));
        QVERIFY(Near(RgbAt(out, {352, 160 + 70}), kQuadrants[0], 8));
        av_frame_free(&out);

        // Back to the transparent picture at (0, 0): the picture is unchanged.
        av_frame_free(&over);
        over = av_frame_clone(overlay.Frame(0));
        g.Place(0, 0);
        out = Run(g, over, picture, 100);
        QVERIFY(out);
        QVERIFY(Near(RgbAt(out, {352, 192}), kQuadrants[0], 6));
        QVERIFY(Near(RgbAt(out, {1, 1}), kQuadrants[0], 6));
        av_frame_free(&out);
        av_frame_free(&over);
        av_frame_free(&picture);
    }

    void setupFailure_data() {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::newRow("no decoder") << int(AV_CODEC_ID_NONE) << 640 << true << 610 << 0;
        QTest::newRow("no picture size")
            << int(AV_CODEC_ID_H264) << 0 << true << 616 << AVERROR(EINVAL);
        QTest::newRow("no overlay") << int(AV_CODEC_ID_H264) << 640 << false << 617 << 0;
    }
    void setupFailure() {
        QFETCH(int, codec);
        QFETCH(int, width);
        QFETCH(bool, overlay);
        QFETCH(int, code);
        QFETCH(int, value);
        AVFormatContext* fc = avformat_alloc_context();
        AVStream* s = avformat_new_stream(fc, nullptr);
        s->time_base = tb_;
        s->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        s->codecpar->codec_id = AVCodecID(codec);
        s->codecpar->width = width;
        s->codecpar->height = 360;
        s->codecpar->format = AV_PIX_FMT_YUV420P;
        PictureBox pictures;
        Player player(pictures);
        VideoPath path(player);
        int got = -1, gotValue = -1;
        try {
            path.Setup(*s, overlay ? clear_ : nullptr, VideoPath::Settings());
        } catch (const EX& ex) {
            got = ex.code;
            gotValue = ex.value;
        }
        QCOMPARE(got, code);
        QCOMPARE(gotValue, value);
        QVERIFY(!path.Ready());
        avformat_free_context(fc);
    }

    // An overlay picture the buffer source cannot describe.
    void overlayFormatFailure() {
        AVFrame* bad = av_frame_alloc();
        bad->width = 2;
        bad->height = 2;
        bad->format = AV_PIX_FMT_NONE;
        VideoGraph g;
        int code = -1;
        try {
            g.Build(*decoder_, bad, tb_, false, 1, 640, 360);
        } catch (const EX& ex) {
            code = ex.code;
        }
        QCOMPARE(code, 618);
        av_frame_free(&bad);
    }
};

QTEST_GUILESS_MAIN(TestVideoGraph)
#include "tst_video_graph.moc"
