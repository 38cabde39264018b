// The exam screen in the real window, over a course row in the real database: the rules,
// an attempt with its clock, failing and the retake wait, passing and the items behind
// the exam opening, and the guard while an attempt runs.
#include "LanguageShot.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "course/SCourse.h"
#include "course/WExam.h"
#include "exam/BLoad.h"
#include "exam/ExamClock.h"
#include "exam/ExamRules.h"
#include "exam/LImage.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/CourseLibrary.h"
#include "library/ProgressStore.h"
#include "overlays/MError.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// These three hold twelve raw bytes each; toHex() turns one into the 24 hex digits used for "_id"
// in the course JSON. kGate and kMarkExam are already hex text, so they go through fromHex()
// wherever the raw id is needed.
const QByteArray kLid(12, '\x51');
const QByteArray kCid(12, '\x52');
const QByteArray kMarkCid(12, '\x53');
const char kGate[] = "e00000000000000000000001";
const char kMarkExam[] = "e00000000000000000000002";
const char kWaitPrefix[] = "› شرکت مجدد در آزمون پس از: ";

// The exams' clocks read this instead of the monotonic clock: the test steps time.
qint64 g_ms = 0;

// Builds one exam item as it stands in the course JSON. Nothing in it marks the right answer: the
// tests below count option 0 as correct, so the first string passed must be the right one. The
// "img" key is left out, not stored empty, when there is no picture.
QJsonObject Question(const char* id, const QString& desc, const QStringList& options,
                     const QString& img = QString()) {
    QJsonObject q{{"_id", id}, {"desc", desc}, {"opts", QJsonArray::fromStringList(options)}};
    if (!img.isEmpty()) q.insert("img", img);
    return q;
}

// Wall-clock time in seconds, the unit of stored failure times. It is separate from g_ms, which
// counts milliseconds and moves only when a test moves it.
qint64 Now() {
    return QDateTime::currentSecsSinceEpoch();
}

// Reads the queued upload bodies in id order, so a test can check both how many reports were
// queued and their exact bytes.
QList<QByteArray> Uploads() {
    QList<QByteArray> bodies;
    QSqlQuery q(QStringLiteral("SELECT body FROM uploads ORDER BY id"));
    while (q.next())
        bodies << q.value(0).toByteArray();
    return bodies;
}

void Click(BLoad* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Exact match against a few allowed texts, for labels whose countdown may have lost a second
// between storing a time and reading the label.
bool OneOf(const QString& text, const QStringList& texts) {
    for (const QString& t : texts)
        if (text == t) return true;
    return false;
}
} // namespace

