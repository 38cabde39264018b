// The demo course from package to progress, as a learner meets it: the package is built
// and imported with the real tools into the test's own data folder, the real window opens
// the course from its card, a lesson plays into a PulseAudio null sink, the learner pauses
// and goes back; the position and the watched stretch are kept, and after a restart the
// lesson resumes there.
#include "BuildProfile.h"
#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "player_ui/BButton.h"
#include "window/WSide.h"
#include "window/WatchedSpans.h"
#include "window/Win.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kLid = QByteArray::fromHex("de00000000000000000000e1");
const QByteArray kCid = QByteArray::fromHex("de00000000000000000000c1");
const QByteArray kLesson = QByteArray::fromHex("de0000000000000000000004");

bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return ok;
}
} // namespace

class DemoCourseTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QString package;
        QVERIFY(Run(QStringLiteral("bash"),
                    {QStringLiteral(DEMO_SCRIPT), QStringLiteral(BUILD_DIR)}, &package));
        package = package.section(QLatin1Char('\n'), -1);
        QVERIFY2(QFile::exists(package + QStringLiteral("/course.json")), qPrintable(package));
        QVERIFY(Run(QStringLiteral(VELQ_TOOL),
                    {QStringLiteral("course"), QStringLiteral("import"), package}));
        QVERIFY(Database::Open());
    }

    void playPauseBackAndResume() {
        int stopped = 0;
        {
            config_ = std::make_unique<Config>();
            Win win;
            QVERIFY(OpenLesson(win));
            Recording sink;
            QVERIFY(sink.Start(QStringLiteral("out.monitor"),
                               qEnvironmentVariable("ORV_TEST_TMP") + QStringLiteral("/demo.raw")));
            QTRY_VERIFY_WITH_TIMEOUT(win.CurrentSecond() >= 8, 60000);
            QTest::keyClick(&win, Qt::Key_Space);
            QVERIFY(!win.Playing());
            stopped = win.CurrentSecond();
            QVERIFY(sink.Stop());
            const SoundStats heard = Measure(sink.Channel(0));
            QVERIFY2(heard.seconds >= 5, qPrintable(QString::number(heard.seconds)));
            // Back to the courses: the lesson stops and its state is kept.
            QTest::mouseClick(win.Side()->Course()->BackButton(), Qt::LeftButton);
            QTRY_VERIFY(!win.CourseOpen());
            QTRY_VERIFY(win.Side()->Courses()->isVisible());
            win.close();
        }
        QSqlQuery position;
        position.prepare(QStringLiteral("SELECT num FROM metas WHERE id = ? AND key = 0"));
        position.addBindValue(kLesson);
        QVERIFY(position.exec() && position.next());
        QCOMPARE(position.value(0).toInt(), stopped);
        WatchedSpans watched;
        watched.Add(0, stopped);
        QByteArray report;
        report.append(char(110)).append(char(1)).append(kLid).append(kCid);
        report.append(watched.Payload(kLesson));
        QSqlQuery queued(QStringLiteral("SELECT body FROM uploads"));
        QVERIFY(queued.next());
        QCOMPARE(queued.value(0).toByteArray().toHex(), report.toHex());
        QVERIFY(!queued.next());

        // The next run: the lesson resumes where it stopped.
        config_ = std::make_unique<Config>();
        Win again;
        QList<int> seeks;
        connect(again.Engine(), &Decoder::Playing, &again, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        QVERIFY(OpenLesson(again));
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), stopped);
        again.Stop(true, true);
    }

private:
    // From the courses list: the card, the lesson's segment, the lesson.
    bool OpenLesson(Win& win) {
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        SCourses* courses = win.Side()->Courses();
        if (!Rig::WaitFor([&] { return courses->isVisible() && courses->Cards().size() == 1; },
                          60000))
            return false;
        QTest::mouseClick(courses->Cards().first(), Qt::LeftButton);
        SCourse* course = win.Side()->Course();
        if (!Rig::WaitFor(
                [&] { return win.CourseOpen() && course->isVisible() && win.Side()->isEnabled(); },
                60000))
            return false;
        WContent* lesson = nullptr;
        for (WContent* row : course->Rows())
            if (row->Id() == kLesson) lesson = row;
        if (!lesson || !lesson->Segment()) return false;
        QTest::mouseClick(lesson->Segment()->Head(), Qt::LeftButton);
        if (!Rig::WaitFor([&] { return lesson->isVisible(); }, 60000)) return false;
        QTest::mouseClick(lesson, Qt::LeftButton);
        return Rig::WaitFor([&] { return win.CurrentItem() == lesson && win.Playing(); }, 60000);
    }

    std::unique_ptr<Config> config_;
};

QTEST_MAIN(DemoCourseTest)
#include "tst_demo_course.moc"
