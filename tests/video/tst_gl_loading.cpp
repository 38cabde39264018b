#include "Pictures.h"
#include "app/Start.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"
#include "media/PictureBox.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>

extern "C" {
#include <libavutil/pixfmt.h>
}

using namespace Pictures;

namespace {
// Whether the window system's OpenGL integration or a GL driver is mapped into this
// process (libGL itself is a dependency of Qt's GUI library and is always there).
bool GlLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return true;
    const QByteArray all = maps.readAll();
    return all.contains("xcb-glx-integration") || all.contains("xcb-egl-integration") ||
           all.contains("_dri.so") || all.contains("libEGL");
}
} // namespace

// With the OpenGL surface off at start, windows draw without the window system's OpenGL
// integration; turning the OpenGL surface on later still puts its pictures on the screen.
// A process of its own: whatever loaded OpenGL before would hide the first check.
class TestGlLoading : public QObject {
    Q_OBJECT

    QWidget window_;
    PictureBox box_;

    // What the X server shows of the window, not what the widget would paint.
    QImage OnScreen() {
        return QGuiApplication::primaryScreen()->grabWindow(window_.winId()).toImage();
    }

    bool ShowsQuadrants(const std::function<QColor(int)>& expected) {
        const QImage shot = OnScreen();
        for (int q = 0; q < 4; ++q)
            if (!Near(shot.pixelColor(QuadrantCentre(shot.size(), q)), expected(q), 10))
                return false;
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(!GlLoaded());
        Start::PrepareWindows(false);
        window_.resize(640, 360);
    }

    void softwareSurfaceWithoutOpenGl() {
        auto* surface = new MVideoC(&window_);
        surface->SetGeometry(window_.rect());
        surface->ShowVideo(640, 360);
        surface->Attach(&box_);
        box_.Post(RgbQuadrants({640, 360}, 0));
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        QTRY_VERIFY_WITH_TIMEOUT(ShowsQuadrants([](int q) { return kQuadrants[q]; }), 10000);
        QVERIFY(!GlLoaded());
        delete surface;
    }

    // As the video area does when vgpu is turned on: the next surface is the OpenGL one,
    // in the window that is already on the screen.
    void gpuSurfaceLater() {
        // The last picture must be gone from the screen first, or it would pass for the
        // new surface's.
        window_.update();
        QTRY_VERIFY_WITH_TIMEOUT(!ShowsQuadrants([](int q) { return kQuadrants[q]; }), 10000);
        auto* surface = new MVideoG(&window_);
        surface->SetGeometry(window_.rect());
        surface->ShowVideo(640, 360);
        surface->Attach(&box_);
        box_.Post(Quadrants({640, 360}, AV_PIX_FMT_YUV420P));
        QVERIFY(GlLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(ShowsQuadrants([](int q) { return kQuadrants[q]; }), 10000);
        QVERIFY(window_.isVisible());
        delete surface;
    }
};

QTEST_MAIN(TestGlLoading)
#include "tst_gl_loading.moc"