// Drives the exam through a whole window. initTestCase() stores one course that most tests share,
// init() wipes what an attempt leaves behind, and each window test builds its own Root, opens the
// course with OpenGate() or OpenExam(), and stops it before the Root goes. Time is moved by
// setting g_ms and calling Tick() on a clock; results are read back from the labels, the course
// session, the upload queue and the enrolment.
class ExamTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        // The lambda reads g_ms anew at each call, so a test can pass a minute or a ten-minute
        // wait by changing one number instead of sleeping.
        ExamClock::SetSource([] { return g_ms; });
        folder_ = qEnvironmentVariable("ORV_TEST_TMP") + "/course";
        QVERIFY(QDir().mkpath(folder_ + "/data"));
        // Twice as wide as high: failWaitPassOpensTheRest() relies on this ratio when it expects
        // the shown height to be half the width.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 200));
        QVERIFY(picture.save(folder_ + "/data/pic.png"));

        // A section, the exam and a text item. The section does not count among the rows the tests
        // index: the exam is row 0 and the text row 1. The exam blocks what follows, needs 50
        // percent, lasts one minute and makes a failed learner wait ten. The tags in its name are
        // there for showsTheRules(), and the six options of the second question exceed the four
        // that can show.
        const QJsonArray data{
            QJsonObject{{"_id", "5e0000000000000000000001"},
                        {"type", "seg"},
                        {"stat", 1},
                        {"name", "Week one"}},
            QJsonObject{
                {"_id", kGate},
                {"type", "exm"},
                {"stat", 1},
                {"name", "Final <b>Check</b>"},
                {"exam", QJsonObject{{"preq", 1}, {"mark", 50}, {"time", 1}, {"wait", 10}}},
                {"items",
                 QJsonArray{Question("9e0000000000000000000001", "One plus one?", {"2", "3"}),
                            Question("9e0000000000000000000002", "Which shape?",
                                     {"Square", "Circle", "Line", "Dot", "Star", "Ring"},
                                     "pic.png")}}},
            QJsonObject{{"_id", "1e0000000000000000000001"},
                        {"type", "txt"},
                        {"stat", 1},
                        {"name", "After"},
                        {"text", "<p>Behind the gate.</p>"}},
        };
        // The row keeps both JSON parts as compact text: info carries the course's own id and
        // name, data the list of items. The "_id" in info is the hex form of row.cid.
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.path = folder_;
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"_id", QString(kCid.toHex())}, {"name", "Exams"}})
                .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    // Runs before each test and each data row. A pass is remembered in the enrolment's JSON, so
    // that is emptied too, not just the tables; otherwise an earlier pass or failure would change
    // which button or label the next test finds. g_ms must be back at 0 because clockRunsOut()
    // sets absolute times.
    void init() {
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        QSqlQuery(QStringLiteral("DELETE FROM uploads"));
        QVERIFY(CourseLibrary::SetUser(kLid, QJsonObject{}));
        g_ms = 0;
    }

    // The head: the name as plain text, and the rules with their glyphs in their order.
    void showsTheRules() {
        Root root;
        Win& win = root.Window();
        MExam* exam = OpenGate(root);
        QVERIFY(exam);
        auto* head = exam->widget()->findChild<QFrame*>(QStringLiteral("head"));
        QVERIFY(head);
        const QList<QLabel*> labels = head->findChildren<QLabel*>();
        // The name "Final <b>Check</b>" arrives in lower case with its brackets escaped, so the
        // label shows the tags as characters instead of bold text.
        QVERIFY(labels.first()->text().contains(QStringLiteral("final &lt;b&gt;check&lt;/b&gt;")));
        const QString feature = head->findChild<QLabel*>(QStringLiteral("feature"))->text();
        const QStringList parts{QString(QChar(0xE001)) + " پیش نیاز مطالب بعدی",
                                QString(QChar(0xE002)) + " حداقل درصد صحیح: 50",
                                QString(QChar(0xE000)) + " مدت آزمون: 1 دقیقه",
                                QString(QChar(0xE003)) + " شرکت مجدد: 10 دقیقه"};
        int at = 0;
        for (const QString& part : parts) {
            // Each search starts at the previous match, which enforces the order. A missing part
            // gives -1 and fails the same check as one out of order. The comparison is strict, so
            // the first rule has to start after position 0.
            const int found = feature.indexOf(part, at);
            QVERIFY2(found > at, qPrintable(part));
            at = found;
        }
        QVERIFY(!feature.contains(QChar(0xE004))); // not passed yet
        QVERIFY(exam->StartButton()->isVisible());
        QVERIFY(!exam->EndButton()->isVisible());
        QVERIFY(!exam->QuestionsBlock()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A stored failure blocks "Start Exam" for the exam's wait, also in a new window; a
    // failure time ahead of the clock waits no longer than the exam's own wait.
    void retakeWait_data() {
        // Seconds between the stored failure and now; a negative age puts the failure in the
        // future.
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QStringList>("texts"); // empty: "Start Exam" shows
        // The exam's wait is 600 s. Age 0 leaves 600, shown as "10:0" because seconds are not
        // padded; age 595 leaves 5, shown without minutes; age 600 leaves nothing. With age -86400
        // plain subtraction would leave 87000 s, but the label must stay at the 600 s cap. Each
        // waiting row allows a second text in case the wall clock ticks on before the label is
        // read.
        QTest::newRow("just failed") << qint64(0) << QStringList{"10:0", "9:59"};
        QTest::newRow("595 s ago") << qint64(595) << QStringList{"5", "4"};
        QTest::newRow("600 s ago") << qint64(600) << QStringList{};
        QTest::newRow("a day ahead of the clock") << qint64(-86400) << QStringList{"10:0", "9:59"};
    }
    void retakeWait() {
        QFETCH(qint64, age);
        QFETCH(QStringList, texts);
        // Stored before the Root exists, so the new window can know of the failure only from the
        // store.
        QVERIFY(ProgressStore::SetFailedAt(QByteArray::fromHex(kGate), Now() - age));
        Root root;
        Win& win = root.Window();
        MExam* exam = OpenGate(root);
        QVERIFY(exam);
        if (texts.isEmpty()) {
            QVERIFY(exam->StartButton()->isVisible());
            QVERIFY(!exam->WaitLabel()->isVisible());
        } else {
            QVERIFY(!exam->StartButton()->isVisible());
            QVERIFY(exam->WaitLabel()->isVisible());
            QStringList full;
            for (const QString& t : texts)
                full << kWaitPrefix + t;
            QVERIFY2(OneOf(exam->WaitLabel()->text(), full), qPrintable(exam->WaitLabel()->text()));
        }
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The learner's way through: refused behind the gate, a failed attempt and its wait,
    // then a pass that opens the item behind the exam at once and is reported.
    void failWaitPassOpensTheRest() {
        Root root;
        Win& win = root.Window();
        MExam* exam = OpenGate(root);
        QVERIFY(exam);
        WContent* after = Rows(win).value(1);
        auto* gate = qobject_cast<WExam*>(Rows(win).value(0));
        root.Course().Select(RowIndex(after));
        QTRY_VERIFY(win.Main()->Error()->isVisible());
        QCOMPARE(win.Main()->Error()->Message(), QStringLiteral("App Exam."));
        // The refusal also drops the exam that OpenGate() had selected: no row is current, and the
        // gate has to be selected again before its screen returns.
        QVERIFY(!CurrentRow(root));
        root.Course().Select(RowIndex(gate));
        QTRY_VERIFY(exam->isVisible());

        // First attempt: one wrong answer, one left open.
        Click(exam->StartButton());
        QVERIFY((root.Course().Attempt() == RowIndex(gate)));
        QVERIFY(exam->QuestionsBlock()->isVisible());
        QVERIFY(exam->EndButton()->isVisible());
        QVERIFY(exam->Clock()->isVisible());
        QCOMPARE(exam->Clock()->text(), QStringLiteral("00:01:00"));
        auto* picture = exam->widget()->findChild<LImage*>(QStringLiteral("image"));
        QVERIFY(picture);
        // The picture gets its size only after the event loop has run. Waiting for a real width
        // first matters because of integer division: a width of 1 would accept a height of 0.
        QTRY_VERIFY(picture->width() > 1);
        QTRY_COMPARE(picture->height(), picture->width() / 2);

        // Nothing else opens, the course stays, the window stays.
        root.Course().Select(RowIndex(after));
        // The selection is turned down while the attempt runs: the gate stays current and a dialog
        // opens instead.
        QCOMPARE(CurrentRow(root), static_cast<WContent*>(gate));
        QTRY_VERIFY(OpenDialog(win));
        CloseDialogs(win);
        root.Course().Leave();
        // Idle would mean that Leave() had closed the course in spite of the running attempt.
        QVERIFY((root.Course().state() != OpenCourse::State::Idle));
        CloseDialogs(win);
        win.close();
        QVERIFY(win.isVisible());
        CloseDialogs(win);
        QVERIFY((root.Course().Attempt() == RowIndex(gate)));

        // Button ids are option indexes, whichever cell an option lands in, so id 1 is the wrong
        // answer "3". The second question stays unanswered and counts as wrong, which makes 0 of
        // 2.
        exam->Questions().at(0)->Group()->button(1)->click();
        Click(exam->EndButton());
        QVERIFY(!(root.Course().Attempt() == RowIndex(gate)));
        QVERIFY(!exam->QuestionsBlock()->isVisible());
        QVERIFY(!exam->Clock()->isVisible());
        QCOMPARE(
            exam->ResultLabel()->text(),
            QStringLiteral(
                "<div style='color:#B05'>› پاسخ صحیح به 0 از 2 سوال، حداقل نمره کسب نشد.</div>"));
        QVERIFY(!exam->StartButton()->isVisible());
        // Only the full wait is accepted here, as g_ms has not moved since the attempt began.
        QVERIFY(OneOf(exam->WaitLabel()->text(), {kWaitPrefix + QStringLiteral("10:0")}));
        // Two seconds of slack, since this time comes from the wall clock and may tick over
        // between storing and checking.
        QVERIFY(qAbs(ProgressStore::FailedAt(gate->Id()) - Now()) <= 2);
        QVERIFY(Uploads().isEmpty()); // an offline exam's failure is not reported
        QVERIFY(!root.Course().IsPassed(RowIndex(gate)));

        // The wait runs out.
        g_ms += 599'000;
        // 599 of the 600 seconds are gone, so one remains. Calling Tick() updates the label now,
        // with no need to wait for a timer.
        Clock(exam, "waitClock")->Tick();
        QCOMPARE(exam->WaitLabel()->text(), kWaitPrefix + QStringLiteral("1"));
        QVERIFY(!exam->StartButton()->isVisible());
        g_ms += 1000;
        // The last second brings the wait to zero, and that same tick swaps the wait and the old
        // result for the start button.
        Clock(exam, "waitClock")->Tick();
        QVERIFY(exam->StartButton()->isVisible());
        QVERIFY(!exam->WaitLabel()->isVisible());
        QVERIFY(!exam->ResultLabel()->isVisible());

        // Second attempt: both right.
        Click(exam->StartButton());
        QVERIFY((root.Course().Attempt() == RowIndex(gate)));
        for (WQuestion* question : exam->Questions()) {
            QCOMPARE(question->Chosen(), -1); // the last attempt's choices are gone
            question->Group()->button(0)->click();
        }
        Click(exam->EndButton());
        QCOMPARE(
            exam->ResultLabel()->text(),
            QStringLiteral(
                "<div style='color:#098'>› پاسخ صحیح به 2 از 2 سوال، حداقل نمره کسب شد.</div>"));
        QVERIFY(root.Course().IsPassed(RowIndex(gate)));
        // After a pass the questions stay on screen with the answers coloured and the learner's
        // choice still checked; after the failure above they were hidden.
        QVERIFY(exam->QuestionsBlock()->isVisible());
        QVERIFY(
            exam->QuestionsBlock()->styleSheet().contains(QStringLiteral("#answer {color: #098}")));
        QCOMPARE(exam->Questions().at(0)->Group()->checkedId(), 0);
        QVERIFY(!exam->StartButton()->isVisible());

        // Reported once, with both answers, and remembered with the enrolment.
        const QList<QByteArray> uploads = Uploads();
        QCOMPARE(uploads.size(), 1);
        // The exam's 12 raw bytes, one byte for the number of answers, then 12 bytes of question
        // id and one byte of chosen option for each question: 12 + 1 + 2 × 13 = 39 bytes. The
        // zeros are appended as single chars, so they are kept as data and do not end the array.
        const QByteArray payload = QByteArray::fromHex(kGate) + char(2) +
                                   QByteArray::fromHex("9e0000000000000000000001") + char(0) +
                                   QByteArray::fromHex("9e0000000000000000000002") + char(0);
        // In front of the payload stand two single bytes and the two 12-byte ids, 65 bytes in all.
        // Comparing hex text makes a mismatch readable in the test log.
        QCOMPARE(uploads.first().toHex(),
                 (QByteArray(1, char(111)) + char(1) + kLid + kCid + payload).toHex());
        QVERIFY(CourseLibrary::User(kLid).value("exams").toArray().contains(QString(kGate)));

        // The item behind the exam opens without reloading the course.
        root.Course().Select(RowIndex(after));
        QCOMPARE(CurrentRow(root), after);
        QVERIFY(!win.Main()->Error()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Where the pass mark falls: a score exactly at the mark passes, one short of it
    // fails, and the score's halves round up before it is held against the mark.
    void passMark_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("passes");
        // The score is the rounded percentage, and passing means score >= mark. 1 of 3 is 33.3,
        // rounds to 33 and misses 34; 2 of 3 is 66.7 and reaches 67; 1 of 8 is 12.5, goes up to 13
        // and passes. With a mark of 0 even no right answer passes.
        QTest::newRow("1 of 2 at 50: exactly the mark") << 1 << 2 << 50 << true;
        QTest::newRow("1 of 2 at 51") << 1 << 2 << 51 << false;
        QTest::newRow("1 of 3 at 34") << 1 << 3 << 34 << false;
        QTest::newRow("2 of 3 at 67, rounded up") << 2 << 3 << 67 << true;
        QTest::newRow("1 of 8 at 13, half up") << 1 << 8 << 13 << true;
        QTest::newRow("0 of 2 at 0") << 0 << 2 << 0 << true;
        QTest::newRow("2 of 2 at 100") << 2 << 2 << 100 << true;
    }
    void passMark() {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, mark);
        QFETCH(bool, passes);
        QJsonArray questions;
        // Numbering from 10 keeps the appended number at two digits, so the question ids all have
        // the same length and differ from each other.
        for (int k = 0; k < count; ++k)
            questions.append(Question(QByteArray("9e00000000000000000001") +
                                          QByteArray::number(10 + k).constData(),
                                      QStringLiteral("Question %1?").arg(k), {"right", "wrong"}));
        // A single row, hence the 1 given to OpenExam(). With no wait after a failure, the start
        // button is expected back at once, which the last check of this test depends on.
        const QJsonArray data{QJsonObject{
            {"_id", kMarkExam},
            {"type", "exm"},
            {"stat", 1},
            {"name", "Mark"},
            {"exam", QJsonObject{{"preq", 0}, {"mark", mark}, {"time", 1}, {"wait", 0}}},
            {"items", questions}}};
        CourseLibrary::Row row;
        row.lid = kLid;
        // A course id of its own, so storing a new exam for each data row leaves the course from
        // initTestCase() untouched.
        row.cid = kMarkCid;
        row.path = folder_;
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"_id", QString(kMarkCid.toHex())}, {"name", "Marks"}})
                .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));

        Root root;
        Win& win = root.Window();
        MExam* exam = OpenExam(root, kMarkCid, 1);
        QVERIFY(exam);
        Click(exam->StartButton());
        QCOMPARE(exam->Questions().size(), count);
        // The first `correct` questions get option 0, the right one, and the rest option 1, so the
        // score is exactly correct / count.
        for (int k = 0; k < count; ++k)
            exam->Questions().at(k)->Group()->button(k < correct ? 0 : 1)->click();
        Click(exam->EndButton());
        const QString result =
            QStringLiteral("› پاسخ صحیح به %1 از %2 سوال، ").arg(correct).arg(count) +
            (passes ? QStringLiteral("حداقل نمره کسب شد.") : QStringLiteral("حداقل نمره کسب نشد."));
        // Looks for the sentence inside the label's text, because the colour markup around it
        // differs between a pass and a failure.
        QVERIFY2(exam->ResultLabel()->text().contains(result),
                 qPrintable(exam->ResultLabel()->text()));
        QCOMPARE(root.Course().IsPassed(0), passes);
        QCOMPARE(exam->StartButton()->isVisible(), !passes); // a failure may try again
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The clock shows the full time twice, counts down from a clock the test steps, and
    // ends the attempt after 00:00:00; unanswered questions count as wrong.
    void clockRunsOut() {
        Root root;
        Win& win = root.Window();
        MExam* exam = OpenGate(root);
        QVERIFY(exam);
        auto* gate = qobject_cast<WExam*>(Rows(win).value(0));
        Click(exam->StartButton());
        QStringList seen{exam->Clock()->text()};
        ExamClock* clock = Clock(exam, "examClock");
        // Tick k shows 61 - k seconds: the first repeats 00:01:00, the second shows 00:00:59 and
        // the 61st 00:00:00. The attempt is checked before each tick, so it must still run while
        // 00:00:01 shows and be over once the 61st tick is done.
        for (int k = 1; k <= 61; ++k) {
            QVERIFY2((root.Course().Attempt() == RowIndex(gate)), qPrintable(QString::number(k)));
            g_ms = k * 1000;
            clock->Tick();
            seen << exam->Clock()->text();
        }
        // The start text and the first tick, followed by 59 down to 0: 62 entries, as many as the
        // start plus 61 ticks.
        QStringList expected{"00:01:00", "00:01:00"};
        for (int s = 59; s >= 0; --s)
            expected << ExamRules::Clock(s);
        QCOMPARE(seen, expected);
        QVERIFY(!(root.Course().Attempt() == RowIndex(gate)));
        QVERIFY(exam->TimeOverLabel()->isVisible());
        QVERIFY(exam->ResultLabel()->text().contains(QStringLiteral("0 از 2")));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Two options take two of the four cells, chosen at random; past four options the
    // first four show, the correct one among them.
    void optionCells() {
        QSet<QPair<int, int>> pairs;
        for (int i = 0; i < 200; ++i) {
            // The question is built on its own, without a window or a course, so each round makes
            // a fresh random placement.
            WQuestion question(1, Question("9e0000000000000000000009", "?", {"a", "b"}), QDir());
            const int a = question.PlaceOf(0), b = question.PlaceOf(1);
            // PlaceOf() maps an option index to its cell, 0 to 3; two options must never share
            // one.
            QVERIFY(a >= 0 && a < 4 && b >= 0 && b < 4 && a != b);
            QCOMPARE(question.Group()->buttons().size(), 2);
            pairs.insert({a, b});
        }
        // 12 ordered pairs are possible; 200 draws miss more than half with odds below 1e-30.
        QVERIFY2(pairs.size() >= 6, qPrintable(QString::number(pairs.size())));

        WQuestion many(1, Question("9e0000000000000000000009", "?", {"0", "1", "2", "3", "4", "5"}),
                       QDir());
        QCOMPARE(many.Group()->buttons().size(), 4);
        QSet<int> places;
        for (int k = 0; k < 4; ++k)
            places << many.PlaceOf(k);
        // Four options in four cells have to fill all of them, so the order may vary but the set
        // may not.
        QCOMPARE(places, (QSet<int>{0, 1, 2, 3}));
        // The group returns null for an id it does not hold: the fifth option got no button at
        // all.
        QVERIFY(!many.Group()->button(4));
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the start screen, a question
    // with its picture, and a passed attempt, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        // Changes the running application, and only here. Test slots run in the order they are
        // declared and this is the last, so the tests above run without this setup.
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        // Made before the Root, so that the language is in place when the window is built.
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        Root root;
        Win& win = root.Window();
        win.resize(1000, 640);
        MExam* exam = OpenGate(root);
        QVERIFY(exam);
        // Gives layout and painting time to settle before the window is grabbed.
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("exam-start"))));
        Click(exam->StartButton());
        for (WQuestion* question : exam->Questions())
            question->Group()->button(0)->click();
        exam->ensureWidgetVisible(exam->widget()->findChild<LImage*>(QStringLiteral("image")));
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("exam-question"))));
        Click(exam->EndButton());
        exam->verticalScrollBar()->setValue(exam->verticalScrollBar()->maximum());
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("exam-result"))));
        root.Course().Stop(PlaySession::Why::Close);
    }

