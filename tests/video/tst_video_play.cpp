#include "Pictures.h"
#include "Rig.h"
#include "Sound.h"
#include "VHarness.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/PlaySetup.h"
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/Decoder.h"
#include "media/MVideoG.h"
#include "media/ScalerPath.h"
#include "media/Velq.h"
#include "media/VideoGraph.h"
#include "media/VideoOverlay.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

using namespace Pictures;

namespace {
// The counting item: black 320x180 pictures that show their own number (counting from 0)
// as eight white boxes, bit k at x = 40k + 4, y = 74, 32 x 32.
QString CountingFilter() {
    QString f = QStringLiteral("color=c=black:s=320x180:r=25");
    for (int k = 0; k < 8; ++k)
        f += QStringLiteral(",drawbox=x=%1:y=74:w=32:h=32:color=white:t=fill:"
                            "enable='mod(floor(n/%2),2)'")
                 .arg(40 * k + 4)
                 .arg(1 << k);
    return f;
}

// The number a picture of the counting item shows; scaled pictures are read in proportion.
int NumberOf(const AVFrame* f) {
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        const QPoint p((40 * k + 20) * f->width / 320, 90 * f->height / 180);
        if (RgbAt(f, p).green() > 128) n |= 1 << k;
    }
    return n;
}

} // namespace

// Video items played through the real Decoder into real surfaces (Xvfb with Mesa) and a
// PulseAudio null sink.
class TestVideoPlay : public QObject {
    Q_OBJECT

    std::unique_ptr<Config> config_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<Events> events_;
    MediaItem quad_;      // 1280x720, four colour quadrants, 4 s
    MediaItem count_;     // 320x180 counting pictures, 8 s
    MediaItem sound_;     // sound only, 3 s
    MediaItem noisy_;     // 640x360 test pattern under moving noise, 6 s
    MediaItem reordered_; // 320x180 counting pictures, 4 s, with pictures decoded out of order

    // What the test sees of each picture it takes from the picture box.
    struct Painted {
        QSize size;
        int format;
        int number;   // of the counting item
        int64_t pts;  // microseconds
        QColor probe; // at probe_
    };
    QList<Painted> painted_;
    QPoint probe_;
    AVFrame* kept_ = nullptr; // the first frame, kept for a closer look
    quint64 seen_ = 0;        // the last picture taken from the box
    QMetaObject::Connection paint_;

    void TakePaints() {
        PictureBox* box = &decoder_->Pictures();
        paint_ = connect(box, &PictureBox::Posted, this, [this, box] {
            AVFrame* f = box->Take(seen_);
            if (!f) return;
            const bool rgb = f->format == AV_PIX_FMT_RGB32;
            painted_.append({QSize(f->width, f->height), f->format, rgb ? NumberOf(f) : -1, f->pts,
                             rgb && probe_.x() < f->width && probe_.y() < f->height
                                 ? RgbAt(f, probe_)
                                 : QColor()});
            if (!kept_)
                kept_ = f;
            else
                av_frame_free(&f);
        });
    }

    bool PlayUntil(const MediaItem& item, const std::function<bool()>& done, int ms = 60000) {
        decoder_->Play(item, PlaySetup::Read(item));
        return Rig::WaitFor(done, ms);
    }

