// The whole program under a real X server and a PulseAudio null sink: it plays a generated
// item from the debug entry, the learner pauses and resumes it with Space (the recording of
// the sink shows the sound stop and come back), changes rate and volume with keys, and
// closes the window with its Exit button; the next start finds the rate and volume stored.
#include "BuildProfile.h"
#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) p.kill(), p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// RMS of the last 100 ms that reached the recording file.
double RecentLevel(const QString& file) {
    QFile f(file);
    const qint64 bytes = Recording::kRate / 10 * 4;
    if (!f.open(QIODevice::ReadOnly) || f.size() < bytes) return 0;
    f.seek((f.size() - bytes) / 4 * 4);
    const QByteArray raw = f.read(bytes);
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    double sum = 0;
    const int n = raw.size() / 2;
    for (int i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0;
}

QString Stored(const QString& key) {
    return Run(
        QStringLiteral("sqlite3"),
        {Database::FilePath(), QStringLiteral("SELECT val FROM configs WHERE key='%1'").arg(key)});
}

constexpr double kSound = 0.02; // the clip's sine is far louder
constexpr double kSilence = 0.001;
} // namespace

class ProgramPlayTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void spacePausesAndClosingStores() {
        // A learner who has chosen English and seen the rate warning before (the program's
        // own name gives the database's folder).
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        {
            Config config;
            config.SetLanguage(QStringLiteral("English"));
            config.Save(QStringLiteral("pratea"), 1);
            config.Save(QStringLiteral("pcont"), 0);
        }
        QSqlDatabase::database().close();

        const MediaItem item =
            Rig::Make(31, {"-f",       "lavfi",   "-i",   "testsrc=size=320x180:rate=25",
                           "-f",       "lavfi",   "-i",   "sine=frequency=1000:sample_rate=48000",
                           "-t",       "60",      "-c:v", "libx264",
                           "-bf",      "0",       "-g",   "25",
                           "-pix_fmt", "yuv420p", "-c:a", "aac",
                           "-shortest"},
                      false);
        QVERIFY(item.size[0] > 0);

        const QString sink = qEnvironmentVariable("ORV_TEST_TMP") + QStringLiteral("/sink.raw");
        Recording recording;
        QVERIFY(recording.Start(QStringLiteral("out.monitor"), sink));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANTIS_PLAY_FILE"), Rig::PathOf(item));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(ORVANTIS_BIN), QStringList());
        QVERIFY(program.waitForStarted());
        QString window;
        QVERIFY(Rig::WaitFor(
            [&] {
                window = Run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(program.processId())})
                             .section(QLatin1Char('\n'), 0, 0);
                return !window.isEmpty();
            },
            60000));
        auto keys = [&](const QStringList& names) {
            Run(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            Run(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                            QStringLiteral("100")} +
                    names);
        };

        // Sound, then silence after Space, then sound again after the second Space.
        const bool sounds = Rig::WaitFor([&] { return RecentLevel(sink) > kSound; }, 60000);
        QVERIFY2(sounds, qPrintable(QString::number(RecentLevel(sink))));
        QTest::qWait(1000);
        keys({QStringLiteral("space")});
        QVERIFY2(Rig::WaitFor([&] { return RecentLevel(sink) < kSilence; }, 20000), "paused");
        QTest::qWait(1500);
        QVERIFY2(RecentLevel(sink) < kSilence, "stays paused");
        keys({QStringLiteral("space")});
        QVERIFY2(Rig::WaitFor([&] { return RecentLevel(sink) > kSound; }, 20000), "resumed");
        QTest::qWait(500);
        QVERIFY(recording.Stop());
        const QVector<float> left = recording.Channel(0);
        // Over the whole recording: a stretch of sound, a silent gap of at least 1.5 s, sound.
        int longestGap = 0, gap = 0, soundBefore = 0;
        bool seenSound = false;
        for (int b = 0; b + Recording::kBlock <= left.size(); b += Recording::kBlock) {
            const SoundStats block = Measure(left, b, b + Recording::kBlock, kSound / 2);
            if (block.seconds > 0) {
                if (seenSound) longestGap = qMax(longestGap, gap);
                seenSound = true;
                gap = 0;
                ++soundBefore;
            } else if (seenSound) {
                ++gap;
            }
        }
        QVERIFY2(longestGap * 10 >= 1500, qPrintable(QString::number(longestGap * 10)));
        // The stored volume 50 equals the control's first value, so setting the control
        // emits nothing: the engine still plays at half the clip's level (RMS 0.088).
        const SoundStats sound = Measure(left, 0, -1, kSound / 2);
        QVERIFY2(sound.rms > 0.035 && sound.rms < 0.055, qPrintable(QString::number(sound.rms)));

        // Two steps faster and three louder, then the Exit button in the narrow layout,
        // where the video area spans the window and the button sits at its top right.
        keys({QStringLiteral("bracketright"), QStringLiteral("bracketright"), QStringLiteral("Up"),
              QStringLiteral("Up"), QStringLiteral("Up")});
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"),
                                        window, QStringLiteral("600"), QStringLiteral("500")});
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                        window, QStringLiteral("100"), QStringLiteral("100")});
        // Inside the video area the bars show on movement; the Exit button's centre is 28
        // pixels in from the area's top right, and the area starts 1 pixel into the window.
        const int exitX = 100 + 1 + 598 - 28;
        const int exitY = 100 + 1 + 28;
        // What the screen shows around the button, as the X server has it now.
        const auto around = [&] {
            QProcess grab;
            grab.start(QStringLiteral("import"),
                       {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                        QStringLiteral("40x40+%1+%2").arg(exitX - 20).arg(exitY - 20),
                        QStringLiteral("rgb:-")});
            return grab.waitForFinished(30000) ? grab.readAllStandardOutput() : QByteArray();
        };
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(exitX), QString::number(exitY)});
        // Without the bars that corner is the dark band above the picture. The button is
        // there, laid out for the new size, once the corner is lit and holds still.
        const auto dark = [](const QByteArray& rgb) {
            return std::all_of(rgb.begin(), rgb.end(), [](char c) { return uchar(c) < 40; });
        };
        QByteArray before = around();
        QVERIFY2(Rig::WaitFor(
                     [&] {
                         const QByteArray now = around();
                         const bool settled = !now.isEmpty() && now == before && !dark(now);
                         before = now;
                         return settled;
                     },
                     30000),
                 "the bars show under the pointer");
        Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY2(program.waitForFinished(60000), "the Exit button ends the program");
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(Stored(QStringLiteral("prate")), QStringLiteral("7"));
        QCOMPARE(Stored(QStringLiteral("pgain")), QStringLiteral("53"));
    }
};

QTEST_MAIN(ProgramPlayTest)
#include "tst_program_play.moc"
