// The demo course from package to progress, as a learner meets it: the package is built
// and imported with the real tools into the test's own data folder, the real window opens
// the course from its card, a lesson plays into a PulseAudio null sink, the learner pauses
// and goes back; the position and the watched stretch are kept, and after a restart the
// lesson resumes there. Its lectures say what they say in English and Persian, and the
// course search finds it.
#include "BuildProfile.h"
#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "course/CaptionFile.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WCueHits.h"
#include "course/WCueLine.h"
#include "course/WExam.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "exam/BLoad.h"
#include "exam/ExamClock.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "overlays/MError.h"
#include "player_ui/BButton.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "session/WatchedSpans.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// These ids have to match those in the demo package that the script builds; the tests find rows
// and stored places by them.
const QByteArray kLid = QByteArray::fromHex("de00000000000000000000e1");
const QByteArray kCid = QByteArray::fromHex("de00000000000000000000c1");
const QByteArray kLesson = QByteArray::fromHex("de0000000000000000000004");
const QByteArray kExam = QByteArray::fromHex("de000000000000000000000a");
const QByteArray kLast = QByteArray::fromHex("de000000000000000000000b");
qint64 g_ms = 0; // the exam clocks' time in this test, stepped by hand

// Succeeds only on a normal exit with code 0 within four minutes; a program that cannot start,
// crashes or overruns gives false. The output is handed over even on failure, so the caller can
// show it.
bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    // Error output goes straight to the test's own log, while standard output stays apart for the
    // caller to read.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return ok;
}
} // namespace