    void StopPlay() {
        decoder_->Stop(false);
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 30000));
        QTest::qWait(100); // queued paints arrive
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName("Orvantis");
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        quad_ = Rig::Make(1,
                          Rig::Clip(4, "color=c=red:s=1280x720:r=25,"
                                       "drawbox=x=640:y=0:w=640:h=360:color=blue:t=fill,"
                                       "drawbox=x=0:y=360:w=640:h=360:color=0x008000:t=fill,"
                                       "drawbox=x=640:y=360:w=640:h=360:color=white:t=fill"),
                          false);
        count_ = Rig::Make(2, Rig::Clip(8, CountingFilter()), false);
        noisy_ = Rig::Make(4, Rig::Clip(6, "testsrc2=s=640x360:r=25,noise=alls=40:allf=t"), false);
        sound_ = Rig::Make(3,
                           {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000", "-t", "3",
                            "-c:a", "aac"},
                           true);
        // B-pictures: the decoder keeps pictures back to put them in display order.
        QStringList reordered = Rig::Clip(4, CountingFilter());
        reordered[reordered.indexOf("-bf") + 1] = "3";
        reordered_ = Rig::Make(5, reordered, false);
        QVERIFY(quad_.size[0] > 0 && count_.size[0] > 0 && sound_.size[0] > 0 &&
                noisy_.size[0] > 0 && reordered_.size[0] > 0);
    }

    void init() {
        config_->vgpu = false;
        config_->vquality = 1;
        decoder_ = std::make_unique<Decoder>();
        decoder_->SetCourse(Rig::Folder(), QString());
        events_ = std::make_unique<Events>(*decoder_);
        painted_.clear();
        seen_ = 0;
        probe_ = QPoint();
    }

    void cleanup() {
        decoder_->Stop(true);
        QTest::qWait(50);
        events_.reset();
        decoder_.reset();
        av_frame_free(&kept_);
    }

    // Software path: a 1280x720 video for a 1920x1200 view comes as 1920x1080 RGB with its
    // colours; a new view size reaches the scaler while playing.
    void softwareSizeAndColours() {
        TakePaints();
        decoder_->SetViewSize(1920, 1200);
        QVERIFY(PlayUntil(quad_, [&] { return painted_.size() >= 5; }));
        QCOMPARE(events_->started.size(), 1);
        QCOMPARE(painted_[0].size, QSize(1920, 1080));
        QCOMPARE(painted_[0].format, int(AV_PIX_FMT_RGB32));
        QVERIFY(kept_);
        for (int q = 0; q < 4; ++q) {
            const QColor c = RgbAt(kept_, QuadrantCentre({1920, 1080}, q));
            QVERIFY2(Near(c, kQuadrants[q], 10), qPrintable(c.name()));
        }
        decoder_->SetViewSize(960, 600);
        QVERIFY(Rig::WaitFor([&] { return painted_.last().size == QSize(960, 540); }, 20000));
        QVERIFY(events_->errors.isEmpty());
    }

    // vquality picks the scaler: nearest neighbour leaves no blended pixels at the edge
    // between two quadrants, bicubic does.
    void qualityReachesScaler_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("blended");
        QTest::newRow("bicubic") << 1 << true;
        QTest::newRow("neighbor") << 3 << false;
    }
    void qualityReachesScaler() {
        QFETCH(int, quality);
        QFETCH(bool, blended);
        config_->vquality = quality;
        TakePaints();
        decoder_->SetViewSize(1920, 1200);
        QVERIFY(PlayUntil(quad_, [&] { return kept_ != nullptr; }));
        int mixed = 0;
        for (int x = 900; x < 1020; ++x) {
            const QColor c = RgbAt(kept_, {x, 270});
            if (!Near(c, kQuadrants[0], 24) && !Near(c, kQuadrants[1], 24)) ++mixed;
        }
        QCOMPARE(mixed > 0, blended);
    }

    // GPU path: unscaled 4:2:0 pictures; the surface's framebuffer holds the shader's
    // colours for the picture's own Y, U and V.
    void gpuFramebuffer() {
        config_->vgpu = true;
        VHarness window(*decoder_, true);
        window.resize(640, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(PlayUntil(quad_, [&] { return window.Paints() >= 10; }));
        decoder_->SetPlaying(0); // hold still for the look
        QTest::qWait(300);
        auto& surface = static_cast<MVideoG&>(window.Surface());
        const AVFrame* frame = surface.Frame();
        QVERIFY(frame);
        QCOMPARE(QSize(frame->width, frame->height), QSize(1280, 720));
        QCOMPARE(frame->format, int(AV_PIX_FMT_YUV420P));
        const QImage fb = surface.grabFramebuffer();
        QCOMPARE(fb.size(), QSize(640, 360));
        for (int q = 0; q < 4; ++q) {
            const QColor want = TrueColour(YuvAt(frame, QuadrantCentre({1280, 720}, q)));
            const QColor got = fb.pixelColor(QuadrantCentre({640, 360}, q));
            QVERIFY2(Near(got, want, 4), qPrintable(got.name() + " " + want.name()));
            // and that is the item's colour, near enough
            QVERIFY2(Near(got, kQuadrants[q], 40), qPrintable(got.name()));
        }
        if (qEnvironmentVariableIsSet("ORV_SHOTS"))
            window.grab().save(qEnvironmentVariable("ORV_SHOTS") + "/gpu.png");
    }

    // At rate 2 the pictures numbered 1, 2, 4, 6, ... (from 1) reach the graph and 3, 5,
    // 7, ... are dropped.
    void rateTwoThinsEvenly() {
        TakePaints();
        decoder_->SetViewSize(320, 180);
        decoder_->SetRate(2.0);
        // At the end the item rewinds and waits, paused, on its first picture again.
        QVERIFY(PlayUntil(count_, [&] {
            return events_->HasPlaying(-2, false) && painted_.size() > 1 &&
                   painted_.last().number == 0;
        }));
        QList<int> numbers;
        for (const Painted& p : painted_)
            numbers.append(p.number);
        numbers.removeLast();
        QVERIFY(!numbers.isEmpty());
        QCOMPARE(numbers.first(), 0);
        for (int i = 1; i < numbers.size(); ++i) {
            // picture number n + 1 is kept by rate when n + 1 is 1, 2 or even
            QVERIFY2(numbers[i] == 1 || numbers[i] % 2 == 1,
                     qPrintable(QStringLiteral("picture %1 shown").arg(numbers[i] + 1)));
            QVERIFY(numbers[i] > numbers[i - 1]);
        }
        // The queue runs low only at the start: most of the 100 kept pictures show.
        QVERIFY2(numbers.size() >= 50, qPrintable(QString::number(numbers.size())));
    }

    // The item's last pictures are shown before it rewinds, also those the decoder kept
    // back to reorder them: every picture of the last second that the rate keeps (at 1x
    // all, to the last one, numbered 99; at 1.5x two in three, to number 98).
    void lastPicturesShown_data() {
        QTest::addColumn<double>("rate");
        QTest::newRow("1.0x") << 1.0;
        QTest::newRow("1.5x") << 1.5;
    }
    void lastPicturesShown() {
        QFETCH(double, rate);
        TakePaints();
        decoder_->SetViewSize(320, 180);
        decoder_->SetRate(rate);
        QVERIFY(PlayUntil(reordered_, [&] {
            return events_->HasPlaying(-2, false) && painted_.size() > 1 &&
                   painted_.last().number == 0;
        }));
        QList<int> numbers;
        for (const Painted& p : painted_)
            numbers.append(p.number);
        numbers.removeLast(); // the first picture again, paused at the start
        QList<int> lastSecond, want;
        for (int n : numbers)
            if (n >= 75) lastSecond.append(n);
        for (int n = 75; n < 100; ++n)
            if (std::fmod(n + 1, rate) < 1) want.append(n);
        QCOMPARE(lastSecond, want);
    }

    // Pictures go out one by one as their sound is heard, not in bursts that a surface
    // would paint over one another.
    void picturesFollowTheSound() {
        QList<qint64> at; // when each picture was handed out, on the Player's thread
        QElapsedTimer clock;
        clock.start();
        QMutex lock;
        connect(
            &decoder_->Pictures(), &PictureBox::Posted, this,
            [&] {
                QMutexLocker locker(&lock);
                at.append(clock.nsecsElapsed() / 1000);
            },
            Qt::DirectConnection);
        decoder_->SetViewSize(320, 180);
        QVERIFY(PlayUntil(count_, [&] { return events_->HasPlaying(-2, false); }));
        StopPlay();
        QMutexLocker locker(&lock);
        QVERIFY2(at.size() >= 150, qPrintable(QString::number(at.size()))); // 8 s at 25/s
        int bunched = 0;
        for (int i = 2; i < at.size() - 1; ++i) // the first pictures fill the device
            if (at[i] - at[i - 1] < 5000) ++bunched;
        QVERIFY2(bunched * 5 < at.size(), qPrintable(QStringLiteral("%1 of %2 pictures came "
                                                                    "within 5 ms of the last")
                                                         .arg(bunched)
                                                         .arg(at.size())));
    }

    // A seek while paused shows the new picture and nothing is heard; playing on is
    // heard again.
    void seekWhilePaused() {
        TakePaints();
        decoder_->SetViewSize(320, 180);
        QVERIFY(
            PlayUntil(count_, [&] { return !painted_.isEmpty() && painted_.last().number >= 25; }));
        QVERIFY(!decoder_->SetPlaying(0));
        Recording rec;
        QVERIFY(rec.Start("out.monitor", Rig::Folder() + "/paused.raw"));
        // What the device holds plays out: a fifth of a second of quiet follows it.
        const int fifth = Recording::kRate / 5;
        QVERIFY(Rig::WaitFor(
            [&] {
                const QVector<float> s = rec.Written(0);
                return s.size() >= fifth && Measure(s, s.size() - fifth).seconds == 0;
            },
            20000));
        const int quietFrom = rec.Written(0).size();
        const int before = painted_.size();
        decoder_->Seek(5, 0);
        QVERIFY(Rig::WaitFor([&] { return painted_.size() > before; }, 20000));
        // Half a second of the sink recorded after the new picture: still paused.
        const int shownAt = rec.Written(0).size();
        QVERIFY(Rig::WaitFor(
            [&] { return rec.Written(0).size() >= shownAt + Recording::kRate / 2; }, 20000));
        QCOMPARE(painted_.size(), before + 1); // one picture, then still paused
        const int shown = painted_.last().number;
        QVERIFY2(shown >= 100 && shown <= 150, qPrintable(QString::number(shown)));
        const int resumedAt = rec.Written(0).size();
        QCOMPARE(Measure(rec.Written(0), quietFrom, resumedAt).seconds, 0.0);

        // Playing on: a second of pictures and more than half a second of the tone.
        QVERIFY(decoder_->SetPlaying(1));
        QVERIFY(Rig::WaitFor(
            [&] { return painted_.size() > before + 10 && painted_.last().number >= shown + 25; },
            20000));
        QVERIFY(
            Rig::WaitFor([&] { return Measure(rec.Written(0), resumedAt).seconds > 0.5; }, 20000));
        QVERIFY(rec.Stop());
        QVERIFY(qAbs(Measure(rec.Channel(0), resumedAt).frequency - 1000) < 20);
    }

    // A seek while playing shows its first picture without waiting for the sound device
    // to take the old place's sound: with the sink suspended the device takes nothing, and
    // the new picture still comes. Once the sink plays again, so does the item.
    void seekWhileTheDeviceTakesNothing() {
        TakePaints();
        decoder_->SetViewSize(320, 180);
        QVERIFY(
            PlayUntil(count_, [&] { return !painted_.isEmpty() && painted_.last().number >= 25; }));
        QCOMPARE(QProcess::execute("pactl", {"suspend-sink", "out", "1"}), 0);
        // The device holds what it took and the queue fills: the pictures stop.
        int before = -1;
        for (int i = 0; i < 40 && painted_.size() != before; ++i) {
            before = painted_.size();
            QTest::qWait(500);
        }
        QCOMPARE(painted_.size(), before);
        QVERIFY2(painted_.last().number < 100, qPrintable(QString::number(painted_.last().number)));

        decoder_->Seek(5, 0);
        const bool shown = Rig::WaitFor([&] { return painted_.size() > before; }, 20000);
        QCOMPARE(QProcess::execute("pactl", {"suspend-sink", "out", "0"}), 0);
        QVERIFY(shown);
        const int first = painted_[before].number;
        QVERIFY2(first >= 100 && first <= 150, qPrintable(QString::number(first)));

        QVERIFY(Rig::WaitFor([&] { return painted_.last().number >= first + 25; }, 20000));
        for (int i = before + 1; i < painted_.size(); ++i)
            QVERIFY(painted_[i].number > painted_[i - 1].number);
    }

    // A jump just after the start plays on at once, although another program's stream
    // with a two-second buffer made the sink mix that far ahead: the new stream is heard
    // at once, and its pictures follow without a pause.
    void jumpJustAfterTheStartPlaysOn() {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setCodec(QStringLiteral("audio/pcm"));
        QAudioOutput other(QAudioDeviceInfo::defaultOutputDevice(), format);
        other.setBufferSize(2 * format.bytesForDuration(1000000));
        QIODevice* sink = other.start();
        QVERIFY(sink);
        const QByteArray silence(other.bytesFree(), '\0');
        QVERIFY(!silence.isEmpty());
        QCOMPARE(sink->write(silence), qint64(silence.size()));

        TakePaints();
        decoder_->SetViewSize(320, 180);
        QVERIFY(PlayUntil(count_, [&] { return !painted_.isEmpty(); }));
        const int before = painted_.size();
        decoder_->Seek(4, 0);
        QVERIFY(Rig::WaitFor([&] { return painted_.size() > before; }, 20000));
        const int first = painted_[before].number;
        QVERIFY2(first >= 75 && first <= 100, qPrintable(QString::number(first)));
        // Ten pictures take 0.4 s; a stream held back behind the other one's buffer
        // would show nothing for about two seconds.
        const bool moving =
            Rig::WaitFor([&] { return painted_.last().number >= first + 10; }, 1500);
        other.stop();
        QVERIFY2(
            moving,
            qPrintable(
                QStringLiteral("at %1 of %2 after 1.5 s").arg(painted_.last().number).arg(first)));
        for (int i = before + 1; i < painted_.size(); ++i)
            QVERIFY(painted_[i].number > painted_[i - 1].number);
    }

    // After a video item, a sound-only item hides the surface.
    void soundOnlyHidesSurface() {
        VHarness window(*decoder_, false);
        window.resize(640, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* surface = window.Surface().Widget();
        QVERIFY(!surface->isVisible());
        QVERIFY(PlayUntil(quad_, [&] { return window.Paints() >= 3; }));
        QVERIFY(surface->isVisible());
        QCOMPARE(window.Surface().VideoSize(), QSize(1280, 720)); // from Started
        QCOMPARE(surface->geometry(), QRect(0, 0, 640, 360));
        if (qEnvironmentVariableIsSet("ORV_SHOTS"))
            window.grab().save(qEnvironmentVariable("ORV_SHOTS") + "/software.png");
        StopPlay();
        QVERIFY(PlayUntil(sound_, [&] { return events_->started.size() == 2; }));
        QTest::qWait(100);
        QVERIFY(!surface->isVisible());
    }

    // What the graph that lays the overlay over every picture makes of the item (read
    // here by the engine's own reader, decoded here): a digest of each picture's bytes, by
    // its timestamp.
    static QHash<qint64, QByteArray> Reference(const MediaItem& item, const VideoOverlay& overlay,
                                               bool gpu, QSize view) {
        QHash<qint64, QByteArray> pictures;
        QFile file(Rig::PathOf(item));
        if (!file.open(QIODevice::ReadOnly)) return pictures;
        CompleteFile state(file);
        ByteSource source(file, state, state, Rig::kHeader, file.size() - Rig::kHeader,
                          qint64(2) << 20);
        Velq reader(source);
        if (reader.Open() != 0) return pictures;
        AVFormatContext* fc = reader.Format();
        const int v = Velq::kVideoStream;
        const AVRational tb = fc->streams[v]->time_base;
        const AVCodec* codec = avcodec_find_decoder(fc->streams[v]->codecpar->codec_id);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(c, fc->streams[v]->codecpar);
        c->thread_count = 1;
        avcodec_open2(c, codec, nullptr);
        ScalerPath::Choose(); // the scaler code path the engine runs on
        VideoGraph graph;
        graph.Build(*c, overlay.First(), tb, gpu, 1, view.width(), view.height());
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* over = av_frame_alloc();
        int lastSecond = -1;
        while (reader.ReadPacket(packet) >= 0) {
            if (packet->stream_index == v && avcodec_send_packet(c, packet) >= 0) {
                while (avcodec_receive_frame(c, frame) >= 0) {
                    const int64_t ts = frame->best_effort_timestamp;
                    const int second = int(tb.num * ts / tb.den);
                    if (second != lastSecond) {
                        lastSecond = second;
                        const VideoOverlay::Place place = overlay.At(second);
                        av_frame_unref(over);
                        av_frame_ref(over, overlay.Frame(place.frame));
                        graph.Place(place.x, place.y);
                    }
                    over->pts = ts;
                    graph.PushOverlay(over);
                    graph.PushVideo(frame);
                    AVFrame* out = av_frame_alloc();
                    while (graph.Pull(out)) {
                        pictures.insert(out->pts, QCryptographicHash::hash(
                                                      Bytes(out), QCryptographicHash::Sha1));
                        av_frame_unref(out);
                    }
                    av_frame_free(&out);
                }
            }
            av_packet_unref(packet);
        }
        av_frame_free(&over);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&c);
        return pictures;
    }

    // The engine leaves the overlay out while its picture is transparent; its pictures
    // must stay byte for byte those of the graph that lays the overlay over every picture,
    // before, during and after a second with a visible overlay, on both paths.
    void overlayLeftOutSamePictures_data() {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("software") << false;
        QTest::newRow("gpu") << true;
    }
    void overlayLeftOutSamePictures() {
        QFETCH(bool, gpu);
        config_->vgpu = gpu;
        AVFrame* magenta = Solid({32, 32}, QColor(255, 0, 255));
        const auto clear = VideoOverlay::Transparent();
        const QVector<const AVFrame*> frames{clear->First(), magenta};
        const QVector<VideoOverlay::Place> placement{{0, 0, 0}, {0, 0, 0}, {1, 160, 16}};
        QVERIFY(decoder_->SetOverlay(frames, placement));
        const VideoOverlay overlay(frames, placement);
        av_frame_free(&magenta);
        const QSize view(480, 270);
        decoder_->SetViewSize(view.width(), view.height());
        const QHash<qint64, QByteArray> reference = Reference(noisy_, overlay, gpu, view);
        QVERIFY(reference.size() >= 140);

        PictureBox* box = &decoder_->Pictures();
        int compared[3] = {0, 0, 0}; // before, during and after the visible second
        QStringList differ;
        paint_ = connect(box, &PictureBox::Posted, this, [&] {
            AVFrame* f = box->Take(seen_);
            if (!f) return;
            const QByteArray digest = QCryptographicHash::hash(Bytes(f), QCryptographicHash::Sha1);
            const int second = int(f->pts / 1000000);
            if (reference.value(f->pts) != digest)
                differ << QString::number(f->pts);
            else
                ++compared[second < 2 ? 0 : second == 2 ? 1 : 2];
            av_frame_free(&f);
        });
        QVERIFY(PlayUntil(noisy_, [&] { return events_->HasPlaying(5, false); }));
        StopPlay();
        disconnect(paint_);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(' ')));
        for (int phase = 0; phase < 3; ++phase)
            QVERIFY2(compared[phase] >= 10, qPrintable(QString::number(compared[phase])));
        QVERIFY(events_->errors.isEmpty());
    }

    // A coloured overlay placed for second 2 shows there in that second only.
    void overlayForOneSecond() {
        AVFrame* magenta = Solid({32, 32}, QColor(255, 0, 255));
        const auto clear = VideoOverlay::Transparent();
        QVERIFY(
            decoder_->SetOverlay({clear->First(), magenta}, {{0, 0, 0}, {0, 0, 0}, {1, 160, 16}}));
        av_frame_free(&magenta);
        TakePaints();
        probe_ = QPoint(176, 32);
        decoder_->SetViewSize(320, 180);
        QVERIFY(PlayUntil(count_, [&] { return events_->HasPlaying(4, false); }));
        int inSecond = 0;
        for (const Painted& p : painted_) {
            const int second = int(p.pts / 1000000);
            const bool magentaShown = Near(p.probe, QColor(255, 0, 255), 40);
            QVERIFY2(magentaShown == (second == 2),
                     qPrintable(QStringLiteral("second %1: %2").arg(second).arg(p.probe.name())));
            if (second == 2) ++inSecond;
        }
        QVERIFY(inSecond >= 10);
    }
};

QTEST_MAIN(TestVideoPlay)
#include "tst_video_play.moc"
