// An online exam in the real window against the reference course server under the API
// host's real name: the server's consent, its wait, its failures, and an answer that
// arrives after the learner has moved on.
#include "CourseServerProcess.h"
#include "app/Config.h"
#include "app/Database.h"
#include "course/SCourse.h"
#include "course/WExam.h"
#include "exam/BLoad.h"
#include "exam/ExamRules.h"
#include "exam/MExam.h"
#include "library/CourseLibrary.h"
#include "library/ProgressStore.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {
// These ids are raw bytes. The request bodies carry them as they are, while the JSON and the
// server's course table use their hex form.
const QByteArray kLid(12, '\x61');
const QByteArray kCid(12, '\x62');
// Hex text, used as it stands for the JSON id and the key in the wait table. The bodies need
// QByteArray::fromHex(kQuiz) instead.
const char kQuiz[] = "e00000000000000000000002";
const char kWaitPrefix[] = "› شرکت مجدد در آزمون پس از: ";

// The order matters: Quiz() takes row 0 and answerAfterMovingOnIsDropped() leaves for row 1. The
// stored copy and the served one are both built from this array.
QJsonArray Data() {
    return {QJsonObject{{"_id", kQuiz},
                        {"type", "exm"},
                        {"stat", 1},
                        {"name", "Open quiz"},
                        {"exam", QJsonObject{{"online", 1}, {"mark", 100}}},
                        {"items", QJsonArray{QJsonObject{{"_id", "9e0000000000000000000005"},
                                                         {"desc", "Pick a"},
                                                         {"opts", QJsonArray{"a", "b"}}}}}},
            QJsonObject{{"_id", "1e0000000000000000000002"},
                        {"type", "txt"},
                        {"stat", 1},
                        {"name", "Other"},
                        {"text", "<p>x</p>"}}};
}
} // namespace

