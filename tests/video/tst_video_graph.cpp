#include "Pictures.h"
#include "media/EX.h"
#include "media/PictureBox.h"
#include "media/Player.h"
#include "media/ScalerPath.h"
#include "media/VideoGraph.h"
#include "media/VideoOverlay.h"
#include "media/VideoPath.h"

#include <QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

    // 1280x720 into a 1920x1200 view: RGB at 1920x1080 with the colours kept.
    void software() {
        VideoGraph g;
        AVFrame* overlay = ClearOverlay();
        g.Build(*decoder_, *overlay, tb_, false, 2, 1920, 1200);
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
        AVCodecContext* hd = avcodec_alloc_context3(nullptr);
        hd->width = 1920;
        hd->height = 1080;
        hd->pix_fmt = AV_PIX_FMT_YUV420P;
        hd->sample_aspect_ratio = AVRational{1, 1};
        // Texture everywhere, so that every filter tap matters.
        AVFrame* picture = Quadrants({1920, 1080}, AV_PIX_FMT_YUV420P);
        quint32 seed = 12345;
        for (int plane = 0; plane < 3; ++plane) {
            const int h = plane == 0 ? 1080 : 540, w = plane == 0 ? 1920 : 960;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    picture->data[plane][y * picture->linesize[plane] + x] = uint8_t(seed >> 24);
                }
        }
        QVector<QByteArray> rgb;
        for (bool avoid : {false, true}) {
            ScalerPath::Force(avoid);
            VideoGraph g;
            AVFrame* overlay = ClearOverlay();
            g.Build(*hd, *overlay, tb_, false, 1, 1280, 720);
            AVFrame* out = Run(g, overlay, picture, 0);
            QVERIFY(out);
            QCOMPARE(QSize(out->width, out->height), QSize(1280, 720));
            QByteArray bytes;
            for (int y = 0; y < out->height; ++y)
                bytes.append(reinterpret_cast<const char*>(out->data[0] + y * out->linesize[0]),
                             out->width * 4);
            rgb.append(bytes);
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

    // The GPU path keeps the picture's size and planar YUV form.
    void gpu() {
        VideoGraph g;
        AVFrame* overlay = ClearOverlay();
        g.Build(*decoder_, *overlay, tb_, true, 1, 1920, 1200);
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
        g.Build(*decoder_, *overlay.First(), tb_, false, 1, 1280, 720);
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
            g.Build(*decoder_, *bad, tb_, false, 1, 640, 360);
        } catch (const EX& ex) {
            code = ex.code;
        }
        QCOMPARE(code, 618);
        av_frame_free(&bad);
    }
};

QTEST_GUILESS_MAIN(TestVideoGraph)
#include "tst_video_graph.moc"
