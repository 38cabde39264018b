// The learner's session without a window: the play session and the open course over the
// real engine (played into a PulseAudio null sink), the real database, and a course row
// whose refresh fails on the way (no course server here), so the stored course opens.
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/CourseLibrary.h"
#include "library/CourseProgress.h"
#include "library/ProgressStore.h"
#include "library/WatchedStore.h"
#include "media/Decoder.h"
#include "media/Errors.h"
#include "media/PlayRequests.h"
#include "session/CourseServer.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kLid(12, '\x51');
const QByteArray kCid(12, '\x52');

int Uploads() {
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM uploads"));
    return q.next() ? q.value(0).toInt() : -1;
}

// Everything the session tells the window, counted.
struct Shown {
    explicit Shown(PlaySession& s)
        : loading(&s, &PlaySession::Loading), started(&s, &PlaySession::Started),
          position(&s, &PlaySession::Position), failed(&s, &PlaySession::Failed),
          ended(&s, &PlaySession::Ended), opened(&s, &PlaySession::Opened) {}
    int Count() const {
        return loading.size() + started.size() + position.size() + failed.size() + ended.size() +
               opened.size();
    }
    QSignalSpy loading, started, position, failed, ended, opened;
};
} // namespace

class SessionTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        qRegisterMetaType<PlaySession::Why>();
        qRegisterMetaType<ShownItem>();
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        lesson_ = Rig::Make(61, Rig::Clip(60), false);
        other_ = Rig::Make(62, Rig::Clip(20), false);
        QVERIFY(lesson_.size[0] > 0 && other_.size[0] > 0);
        const QJsonArray data{
            Rig::MediaEntry(lesson_, "Lesson", 60),
            QJsonObject{{"_id", "1e0000000000000000000061"},
                        {"type", "txt"},
                        {"name", "Reading"},
                        {"stat", 1},
                        {"text", "<p>Read.</p>"}},
            QJsonObject{{"_id", "e00000000000000000000061"},
                        {"type", "exm"},
                        {"name", "Gate"},
                        {"stat", 1},
                        {"exam", QJsonObject{{"preq", 1}, {"mark", 50}}},
                        {"items", QJsonArray{QJsonObject{{"_id", "9e0000000000000000000061"},
                                                         {"desc", "Two?"},
                                                         {"opts", QJsonArray{"2", "3"}}}}}},
            Rig::MediaEntry(other_, "After the gate", 20),
        };
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        row.info = QString::fromUtf8(QJsonDocument(QJsonObject{{"name", "Signals"}}).toJson());
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    void init() {
        config_->pcont = false;
        QSqlQuery(QStringLiteral("DELETE FROM uploads"));
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        QSqlQuery(QStringLiteral("DELETE FROM watched"));
        CourseLibrary::SetUser(kLid, QJsonObject{});
        net_ = std::make_unique<QNetworkAccessManager>();
        net_->setAutoDeleteReplies(true);
        server_ = std::make_unique<CourseServer>(net_.get());
        decoder_ = std::make_unique<Decoder>();
        session_ = std::make_unique<PlaySession>(decoder_.get(), server_.get());
        course_ = std::make_unique<OpenCourse>(session_.get(), server_.get());
    }

    void cleanup() {
        course_->Stop(PlaySession::Why::Close);
        course_.reset();
        session_.reset();
        decoder_.reset();
        server_.reset();
        net_.reset();
    }

    // Page Down goes to the next chapter's start, Page Up to the one before, or to the
    // previous chapter when pressed within its first seconds.
    void chapters_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("target");
        QTest::newRow("next from the start") << 0 << true << 30;
        QTest::newRow("next from inside") << 45 << true << 90;
        QTest::newRow("next after the last") << 95 << true << -1;
        QTest::newRow("back inside a chapter") << 50 << false << 30;
        QTest::newRow("back at a chapter's start") << 31 << false << 0;
        QTest::newRow("back from the first") << 10 << false << 0;
    }
    void chapters() {
        QFETCH(int, second);
        QFETCH(bool, next);
        QFETCH(int, target);
        const Chapters marks{{"A", 0}, {"B", 30}, {"C", 90}};
        QCOMPARE(PlaySession::ChapterTarget(marks, second, next), target);
    }

    // A play goes Opening, Playing, and after its stop Closing until the engine lets go
    // of the file, then Idle; the stop stores the place and queues the stretch.
    void playThroughItsStates() {
        Shown shown(*session_);
        QSignalSpy stopped(session_.get(), &PlaySession::Stopped);
        decoder_->SetCourse(Rig::Folder(), QString());
        QVERIFY(session_->Play(lesson_, ShownItem{lesson_.id, "Lesson", 60, {}, false, {}}));
        QCOMPARE(session_->state(), PlaySession::State::Opening);
        QTRY_COMPARE_WITH_TIMEOUT(shown.started.size(), 1, 30000);
        QCOMPARE(session_->state(), PlaySession::State::Playing);
        QVERIFY(session_->Playing());
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 7, 30000);
        session_->SetPlaying(Playback::kPause);
        const int second = session_->Second();
        session_->Stop(PlaySession::Why::Stop);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().first().value<PlaySession::Why>(), PlaySession::Why::Stop);
        QVERIFY(!session_->Playing());
        QCOMPARE(ProgressStore::Position(lesson_.id), second);
        QCOMPARE(Uploads(), 0); // no course: nobody to report to
        QTRY_COMPARE_WITH_TIMEOUT(session_->state(), PlaySession::State::Idle, 20000);
    }

    // Reports of a play that was stopped, switched away from or left arrive late; none of
    // them changes what is shown or stored.
    void lateReports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("why");
        const QStringList kinds{"Loading", "Started", "Playing", "Error", "Closed"};
        const QList<QPair<const char*, PlaySession::Why>> stops{
            {"stop", PlaySession::Why::Stop},
            {"switch", PlaySession::Why::Switch},
            {"leave", PlaySession::Why::Leave}};
        for (const QString& kind : kinds)
            for (const auto& stop : stops)
                QTest::addRow("%s after %s", qPrintable(kind), stop.first)
                    << kind << int(stop.second);
    }
    void lateReports() {
        QFETCH(QString, kind);
        QFETCH(int, why);
        QVERIFY(Open());
        course_->Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 3, 30000);
        session_->SetPlaying(Playback::kPause);
        const int second = session_->Second();
        const auto reason = PlaySession::Why(why);
        if (reason == PlaySession::Why::Leave)
            QVERIFY(course_->Leave());
        else
            course_->Stop(reason);
        if (reason == PlaySession::Why::Switch) course_->Select(1); // a text: nothing plays
        Shown shown(*session_);
        QSignalSpy current(course_.get(), &OpenCourse::CurrentChanged);
        // The stopped play's Closed is still queued: a report sent now is one of its own,
        // late, as the engine would send it.
        if (kind == "Loading") Q_EMIT decoder_->Loading(0.5, QStringLiteral("late"));
        if (kind == "Started") Q_EMIT decoder_->Started(lesson_.id, 160, 90);
        if (kind == "Playing") Q_EMIT decoder_->Playing(second + 5, false);
        if (kind == "Error") Q_EMIT decoder_->Error(Err::kFileOpen, 0, QString());
        QTRY_COMPARE_WITH_TIMEOUT(session_->state(), PlaySession::State::Idle, 20000);
        QCOMPARE(shown.Count(), 0);
        QCOMPARE(current.size(), 0);
        QCOMPARE(ProgressStore::Position(lesson_.id), second);
        QCOMPARE(course_->Current(), reason == PlaySession::Why::Switch ? 1 : -1);
        QCOMPARE(Uploads(), 0); // 3 s is no stretch
    }

    // The stopped play's Closed comes after the next play was asked for: it ends nothing of
    // the new play, which starts and is the one reported.
    void switchKeepsTheNewPlay() {
        QVERIFY(Open());
        course_->Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 1, 30000);
        QSignalSpy started(session_.get(), &PlaySession::Started);
        course_->Select(0); // the current item again: nothing
        QCOMPARE(course_->Current(), 0);
        course_->PlayLoose(other_, ShownItem{other_.id, "Other", 20, {}, false, {}});
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        QCOMPARE(started.first().first().value<ShownItem>().id, other_.id);
        QCOMPARE(session_->state(), PlaySession::State::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 1, 30000);
    }

    // The open course: refused behind its gate with the gate named, the gate shown, a
    // pass stored once and kept for the next opening, and nothing chosen during an attempt.
    void gateAttemptAndPass() {
        QVERIFY(Open());
        QSignalSpy refused(course_.get(), &OpenCourse::Refused);
        QSignalSpy passed(course_.get(), &OpenCourse::Passed);
        QSignalSpy busy(course_.get(), &OpenCourse::ExamBusy);
        QVERIFY(course_->Closed(3));
        course_->Select(3);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toInt(), int(Err::kExamFirst));
        QCOMPARE(refused.first().at(1).toInt(), 2);
        QCOMPARE(course_->Current(), -1);
        course_->GoToExam();
        QCOMPARE(course_->Current(), 2);

        QVERIFY(course_->Share(2) < CourseProgress::kDone);
        QSignalSpy progressed(course_.get(), &OpenCourse::Progressed);
        course_->BeginAttempt(2);
        course_->Select(0);
        QCOMPARE(busy.size(), 1);
        QCOMPARE(course_->Current(), 2);
        QVERIFY(!course_->Leave());
        QCOMPARE(course_->state(), OpenCourse::State::Open);
        course_->EndAttempt(2, true, QByteArray("attempt"));
        course_->EndAttempt(2, true, QByteArray("again")); // already passed: no second pass
        QCOMPARE(passed.size(), 1);
        QVERIFY(course_->IsPassed(2));
        // A passed exam counts as done, once.
        QCOMPARE(progressed.size(), 1);
        QCOMPARE(progressed.first().first().toInt(), 2);
        QVERIFY(course_->Share(2) >= CourseProgress::kDone);
        QVERIFY(!course_->Closed(3));
        QCOMPARE(Uploads(), 2); // each attempt's report is queued until the server takes it

        QVERIFY(course_->Leave());
        QVERIFY(Open());
        QVERIFY(course_->IsPassed(2));
        course_->Select(3);
        QCOMPARE(course_->Current(), 3);
    }

    // What a play keeps as watched, played by the real engine: each stretch as its report
    // rounds it, merged with the rest of the item's, and the share of the item it covers.
    // Stretch ends fall two seconds clear of a rounding edge, so a report that comes a
    // moment late rounds the same; some round up past the last ten-second mark, where
    // the running stretch was last kept, so only the seek's or the stop's keeping
    // reaches them.
    void watchedWhilePlaying_data() {
        QTest::addColumn<int>("rate");        // the rate control's position: 5 is 1x
        QTest::addColumn<QList<int>>("legs"); // from, to, ...; to -1: to the end
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("share");
        QTest::newRow("one stretch") << 5 << QList<int>{0, 18} << "0-4" << 333;
        QTest::newRow("after a seek") << 5 << QList<int>{0, 18, 30, 48} << "0-4,6-10" << 666;
        QTest::newRow("overlapping") << 5 << QList<int>{0, 21, 10, 31} << "0-6" << 500;
        QTest::newRow("repeated") << 5 << QList<int>{0, 16, 0, 16} << "0-3" << 250;
        QTest::newRow("at 2x") << 15 << QList<int>{0, 41} << "0-8" << 666;
        QTest::newRow("to the end at 4x") << 35 << QList<int>{0, -1} << "0-12" << 1000;
    }
    void watchedWhilePlaying() {
        QFETCH(int, rate);
        QFETCH(QList<int>, legs);
        QFETCH(QString, stored);
        QFETCH(int, share);
        QVERIFY(Open());
        QSignalSpy started(session_.get(), &PlaySession::Started);
        QSignalSpy ended(session_.get(), &PlaySession::Ended);
        QSignalSpy progressed(course_.get(), &OpenCourse::Progressed);
        course_->Select(0);
        QVERIFY(started.wait(30000));
        session_->SetRate(rate);
        for (int i = 0; i + 1 < legs.size(); i += 2) {
            const int from = legs[i];
            const int to = legs[i + 1];
            if (i > 0) {
                session_->SetPlaying(Playback::kResume);
                session_->Seek(from);
                QTRY_VERIFY_WITH_TIMEOUT(qAbs(session_->Second() - from) <= 2, 30000);
            }
            if (to < 0)
                QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= to, 60000);
            session_->SetPlaying(Playback::kPause);
        }
        course_->Stop(PlaySession::Why::Stop);
        session_->SetRate(5);
        QStringList kept;
        for (const auto& i : WatchedStore::Watched(lesson_.id))
            kept << QStringLiteral("%1-%2").arg(i.first).arg(i.second);
        QCOMPARE(kept.join(QLatin1Char(',')), stored);
        QCOMPARE(course_->Share(0), share);
        QCOMPARE(course_->Share(0) >= CourseProgress::kDone, share >= 900);
        QVERIFY(!progressed.isEmpty());
        for (const QList<QVariant>& signal : qAsConst(progressed))
            QCOMPARE(signal.first().toInt(), 0);
    }

    // Deleting the playing item's files stops it first, keeps its place, and deletes the
    // file once the engine has let go of it.
    void deleteThePlayingItem() {
        const MediaItem doomed = Rig::Make(63, Rig::Clip(20), false);
        const QString file = Rig::PathOf(doomed);
        QVERIFY(QFile::exists(file));
        course_->SetLooseFolder(Rig::Folder());
        course_->PlayLoose(doomed, ShownItem{doomed.id, "Doomed", 20, {}, false, {}});
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 2, 30000);
        bool released = false;
        session_->Stop(PlaySession::Why::Stop);
        QVERIFY(ProgressStore::Position(doomed.id) >= 2);
        session_->WhenReleased([&] { released = QFile::remove(file); });
        QTRY_VERIFY_WITH_TIMEOUT(released, 20000);
        QVERIFY(!QFile::exists(file));
    }

private:
    bool Open() {
        QSignalSpy opened(course_.get(), &OpenCourse::Opened);
        course_->Open(kLid, kCid);
        return opened.wait(30000) && course_->state() == OpenCourse::State::Open &&
               course_->Model().items.size() == 4;
    }

    std::unique_ptr<Config> config_;
    std::unique_ptr<QNetworkAccessManager> net_;
    std::unique_ptr<CourseServer> server_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<PlaySession> session_;
    std::unique_ptr<OpenCourse> course_;
    MediaItem lesson_;
    MediaItem other_;
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