// The three tests share one imported course and one database and run in the order declared. The
// first counts on an empty upload queue, and the last clears the places the others stored. Each
// makes its own Config and Root, and works the window by clicks and keys where it can, reading the
// session and the tables to see the result.
class DemoCourseTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QString package;
        QVERIFY(Run(QStringLiteral("bash"),
                    {QStringLiteral(DEMO_SCRIPT), QStringLiteral(BUILD_DIR)}, &package));
        package = package.section(QLatin1Char('\n'), -1);
        // The script may print progress first; only its last line is the package folder. Output of
        // "building" and then "/tmp/demo" gives "/tmp/demo".
        QVERIFY2(QFile::exists(package + QStringLiteral("/course.json")), qPrintable(package));
        // The import runs as a separate process and finishes before this one opens the database,
        // so the course is already there for the window's list.
        QVERIFY(Run(QStringLiteral(VELQ_TOOL),
                    {QStringLiteral("course"), QStringLiteral("import"), package}));
        QVERIFY(Database::Open());
    }

    void playPauseBackAndResume() {
        int stopped = 0;
        {
            // The inner block is the first run of the program. Root is destroyed at its end, so
            // what is read afterwards is what reached the database and not what the window still
            // held.
            config_ = std::make_unique<Config>();
            Root root;
            Win& win = root.Window();
            QVERIFY(OpenLesson(root));
            Recording sink;
            QVERIFY(sink.Start(QStringLiteral("out.monitor"),
                               qEnvironmentVariable("ORV_TEST_TMP") + QStringLiteral("/demo.raw")));
            // Eight seconds is past the five a stretch must exceed, so leaving the lesson has
            // something to report.
            QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 8, 60000);
            QTest::keyClick(&win, Qt::Key_Space);
            QVERIFY(!root.Session().Playing());
            // Taken once the lesson is paused, since the stored place, the reported stretch and
            // the later resume are all compared with this one number.
            stopped = root.Session().Second();
            QVERIFY(sink.Stop());
            const SoundStats heard = Measure(sink.Channel(0));
            // The recording starts after the lesson does, so less than the full eight seconds is
            // asked of it.
            QVERIFY2(heard.seconds >= 5, qPrintable(QString::number(heard.seconds)));
            // Back to the courses: the lesson stops and its state is kept.
            QTest::mouseClick(win.Side()->Course()->BackButton(), Qt::LeftButton);
            QTRY_VERIFY(!(root.Course().state() != OpenCourse::State::Idle));
            QTRY_VERIFY(win.Side()->Courses()->isVisible());
            win.close();
        }
        // Key 0 of an item holds the second it was left at.
        QSqlQuery position;
        position.prepare(QStringLiteral("SELECT num FROM metas WHERE id = ? AND key = 0"));
        position.addBindValue(kLesson);
        QVERIFY(position.exec() && position.next());
        QCOMPARE(position.value(0).toInt(), stopped);
        WatchedSpans watched;
        watched.Add(0, stopped);
        QByteArray report;
        report.append(char(110)).append(char(1)).append(kLid).append(kCid);
        // The header ends with the course id, because Payload itself starts with the lesson's id.
        report.append(watched.Payload(kLesson));
        QSqlQuery queued(QStringLiteral("SELECT body FROM uploads"));
        QVERIFY(queued.next());
        // Compared as hex so that a mismatch prints readably.
        QCOMPARE(queued.value(0).toByteArray().toHex(), report.toHex());
        // There must be no second report: pausing and then going back make one stretch, not two.
        QVERIFY(!queued.next());

        // The next run: the lesson resumes where it stopped.
        config_ = std::make_unique<Config>();
        Root againRoot;
        Win& again = againRoot.Window();
        QList<int> seeks;
        // Connected before the lesson is opened, so the seek that resumes it cannot be missed.
        // Reports not caused by a seek are left out.
        connect(&againRoot.Engine(), &Decoder::Playing, &again, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        QVERIFY(OpenLesson(againRoot));
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        // Nothing here turns continue on, so the resume rests on what a new Config holds.
        QCOMPARE(seeks.first(), stopped);
        againRoot.Course().Stop(PlaySession::Why::Close);
    }

    // Every lecture and the talk carry captions in English and Persian that read; the
    // course search finds a Persian word in two of them, under their rows.
    void captionsInTwoLanguages() {
        config_ = std::make_unique<Config>();
        Root root;
        Win& win = root.Window();
        QVERIFY(OpenDemo(root));
        const Outline& outline = root.Course().Model();
        int media = 0;
        for (int i = 0; i < outline.items.size(); ++i) {
            // Only media items carry captions; the other kinds are passed over and not counted.
            if (outline.items[i].kind != Outline::kMedia) continue;
            ++media;
            for (const char* lang : {"en", "fa"}) {
                const CaptionFile file =
                    CaptionFile::Read(root.Course().CaptionPath(i, QLatin1String(lang)));
                // A file that opens but holds fewer than two cues fails as well. The message names
                // the item and the language, as the loop covers many files.
                QVERIFY2(file.Ok() && file.Cues().size() >= 2,
                         qPrintable(outline.items[i].name + QLatin1Char(' ') + lang));
            }
        }
        // Keeps the loop from passing with too few media items, or none at all.
        QCOMPARE(media, 5);
        SCourse* screen = win.Side()->Course();
        QTest::mouseClick(screen->SearchButton(), Qt::LeftButton);
        // The letters are sent as the text of key events with an unknown key, because QTest's own
        // character keys cover only Latin ones.
        for (const QChar c : QString::fromUtf8("زیرنویس"))
            QTest::sendKeyEvent(QTest::Click, screen->SearchField(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        // The tour says it at 0:01, the talk at 0:10; the search waits for the files.
        const QByteArray tour = QByteArray::fromHex("de0000000000000000000003");
        const QByteArray talk = QByteArray::fromHex("de0000000000000000000005");
        // Start of the first hit under a row in milliseconds, or -1 while the row is hidden or has
        // no hits yet. It also expands the row's segment, and it is safe to repeat, which the
        // polling below needs.
        auto first = [&](const QByteArray& id) -> qint64 {
            WContent* row = Row(win, id);
            if (!row || row->isHidden()) return -1;
            if (row->Segment()) row->Segment()->SetExpanded(true);
            if (!row->CueHits() || row->CueHits()->Lines().isEmpty()) return -1;
            return row->CueHits()->Lines().first()->Start();
        };
        QTRY_COMPARE_WITH_TIMEOUT(first(tour), qint64(1000), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(first(talk), qint64(10000), 30000);
        // Checked last, when the hits are in: a lesson without the word is filtered out of the
        // list.
        QVERIFY(Row(win, kLesson)->isHidden());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The demo's exam guards the last video: refused, the exam, a failed attempt and its
    // minute's wait, a pass, and the video plays.
    void examGatesTheLastVideo() {
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        // The clock is read from g_ms, so the minute's wait can be passed by adding to a number.
        // It is put in place before Root is built and taken out again at the end.
        ExamClock::SetSource([] { return g_ms; });
        config_ = std::make_unique<Config>();
        Root root;
        Win& win = root.Window();
        QVERIFY(OpenDemo(root));
        WContent* last = Row(win, kLast);
        auto* exam = qobject_cast<WExam*>(Row(win, kExam));
        QVERIFY(last && exam && last->Prerequisite() == exam);
        // The row is hidden inside its collapsed segment, and a click needs it visible.
        QTest::mouseClick(last->Segment()->Head(), Qt::LeftButton);
        QTRY_VERIFY(last->isVisible());
        QTest::mouseClick(last, Qt::LeftButton);
        MError* error = win.Main()->Error();
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->Message(), QStringLiteral("App Exam."));
        error->GoToExam();
        MExam* screen = win.Exam();
        QTRY_VERIFY(screen->isVisible());
        QCOMPARE(screen->Questions().size(), 3);

        // One right of three: 33 < 60.
        QTest::mouseClick(screen->StartButton(), Qt::LeftButton);
        QVERIFY((root.Course().Attempt() == RowIndex(exam)));
        // Option 0 is the right answer to each question, so this is one right and one wrong; the
        // third is left unanswered and does not count as right.
        screen->Questions().at(0)->Group()->button(0)->click();
        screen->Questions().at(1)->Group()->button(2)->click();
        QTest::mouseClick(screen->EndButton(), Qt::LeftButton);
        QVERIFY(!root.Course().IsPassed(RowIndex(exam)));
        // The Persian text reads "1 of 3".
        QVERIFY(screen->ResultLabel()->text().contains(QStringLiteral("1 از 3")));
        QVERIFY(screen->WaitLabel()->isVisible());
        // While the wait runs its label takes the place of the start button, so no new attempt can
        // begin.
        QVERIFY(!screen->StartButton()->isVisible());
        g_ms += 60000;
        // Hardly any real time has passed, so the clock is ticked by hand to make it notice that
        // the minute is over.
        screen->widget()->findChild<ExamClock*>(QStringLiteral("waitClock"))->Tick();
        QVERIFY(screen->StartButton()->isVisible());

        // All right.
        QTest::mouseClick(screen->StartButton(), Qt::LeftButton);
        for (WQuestion* question : screen->Questions())
            question->Group()->button(0)->click();
        QTest::mouseClick(screen->EndButton(), Qt::LeftButton);
        QVERIFY(root.Course().IsPassed(RowIndex(exam)));
        QVERIFY(screen->ResultLabel()->text().contains(QStringLiteral("3 از 3")));

        // The same click that was refused before now plays the video, with nothing reopened in
        // between.
        QTest::mouseClick(last, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CurrentRow(root) == last && root.Session().Playing(), 60000);
        root.Course().Stop(PlaySession::Why::Close);
        ExamClock::SetSource({});
    }

private:
    // Waits for exactly one card, as the import brought in a single course, then opens it by a
    // click as a learner would. False means the window, the list or the course did not come up in
    // time.
    bool OpenDemo(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        SCourses* courses = win.Side()->Courses();
        if (!Rig::WaitFor([&] { return courses->isVisible() && courses->Cards().size() == 1; },
                          60000))
            return false;
        QTest::mouseClick(courses->Cards().first(), Qt::LeftButton);
        SCourse* course = win.Side()->Course();
        return Rig::WaitFor(
            [&] {
                return (root.Course().state() != OpenCourse::State::Idle) && course->isVisible() &&
                       win.Side()->isEnabled();
            },
            60000);
    }
    // Looks rows up by id rather than by index, so the tests do not depend on the order of the
    // demo's outline. Null when no row has the id.
    static WContent* Row(Win& win, const QByteArray& id) {
        for (WContent* row : win.Side()->Course()->Rows())
            if (row->Id() == id) return row;
        return nullptr;
    }

    // From the courses list: the card, the lesson's segment, the lesson.
    bool OpenLesson(Root& root) {
        Win& win = root.Window();
        if (!OpenDemo(root)) return false;
        WContent* lesson = Row(win, kLesson);
        if (!lesson || !lesson->Segment()) return false;
        // Expands the segment first, as the lesson's row cannot be clicked while it is hidden.
        QTest::mouseClick(lesson->Segment()->Head(), Qt::LeftButton);
        if (!Rig::WaitFor([&] { return lesson->isVisible(); }, 60000)) return false;
        QTest::mouseClick(lesson, Qt::LeftButton);
        // Being the current row is not enough, as that can come before playback; callers read the
        // second and expect it to move.
        return Rig::WaitFor([&] { return CurrentRow(root) == lesson && root.Session().Playing(); },
                            60000);
    }

    // Replaced at the start of each run, so settings are built afresh as they would be after a
    // restart.
    std::unique_ptr<Config> config_;
};

QTEST_MAIN(DemoCourseTest)
#include "tst_demo_course.moc"
