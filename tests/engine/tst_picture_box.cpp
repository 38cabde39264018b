// The picture box between the engine and the views: each picture is freed exactly once
// however many views look at it, and views see only the newest picture.
#include "media/MVideoC.h"
#include "media/PictureBox.h"

#include <QApplication>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
}

namespace {
std::atomic<int> released{0};

void Release(void*, uint8_t* data) {
    av_free(data);
    ++released;
}

// A 16 x 16 RGB picture numbered n whose buffer counts its own release.
AVFrame* Picture(int n) {
    AVFrame* f = av_frame_alloc();
    const int size = 64 * 16;
    auto* data = static_cast<uint8_t*>(av_malloc(size));
    std::memset(data, n & 0xff, size);
    f->buf[0] = av_buffer_create(data, size, Release, nullptr, 0);
    f->data[0] = data;
    f->linesize[0] = 64;
    f->width = 16;
    f->height = 16;
    f->format = AV_PIX_FMT_RGB32;
    f->pts = n;
    return f;
}

int64_t Shown(const MVideo& view) {
    return view.Frame() ? view.Frame()->pts : -1;
}
} // namespace

class TestPictureBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { released = 0; }

    // Pictures posted from another thread, as the Player posts them, with no, one or two
    // views attached, or with the one view rebuilt half-way (vgpu switched).
    void eachFreedOnce_data() {
        QTest::addColumn<int>("views");
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("no view") << 0 << false;
        QTest::newRow("one view") << 1 << false;
        QTest::newRow("two views") << 2 << false;
        QTest::newRow("view rebuilt") << 1 << true;
    }
    void eachFreedOnce() {
        QFETCH(int, views);
        QFETCH(bool, rebuild);
        constexpr int kPictures = 200;
        {
            PictureBox box;
            std::vector<std::unique_ptr<MVideoC>> shown;
            for (int i = 0; i < views; ++i) {
                shown.push_back(std::make_unique<MVideoC>());
                shown.back()->ShowVideo(16, 16);
                shown.back()->Attach(&box);
            }
            std::atomic<int> posted{0};
            std::unique_ptr<QThread> player(QThread::create([&] {
                for (int n = 0; n < kPictures; ++n) {
                    box.Post(Picture(n));
                    ++posted;
                    if (n % 20 == 0) QThread::msleep(2);
                }
            }));
            player->start();
            bool rebuilt = false;
            while (!player->isFinished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (rebuild && !rebuilt && posted > kPictures / 2) {
                    shown[0] = std::make_unique<MVideoC>();
                    shown[0]->ShowVideo(16, 16);
                    shown[0]->Attach(&box);
                    // The new surface shows the current picture at once.
                    QVERIFY(shown[0]->Frame() != nullptr);
                    rebuilt = true;
                }
            }
            QVERIFY(player->wait(10000));
            QTRY_VERIFY_WITH_TIMEOUT(views == 0 || Shown(*shown.back()) == kPictures - 1, 10000);
            for (const auto& view : shown)
                QCOMPARE(Shown(*view), int64_t(kPictures - 1));
            QCOMPARE(box.Count(), quint64(kPictures));
            // Every picture but the ones still held has gone.
            QCOMPARE(released.load(), kPictures - 1);
        }
        QCOMPARE(released.load(), kPictures);
    }

    // A view takes each picture once, only ever a newer one, and nothing after a clear.
    void newestOnly() {
        PictureBox box;
        quint64 seen = 0;
        QVERIFY(box.Take(seen) == nullptr);
        box.Post(Picture(1));
        box.Post(Picture(2));
        AVFrame* f = box.Take(seen);
        QVERIFY(f);
        QCOMPARE(f->pts, int64_t(2));
        av_frame_free(&f);
        QVERIFY(box.Take(seen) == nullptr);
        QCOMPARE(released.load(), 1);
        box.Clear();
        QCOMPARE(released.load(), 2);
        quint64 fresh = 0;
        QVERIFY(box.Take(fresh) == nullptr); // a view attached now sees nothing old
        box.Post(Picture(3));
        f = box.Take(seen);
        QVERIFY(f);
        QCOMPARE(f->pts, int64_t(3));
        av_frame_free(&f);
    }
};

int main(int argc, char** argv) {
    // Widgets without a window system: the surfaces only hold and paint pictures here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestPictureBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picture_box.moc"
