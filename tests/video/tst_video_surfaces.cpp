/*
 * Draws known pictures into two kinds of video surface inside one real window, then compares the
 * pixels read back with the colours that went in. The window is made before the first test and
 * outlives them all, while each test parents a fresh surface to it and destroys that surface on
 * leaving. A typical test shows the surface, sets a frame, grabs an image and checks it either
 * pixel by pixel or at the centre of each quadrant. MVideoC is checked with packed RGB and a
 * converted YUV picture, MVideoG with frames that it holds as YUV 4:2:0.
 */
#include "Pictures.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

using namespace Pictures;

// Both surfaces in a real window under Xvfb with Mesa: what they draw, read back.
class TestVideoSurfaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;

    // A shown surface of the given size at (0, 0) of the window.
    template <typename T> std::unique_ptr<T> Surface(QSize size) {
        // The window is the Qt parent, but the unique_ptr deletes the surface first, which takes
        // it out of the window's children, so it is not deleted twice.
        auto s = std::make_unique<T>(window_.get());
        s->SetGeometry(QRect(QPoint(0, 0), size));
        // Must come before SetFrame: starting a video drops the frame held, as softwareShowVideo
        // checks.
        s->ShowVideo(size.width(), size.height());
        return s;
    }

    static QImage Grab(MVideoC& s) {
        // Lets pending show, resize and paint events run before the picture is taken.
        QApplication::processEvents();
        return s.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage Grab(MVideoG& s) {
        return s.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // Numbers the quadrants 0 and 1 above, 2 and 3 below. With an odd size the right and lower
    // ones are a pixel larger: at 37x21, (17, 10) is in quadrant 2 and (18, 9) in quadrant 1.
    static int QuadrantOf(QSize size, int x, int y) {
        return (x >= size.width() / 2 ? 1 : 0) + (y >= size.height() / 2 ? 2 : 0);
    }

private Q_SLOTS:
    void initTestCase() {
        window_ = std::make_unique<QWidget>();
        // Room for the largest surface, 1280x720 in gpu.
        window_->resize(1300, 760);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanupTestCase() { window_.reset(); }

    // Frames come at the surface's size in device pixels: every pixel lands where it
    // belongs, whatever the line size.
    void software_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pad");
        QTest::newRow("tight") << QSize(64, 48) << 0;
        QTest::newRow("padded lines") << QSize(64, 48) << 36;
        QTest::newRow("odd size, padded") << QSize(37, 21) << 20;
    }
    void software() {
        QFETCH(QSize, size);
        QFETCH(int, pad);
        auto s = Surface<MVideoC>(size);
        s->SetFrame(RgbQuadrants(size, pad));
        // The held frame keeps its padding, 64 * 4 + 36 = 292 bytes a line in the second row, so
        // the pixel check below does cover lines longer than the picture.
        QCOMPARE(s->Frame()->linesize[0], size.width() * 4 + pad);
        const QImage img = Grab(*s);
        // The grab is in device pixels, so this holds at a device pixel ratio of 1.
        QCOMPARE(img.size(), size);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (img.pixel(x, y) != kQuadrants[QuadrantOf(size, x, y)].rgb()) ++wrong;
        QCOMPARE(wrong, 0);
    }

    // A YUV picture (made for the other surface) is converted, not read as RGB.
    void softwareConverts() {
        const QSize size(64, 48);
        auto s = Surface<MVideoC>(size);
        s->SetFrame(Quadrants(size, AV_PIX_FMT_YUV420P, 8));
        const QImage img = Grab(*s);
        for (int q = 0; q < 4; ++q) {
            // Centres lie away from the quadrants' borders, where pixels sharing chroma may mix
            // two colours.
            const QColor c = img.pixelColor(QuadrantCentre(size, q));
            QVERIFY2(Near(c, kQuadrants[q], 6), qPrintable(c.name()));
        }
    }

    void softwareShowVideo() {
        const QSize size(64, 48);
        auto s = Surface<MVideoC>(size);
        s->SetFrame(RgbQuadrants(size, 0));
        s->ShowVideo(0, 0);
        QVERIFY(!s->isVisible());
        QVERIFY(s->Frame()); // kept until a new video starts
        s->ShowVideo(640, 360);
        QVERIFY(s->isVisible());
        QVERIFY(!s->Frame());
        QCOMPARE(s->VideoSize(), QSize(640, 360));
        // Without a frame the surface is black, not the last picture of the video before.
        QCOMPARE(Grab(*s).pixel(10, 10), qRgb(0, 0, 0));
    }

    // The test picture's own colours at the quadrants' centres, for the layouts the GPU
    // path meets.
    void gpu_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("pad");
        QTest::newRow("720p") << QSize(1280, 720) << int(AV_PIX_FMT_YUV420P) << 0;
        QTest::newRow("padded lines") << QSize(320, 180) << int(AV_PIX_FMT_YUV420P) << 40;
        QTest::newRow("odd size") << QSize(33, 17) << int(AV_PIX_FMT_YUV420P) << 3;
        QTest::newRow("4:4:4 converted") << QSize(320, 180) << int(AV_PIX_FMT_YUV444P) << 0;
        QTest::newRow("rgb converted") << QSize(320, 180) << int(AV_PIX_FMT_RGB32) << 12;
    }
    void gpu() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(int, pad);
        auto s = Surface<MVideoG>(size);
        s->SetFrame(format == AV_PIX_FMT_RGB32 ? RgbQuadrants(size, pad)
                                               : Quadrants(size, format, pad));
        // Whatever layout came in, the surface holds 4:2:0, so the 4:4:4 and RGB rows also test
        // the conversion.
        QCOMPARE(s->Frame()->format, int(AV_PIX_FMT_YUV420P));
        const QImage img = Grab(*s);
        QCOMPARE(img.size(), size);
        // 8-bit YUV rounds each colour a little; a conversion through 4:4:4 or RGB twice.
        const int tolerance = format == AV_PIX_FMT_YUV420P ? 6 : 8;
        for (int q = 0; q < 4; ++q) {
            const QColor got = img.pixelColor(QuadrantCentre(size, q));
            QVERIFY2(Near(got, kQuadrants[q], tolerance),
                     qPrintable(QStringLiteral("quadrant %1: %2, drawn %3")
                                    .arg(q)
                                    .arg(kQuadrants[q].name(), got.name())));
        }
    }

    // With an odd size the last chroma column and row are drawn, not lost.
    void gpuOddChroma() {
        const QSize size(33, 17);
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_YUV420P;
        f->width = size.width();
        f->height = size.height();
        // Needs the format and size set above. The line size may exceed the width, so the writes
        // below step by linesize.
        QVERIFY(av_frame_get_buffer(f, 0) >= 0);
        memset(f->data[0], 120, size_t(f->linesize[0]) * 17);
        // Chroma planes are halved rounding up: 33x17 gives 17x9. Column 16 then serves luma
        // column 32 alone, and row 8 luma row 16 alone; only these get the edge colour.
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 17; ++x)
                    f->data[p][y * f->linesize[p] + x] =
                        x == 16 || y == 8 ? (p == 1 ? 200 : 60) : 128;
        auto s = Surface<MVideoG>(size);
        s->SetFrame(f);
        const QImage img = Grab(*s);
        const QColor plain = TrueColour({120, 128, 128});
        const QColor edge = TrueColour({120, 200, 60});
        QVERIFY(Near(img.pixelColor(0, 0), plain, 4));
        QVERIFY(Near(img.pixelColor(16, 8), plain, 4));
        QVERIFY2(Near(img.pixelColor(32, 0), edge, 4), qPrintable(img.pixelColor(32, 0).name()));
        QVERIFY2(Near(img.pixelColor(0, 16), edge, 4), qPrintable(img.pixelColor(0, 16).name()));
    }

    void gpuShowVideo() {
        const QSize size(64, 48);
        auto s = Surface<MVideoG>(size);
        s->SetFrame(Quadrants(size, AV_PIX_FMT_YUV420P));
        // Proves a picture was there, so that black at the end means it was dropped.
        QVERIFY(Grab(*s).pixel(5, 5) != qRgb(0, 0, 0));
        s->ShowVideo(0, 0);
        QVERIFY(!s->isVisible());
        s->ShowVideo(64, 48);
        QVERIFY(s->isVisible());
        QVERIFY(!s->Frame());
        QCOMPARE(Grab(*s).pixel(5, 5), qRgb(0, 0, 0));
    }

    // The surfaces lie below what the video area puts over them.
    void createdBelowSiblings() {
        QWidget over(window_.get());
        auto c = std::make_unique<MVideoC>(window_.get());
        const QObjectList& kids = window_->children();
        // Qt keeps child widgets in stacking order, lowest first, and appends new ones. The
        // surface is made after its sibling, so a smaller index means it was moved below.
        QVERIFY(kids.indexOf(c.get()) < kids.indexOf(&over));
    }
};

QTEST_MAIN(TestVideoSurfaces)
#include "tst_video_surfaces.moc"
