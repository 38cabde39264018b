// The engine follows the settings screen: a box ticked on the screen changes what the next
// play sounds like in a PulseAudio null sink, and which surface the next course paints on.
#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/PlaySetup.h"
#include "media/Decoder.h"
#include "media/FileFetcher.h"
#include "media/MVideo.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"
#include "player_ui/ShownItem.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "settings/SSettings.h"
#include "tests/window/SessionRig.h"
#include "window/Win.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// The format the sink was given, as "s16le 1ch 48000Hz".
QString SinkStreamFormat() {
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    p.waitForFinished(10000);
    const auto m = QRegularExpression(QStringLiteral("(\\w+ \\d+ch \\d+Hz)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

class SettingsEngineTest final : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Config> config_;
    MediaItem sides_; // 3 s: 440 Hz on the left, 1 kHz on the right
    MediaItem video_; // 6 s of pictures with a tone

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        config_->pratea = true;
        sides_ = Rig::Make(31,
                           {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
                            "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=3",
                            "-filter_complex", "[0:a][1:a]amerge=inputs=2", "-c:a", "aac", "-b:a",
                            "128k"},
                           true);
        video_ =
            Rig::Make(32,
                      {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-f", "lavfi", "-i",
                       "sine=frequency=1000:sample_rate=48000", "-t", "6", "-c:v", "libx264", "-bf",
                       "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
                      false);
        QVERIFY(sides_.size[0] > 0 && video_.size[0] > 0);
    }

    // "Mono Audio" on the screen: the next play opens the device with one channel, and
    // both sides of the speakers carry the same mix.
    void monoFromTheScreen_data() {
        QTest::addColumn<bool>("mono");
        QTest::newRow("mono") << true;
        QTest::newRow("stereo") << false;
    }
    void monoFromTheScreen() {
        QFETCH(bool, mono);
        config_->amono = mono ? 0 : 1; // the box starts the other way round
        SSettings screen;
        auto* box = qobject_cast<QCheckBox*>(screen.Control(QStringLiteral("amono")));
        box->click();
        QCOMPARE(config_->amono, mono ? 1 : 0);

        Decoder decoder(std::make_unique<FileFetcher>());
        decoder.SetCourse(Rig::Folder(), QString());
        Events events(decoder);
        Recording rec;
        QVERIFY(rec.Start(QStringLiteral("out.monitor"), Rig::Folder() + "/rec.raw"));
        decoder.Play(sides_, PlaySetup::Read(sides_));
        QVERIFY(Rig::WaitFor([&] { return events.HasPlaying(1, false); }, 20000));
        QCOMPARE(SinkStreamFormat(),
                 mono ? QString("s16le 1ch 48000Hz") : QString("s16le 2ch 48000Hz"));
        QVERIFY(Rig::WaitFor([&] { return events.HasPlaying(-2, false); }, 60000));
        QTest::qWait(1000); // the device buffer plays out before the recorder stops
        QVERIFY(rec.Stop());
        const QVector<float> left = rec.Channel(0), right = rec.Channel(1);
        double sum = 0, diff = 0;
        for (int i = 0; i < left.size(); ++i) {
            sum += left[i] * left[i];
            diff += (left[i] - right[i]) * (left[i] - right[i]);
        }
        QVERIFY(sum > 0);
        const double apart = std::sqrt(diff / sum); // 0: the same on both sides
        if (mono)
            QVERIFY2(apart < 0.05, qPrintable(QString::number(apart)));
        else
            QVERIFY2(apart > 0.5, qPrintable(QString::number(apart)));
    }

    // "Render Video Using GPU" on the screen: nothing changes under the playing course;
    // the next course paints on the other surface.
    void gpuFromTheScreen() {
        config_->vgpu = false;
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        SSettings screen;
        auto* box = qobject_cast<QCheckBox*>(screen.Control(QStringLiteral("vgpu")));
        ShownItem shown;
        shown.id = video_.id;
        shown.name = QStringLiteral("Lesson");
        shown.duration = 6;
        for (const bool gpu : {true, false}) {
            root.Course().SetLooseFolder(Rig::Folder());
            MVideo* before = win.Main()->Surface();
            QVERIFY(before);
            box->click();
            QCOMPARE(config_->vgpu, gpu);
            QCOMPARE(win.Main()->Surface(), before);
            root.Course().Stop(PlaySession::Why::Stop);
            root.Course().SetLooseFolder(Rig::Folder());
            MVideo* after = win.Main()->Surface();
            QCOMPARE(dynamic_cast<MVideoG*>(after) != nullptr, gpu);
            QCOMPARE(dynamic_cast<MVideoC*>(after) != nullptr, !gpu);
            bool started = false;
            const QMetaObject::Connection watch =
                connect((&root.Engine()), &Decoder::Started, &win,
                        [&](const QByteArray& id) { started = id == video_.id; });
            root.Course().PlayLoose(video_, shown);
            QVERIFY(Rig::WaitFor([&] { return started && win.Main()->MediaActive(); }, 30000));
            QVERIFY(Rig::WaitFor([&] { return after->Frame() != nullptr; }, 20000));
            QVERIFY(after->Widget()->isVisible());
            disconnect(watch);
            root.Course().Stop(PlaySession::Why::Stop);
        }
        root.Course().Stop(PlaySession::Why::Close);
    }
};

QTEST_MAIN(SettingsEngineTest)
#include "tst_settings_engine.moc"