private:
    // Two rows are expected: the exam and the text item behind it.
    MExam* OpenGate(Root& root) { return OpenExam(root, kCid, 2); }
    // Opens the course and its first row, an exam, once the course shows its rows.
    MExam* OpenExam(Root& root, const QByteArray& cid, int rows) {
        Win& win = root.Window();
        // Each wait that runs out gives null. Callers check the result with QVERIFY, which ends
        // the test there instead of going on with a screen that never opened.
        if (!QTest::qWaitForWindowExposed(&win)) return nullptr;
        root.Course().Open(kLid, cid);
        if (!QTest::qWaitFor(
                [&] {
                    // The row count and the enabled side panel matter as much as the state: a
                    // course may be open before its list is filled, and selecting row 0 then would
                    // find nothing.
                    return (root.Course().state() != OpenCourse::State::Idle) &&
                           win.Side()->Course()->isVisible() && Rows(win).size() == rows &&
                           win.Side()->isEnabled();
                },
                30000))
            return nullptr;
        root.Course().Select(RowIndex(Rows(win).value(0)));
        MExam* exam = win.Exam();
        if (!QTest::qWaitFor([&] { return exam->isVisible(); }, 10000)) return nullptr;
        return exam;
    }
    // A reference to the view's own list, not a copy. Callers read it with value(), which gives
    // null past the end.
    static const QVector<WContent*>& Rows(Win& win) { return win.Side()->Course()->Rows(); }
    // The exam screen has two clocks told apart by object name: "examClock" runs the attempt,
    // "waitClock" the retake wait. The result is null if no clock has that name.
    static ExamClock* Clock(MExam* exam, const char* name) {
        return exam->widget()->findChild<ExamClock*>(QLatin1String(name));
    }
    static bool OpenDialog(Win& win) {
        for (WDialog* dialog : win.findChildren<WDialog*>())
            if (dialog->isVisible()) return true;
        return false;
    }
    // Deletes the dialogs instead of answering them, so no choice is made on the learner's behalf.
    // The list is complete before the first delete, and a deleted dialog removes itself from the
    // window's children.
    static void CloseDialogs(Win& win) {
        for (WDialog* dialog : win.findChildren<WDialog*>())
            delete dialog;
    }

    // Created after the database is open and kept until the test object goes, so it outlives every
    // Root the tests build.
    std::unique_ptr<Config> config_;
    // Set once in initTestCase(); both courses use it as their path, and the picture lies in its
    // data folder.
    QString folder_;
};

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(ExamTest)
#include "tst_exam.moc"