// One server process and one stored course last for all the tests. init() resets what a test can
// change, and each test builds a Root of its own.
class ExamOnlineTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        // This must be set: an empty value would turn the paths below into "/course" and "/served"
        // at the root of the file system.
        const QString tmp = qEnvironmentVariable("ORV_TEST_TMP");
        folder_ = tmp + "/course";
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(QDir().mkpath(tmp + "/served"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        server_ = std::make_unique<CourseServerProcess>(tmp + "/served");
        // A check that fails in initTestCase() makes QtTest skip the test functions, so none of
        // them runs without the server.
        QVERIFY(server_->Start());
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.path = folder_;
        // The same number as Serve() gives, so the server has nothing newer to offer.
        row.sync = 1;
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"_id", QString(kCid.toHex())}, {"name", "Online"}})
                .toJson());
        row.data = QString::fromUtf8(QJsonDocument(Data()).toJson());
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    void init() {
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        // A report left in the queue would be sent when the next Root starts and could come first
        // in Reports().
        QSqlQuery(QStringLiteral("DELETE FROM uploads"));
        // Takes back the last test's script; the lasting 500 of serverFailure() would otherwise
        // refuse every later start.
        server_->Script({});
        server_->ClearLogs();
        Serve(-1);
    }

    // x-wait 120: no attempt, the count-down runs from the server's wait, and it is kept.
    void serverWaitStartsTheCountdown() {
        Serve(120);
        Root root;
        Win& win = root.Window();
        MExam* exam = Open(root);
        QVERIFY(exam);
        Click(exam->StartButton());
        QVERIFY(exam->StartButton()->busy);
        QTRY_VERIFY_WITH_TIMEOUT(exam->WaitLabel()->isVisible(), 30000);
        QVERIFY(!exam->StartButton()->busy);
        // Seconds are not padded: 120 s reads "2:0" and 119 s reads "1:59". Both pass, since a
        // second may go by before the label is read.
        const QString text = exam->WaitLabel()->text();
        QVERIFY2(text == kWaitPrefix + QStringLiteral("2:0") ||
                     text == kWaitPrefix + QStringLiteral("1:59"),
                 qPrintable(text));
        QVERIFY(!exam->StartButton()->isVisible());
        QVERIFY(!(root.Course().Attempt() == RowIndex(Quiz(win))));
        // The stored value is the moment the wait ends, not the moment of the answer. An answer at
        // 1000 stores 1120; read at 1002, the expected value is 1122, and the difference of 2 is
        // within the 3 allowed.
        const qint64 stored = ProgressStore::FailedAt(Quiz(win)->Id());
        QVERIFY(qAbs(stored - (QDateTime::currentSecsSinceEpoch() + 120)) <= 3);
        QVERIFY(Asked());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // No wait: the attempt begins; an online exam's failure is reported too.
    void consentThenFailureIsReported() {
        Root root;
        Win& win = root.Window();
        MExam* exam = Open(root);
        QVERIFY(exam);
        Click(exam->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT((root.Course().Attempt() == RowIndex(Quiz(win))), 30000);
        // No option has been chosen, so ending here gives the failure to be reported.
        Click(exam->EndButton());
        QVERIFY(!root.Course().IsPassed(RowIndex(Quiz(win))));
        // Starting from a QByteArray makes each + append a byte; two chars alone would be added as
        // integers. The course's two ids fill bytes 2 to 25, then come the quiz id and a zero
        // byte.
        const QByteArray body =
            QByteArray(1, char(111)) + char(1) + kLid + kCid + QByteArray::fromHex(kQuiz) + char(0);
        QTRY_VERIFY_WITH_TIMEOUT(!server_->Reports().isEmpty(), 30000);
        QCOMPARE(server_->Reports().first().body.toHex(), body.toHex());
        QVERIFY(exam->StartButton()->isVisible()); // no wait: another try at once
        root.Course().Stop(PlaySession::Why::Close);
    }

    // An error reply or no server: the error line, and "Start Exam" stays for another try.
    void serverFailure() {
        // Only "wait" requests fail, so the course itself still opens.
        server_->Script(QJsonObject{{"always", QJsonObject{{"kind", "wait"}, {"status", 500}}}});
        Root root;
        Win& win = root.Window();
        MExam* exam = Open(root);
        QVERIFY(exam);
        Click(exam->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT(exam->ErrorLabel()->isVisible(), 30000);
        QVERIFY(!exam->StartButton()->busy);
        QVERIFY(exam->StartButton()->isVisible());
        QVERIFY(!(root.Course().Attempt() == RowIndex(Quiz(win))));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The learner moves on while the server thinks: its answer starts nothing hidden, and
    // the exam can be started again later.
    void answerAfterMovingOnIsDropped() {
        // The delay keeps the answer away until the learner has left the quiz. The queue has a
        // single entry, so the second start below is answered without it.
        server_->Script(
            QJsonObject{{"queue", QJsonArray{QJsonObject{{"kind", "wait"}, {"delay", 3}}}}});
        Root root;
        Win& win = root.Window();
        MExam* exam = Open(root);
        QVERIFY(exam);
        Click(exam->StartButton());
        QVERIFY(exam->StartButton()->busy);
        WContent* other = win.Side()->Course()->Rows().value(1);
        root.Course().Select(RowIndex(other));
        QCOMPARE(CurrentRow(root), other);
        // The checks below mean something only once the answer is in; before that, no attempt
        // could have begun anyway.
        QTRY_VERIFY_WITH_TIMEOUT(!exam->StartButton()->busy, 30000);
        QVERIFY(!(root.Course().Attempt() == RowIndex(Quiz(win))));
        QVERIFY(!exam->isVisible());
        root.Course().Select(RowIndex(Quiz(win)));
        QCOMPARE(CurrentRow(root), static_cast<WContent*>(Quiz(win)));
        QVERIFY(exam->StartButton()->isVisible());
        // The quiz comes back at its start page, not with questions opened by the dropped answer.
        QVERIFY(!exam->QuestionsBlock()->isVisible());
        Click(exam->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT((root.Course().Attempt() == RowIndex(Quiz(win))), 30000);
        Click(exam->EndButton());
        root.Course().Stop(PlaySession::Why::Close);
    }

private:
    // The server's exam table: -1 leaves the exam out (no wait).
    void Serve(int wait) {
        QJsonObject waits;
        // Serve(120) gives the quiz an entry of 120, and Serve(-1) leaves the table empty.
        if (wait >= 0) waits.insert(kQuiz, wait);
        // The key is the hex of both ids joined, 48 digits in all.
        QJsonObject courses{
            {QString(kLid.toHex() + kCid.toHex()),
             QJsonObject{{"info", QJsonObject{{"_id", QString(kCid.toHex())}, {"name", "Online"}}},
                         {"data", Data()},
                         {"sync", 1}}}};
        server_->State(QJsonObject{{"courses", courses}, {"version", "30-34"}, {"waits", waits}});
    }
    // Opens the course and chooses the quiz. It returns null on a timeout, so callers must check
    // the result before using it.
    MExam* Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return nullptr;
        root.Course().Open(kLid, kCid);
        if (!QTest::qWaitFor(
                [&] {
                    // Both rows must be there before Quiz() can find its row, and the sidebar must
                    // be enabled again before a row is chosen.
                    return (root.Course().state() != OpenCourse::State::Idle) &&
                           win.Side()->Course()->isVisible() &&
                           win.Side()->Course()->Rows().size() == 2 && win.Side()->isEnabled();
                },
                30000))
            return nullptr;
        root.Course().Select(RowIndex(Quiz(win)));
        return QTest::qWaitFor([&] { return win.Exam()->isVisible(); }, 10000) ? win.Exam()
                                                                               : nullptr;
    }
    // Null when the list is empty or its first row is not an exam, because value(0) and
    // qobject_cast both give null then.
    static WExam* Quiz(Win& win) {
        return qobject_cast<WExam*>(win.Side()->Course()->Rows().value(0));
    }
    static void Click(BLoad* button) { QTest::mouseClick(button, Qt::LeftButton); }
    bool Asked() const {
        // Unlike the failure report, this body has no course id: two leading bytes, kLid and the
        // quiz id. init() clears the log, so a match belongs to the current test.
        for (const auto& request : server_->Requests())
            if (request.kind == "wait" &&
                request.body.toHex() ==
                    (QByteArray(1, char(0x32)) + char(1) + kLid + QByteArray::fromHex(kQuiz))
                        .toHex())
                return true;
        return false;
    }

    QString folder_;
    // Made after the database is open and kept for the whole run, so it outlives each test's Root.
    std::unique_ptr<Config> config_;
    std::unique_ptr<CourseServerProcess> server_;
};

QTEST_MAIN(ExamOnlineTest)
#include "tst_exam_online.moc"
