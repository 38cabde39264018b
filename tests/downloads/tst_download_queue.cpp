// The download queue against the reference download server under the download hosts'
// real names: the night window with a clock the test sets, the requests the worker makes,
// resumption, statuses, the pause for the playing item, removal, the mends for gone
// courses, unknown variants, double completion reports and the quit.
#include "DlServer.h"
#include "QueueRig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "downloads/DownloadQueue.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <time.h>

using namespace QueueRig;

namespace {
const QDate kDay(2026, 6, 10);
// Spring forward in Europe/Berlin: 02:00 becomes 03:00.
const QDate kSpring(2026, 3, 29);

QDateTime At(const QDate& d, int h, int m, int s = 0) {
    return QDateTime(d, QTime(h, m, s));
}

QJsonObject Fault(const QString& key, const QJsonValue& value) {
    return QJsonObject{{key, value}};
}

int TableRows() {
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM downloads"));
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class QueueTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<DlServer> server_;
    std::unique_ptr<DownloadQueue> queue_;
    Clock clock_;
    const QByteArray lid_ = Id(1);
    const QByteArray cid_ = Id(2);
    QString src_;
    QString folder_;

    QString Cache(const QByteArray& mid, bool low = false) const {
        return folder_ + QLatin1Char('/') + CacheName::File(mid, low);
    }
    qint64 SizeOf(const QString& path) const { return QFileInfo(path).size(); }
    // The row of a file, or null once it left the list.
    const DownloadQueue::Row* RowOf(const QByteArray& mid) const {
        for (const DownloadQueue::Row& row : queue_->Rows())
            if (row.mid == mid) return &row;
        return nullptr;
    }
    int IndexOf(const QByteArray& mid) const {
        const DownloadQueue::Row* row = RowOf(mid);
        return row ? queue_->IndexOf(row->id) : -1;
    }
    bool Add(const QByteArray& mid, qint64 size, const QByteArray& cid = QByteArray()) {
        return queue_->Add(lid_, cid.isEmpty() ? cid_ : cid, mid, false, size,
                           QStringLiteral("Item %1").arg(int(uchar(mid[11]))));
    }
    // Requests for one file, in order.
    QList<DlServer::Request> RequestsFor(const QByteArray& mid) const {
        QList<DlServer::Request> out;
        for (const DlServer::Request& r : server_->Requests())
            if (r.path == PathOf(lid_, cid_, mid, false)) out << r;
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        src_ = tmp_.filePath("src");
        folder_ = tmp_.filePath("course");
        QVERIFY(QDir().mkpath(src_));
        QVERIFY(AddCourse(lid_, cid_, folder_));
        server_ = std::make_unique<DlServer>(src_, QStringLiteral("0-4"));
        QVERIFY(server_->Start());
    }

    void init() {
        QSqlQuery().exec(QStringLiteral("DELETE FROM downloads"));
        QDir(folder_).removeRecursively();
        QVERIFY(QDir().mkpath(folder_));
        server_->Script(QJsonObject());
        server_->ClearLog();
        clock_.Set(At(kDay, 22, 30));
        queue_ = std::make_unique<DownloadQueue>(nullptr, clock_.Function());
    }

    void cleanup() { queue_.reset(); }

    // Where the window stands and when the scheduler looks next, also on the night a
    // boundary hour does not exist.
    void scheduler_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QDateTime>("due");
        QTest::newRow("21:59, due at the start")
            << At(kDay, 21, 59) << 22 << 24 << false << At(kDay, 22, 0, 1);
        QTest::newRow("22:00:01, inside till midnight")
            << At(kDay, 22, 0, 1) << 22 << 24 << true << At(kDay.addDays(1), 0, 0, 1);
        QTest::newRow("00:00:01, the next night")
            << At(kDay.addDays(1), 0, 0, 1) << 22 << 24 << false << At(kDay.addDays(1), 22, 0, 1);
        QTest::newRow("after till, tomorrow's start")
            << At(kDay, 23, 30) << 20 << 23 << false << At(kDay.addDays(1), 20, 0, 1);
        QTest::newRow("missing from moves to 03:00")
            << At(kSpring, 1, 30) << 2 << 5 << false << At(kSpring, 3, 0, 1);
        QTest::newRow("inside after a missing from")
            << At(kSpring, 3, 30) << 2 << 5 << true << At(kSpring, 5, 0, 1);
        QTest::newRow("missing till moves to 03:00")
            << At(kSpring, 1, 30) << 1 << 2 << true << At(kSpring, 3, 0, 1);
    }
    void scheduler() {
        QFETCH(QDateTime, now);
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(bool, inside);
        QFETCH(QDateTime, due);
        clock_.Set(now);
        QSignalSpy hours(queue_.get(), &DownloadQueue::HoursChanged);
        QSignalSpy state(queue_.get(), &DownloadQueue::StateChanged);
        queue_->Schedule(from, till);
        QCOMPARE(queue_->InWindow(), inside);
        QCOMPARE(queue_->Due(), due);
        // What the screen is told: the hours (no off notice) and the window's state.
        QCOMPARE(hours.size(), 1);
        QCOMPARE(hours.at(0), (QVariantList{from, till}));
        QCOMPARE(state.size(), 1);
        QCOMPARE(state.at(0), (QVariantList{inside, false}));
    }

    // From 22 to 24: idle at 21:59, the first row starts at 22:00:01, stopped at 00:00:01
    // with its bytes kept; a clock set forward into the next window without any tick is
    // noticed within a minute, and the row resumes where it stopped.
    void nightWindow() {
        const QByteArray mid = Id(10);
        const QByteArray source = Source(src_, mid, false, 3, 300000);
        server_->Script(QJsonObject{{"always", Fault("rate", 100000)}});
        clock_.Set(At(kDay, 21, 59));
        queue_->Schedule(22, 24);
        QVERIFY(Add(mid, 300000));
        QVERIFY(!queue_->Busy());

        clock_.Set(At(kDay, 22, 0, 1));
        queue_->Tick();
        QVERIFY(queue_->Busy());
        QCOMPARE(queue_->Current(), IndexOf(mid));
        QVERIFY(RowOf(mid)->working);
        QVERIFY(server_->WaitForRequests(1, 20000));
        const DlServer::Request first = server_->Requests().at(0);
        QCOMPARE(first.path, PathOf(lid_, cid_, mid, false));
        QCOMPARE(first.rawQuery, QStringLiteral("r=0&f=3&v=33&bytes=0"));
        QCOMPARE(first.scheme, QStringLiteral("http"));
        QCOMPARE(first.host, 0);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache(mid)) > 20000, 20000);

        clock_.Set(At(kDay.addDays(1), 0, 0, 1));
        queue_->Tick();
        // The worker's final report ends the job and stops the row.
        QTRY_VERIFY_WITH_TIMEOUT(!queue_->Busy() && RowOf(mid)->state == -1, 20000);
        QVERIFY(!RowOf(mid)->working);
        const qint64 kept = SizeOf(Cache(mid));
        QVERIFY(kept > 0 && kept < source.size());
        QVERIFY(Read(Cache(mid)) == source.left(int(kept)));

        clock_.Set(At(kDay.addDays(1), 22, 30));
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Busy() || queue_->Rows().isEmpty(), 65000);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(mid)) == source);
        const QList<DlServer::Request> all = RequestsFor(mid);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[1].Bytes(), kept);
        QCOMPARE(TableRows(), 0);
    }

    // What the first requests ask for, by what is on disk, and that the file ends whole:
    // the size it must reach follows the header the file is given, also when a restart
    // changes it (an empty file counts as variant 3, 184 bytes; variant 0 has 186).
    void requests_data() {
        QTest::addColumn<int>("serverVariant");
        QTest::addColumn<QByteArray>("onDisk");    // "source:N" = the source's first N bytes
        QTest::addColumn<QJsonArray>("faults");    // the first requests' faults
        QTest::addColumn<QStringList>("expected"); // "f/bytes/status" per request
        QTest::newRow("resumed, variant 1")
            << 1 << QByteArray("source:1000") << QJsonArray() << QStringList{"1/1000/200"};
        QTest::newRow("no file") << 3 << QByteArray() << QJsonArray() << QStringList{"3/0/200"};
        QTest::newRow("changed on the server: 400, again from 0 with f=0")
            << 3 << QByteArray("variant0:1000") << QJsonArray()
            << QStringList{"0/1000/400", "0/0/200"};
        // The server pauses two bytes before the end of the variant-0 file: where a file
        // counted with the 184-byte header would already look whole.
        const QJsonObject shortOfEnd{{"stall", 3}, {"after", 50000 + 184}};
        QTest::newRow("no file, 400, again as variant 0")
            << 0 << QByteArray() << QJsonArray{Fault("status", 400), shortOfEnd}
            << QStringList{"3/0/400", "0/0/200"};
        QTest::newRow("no file, the server sends variant 0")
            << 0 << QByteArray() << QJsonArray{shortOfEnd} << QStringList{"3/0/200"};
        QTest::newRow("already complete")
            << 3 << QByteArray("source:all") << QJsonArray() << QStringList{};
    }
    void requests() {
        QFETCH(int, serverVariant);
        QFETCH(QByteArray, onDisk);
        QFETCH(QJsonArray, faults);
        QFETCH(QStringList, expected);
        const QByteArray mid = Id(20);
        const qint64 size = 50000;
        const QByteArray source = Source(src_, mid, false, serverVariant, size, 7);
        server_->Script(QJsonObject{{"queue", faults}});
        // The row leaves the list only with its whole file on disk.
        QList<QByteArray> removedWith;
        QObject scope;
        connect(queue_.get(), &DownloadQueue::RowRemoved, &scope,
                [&] { removedWith << Read(Cache(mid)); });
        if (onDisk == "source:all")
            QVERIFY(Write(Cache(mid), source));
        else if (onDisk == "source:1000")
            QVERIFY(Write(Cache(mid), source.left(1000)));
        else if (onDisk == "variant0:1000")
            QVERIFY(Write(Cache(mid), QByteArray(1000, '\0')));
        QVERIFY(Add(mid, size));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(mid)) == source);
        QCOMPARE(removedWith.size(), 1);
        QVERIFY(removedWith[0] == source);
        QStringList seen;
        for (const DlServer::Request& r : RequestsFor(mid))
            seen << QStringLiteral("%1/%2/%3")
                        .arg(r.query.value("f").toString())
                        .arg(r.Bytes())
                        .arg(r.status);
        QCOMPARE(seen, expected);
    }

    // A transfer that fails: the next attempt, 15 s later, goes over HTTPS with r=1.
    void retryOverHttps() {
        const QByteArray mid = Id(30);
        const QByteArray source = Source(src_, mid, false, 3, 40000);
        server_->Script(QJsonObject{{"queue", QJsonArray{Fault("reset_after", 0)}}});
        QVERIFY(Add(mid, 40000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 60000);
        QVERIFY(Read(Cache(mid)) == source);
        const QList<DlServer::Request> r = RequestsFor(mid);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].scheme, QStringLiteral("http"));
        QCOMPARE(r[0].rawQuery, QStringLiteral("r=0&f=3&v=33&bytes=0"));
        QCOMPARE(r[1].scheme, QStringLiteral("https"));
        QCOMPARE(r[1].rawQuery, QStringLiteral("r=1&f=3&v=33&bytes=0"));
        QCOMPARE(r[1].host, 0);
        QVERIFY2(r[1].t - r[0].t >= 14.9, qPrintable(QString::number(r[1].t - r[0].t)));
    }

    // A reply that ends cleanly but short is retried like a failed one: 15 s later, over
    // HTTPS with r=1, from what reached the disk; the server is never asked back to back.
    void shortReplyWaits_data() {
        QTest::addColumn<int>("sent");
        QTest::newRow("empty 200 body") << 0;
        QTest::newRow("short body") << 20000;
    }
    void shortReplyWaits() {
        QFETCH(int, sent);
        const QByteArray mid = Id(35);
        const QByteArray source = Source(src_, mid, false, 3, 40000);
        // Without a length, the server's close ends the body: a short reply, not an error.
        server_->Script(QJsonObject{
            {"queue", QJsonArray{QJsonObject{{"no_length", true}, {"close_after", sent}}}}});
        QVERIFY(Add(mid, 40000));
        queue_->Schedule(22, 24);
        QVERIFY(server_->WaitForRequests(1, 20000, true));
        QCOMPARE(server_->Requests().at(0).sent, qint64(sent));
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 60000);
        QVERIFY(Read(Cache(mid)) == source);
        QVERIFY(server_->WaitForRequests(2, 10000, true));
        const QList<DlServer::Request> r = RequestsFor(mid);
        QCOMPARE(r.size(), 2);
        QVERIFY2(r[1].t - r[0].end >= 14.9, qPrintable(QString::number(r[1].t - r[0].end)));
        QCOMPARE(r[1].scheme, QStringLiteral("https"));
        QCOMPARE(r[1].rawQuery, QStringLiteral("r=1&f=3&v=33&bytes=%1").arg(sent));
    }

    // 302 sends the worker to server 2 with attempt 0; 404 fails its row with the error
    // mark and the reset button, and the queue moves on to the next row.
    void statuses() {
        const QByteArray a = Id(40), b = Id(41), c = Id(42);
        const QByteArray sa = Source(src_, a, false, 3, 30000, 1);
        Source(src_, b, false, 3, 30000, 2);
        const QByteArray sc = Source(src_, c, false, 3, 30000, 3);
        server_->Script(QJsonObject{
            {"queue", QJsonArray{Fault("status", 302), QJsonObject(), Fault("status", 404)}}});
        QVERIFY(Add(a, 30000) && Add(b, 30000) && Add(c, 30000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().size() == 1 && !queue_->Busy(), 30000);
        QVERIFY(Read(Cache(a)) == sa);
        QVERIFY(Read(Cache(c)) == sc);
        const QList<DlServer::Request> ra = RequestsFor(a);
        QCOMPARE(ra.size(), 2);
        QCOMPARE(ra[0].status, 302);
        QCOMPARE(ra[1].host, 2);
        QCOMPARE(ra[1].Attempt(), 0);
        QCOMPARE(ra[1].scheme, QStringLiteral("http"));
        QVERIFY(RowOf(b));
        QCOMPARE(RowOf(b)->state, 404);
        QVERIFY(!RowOf(b)->working);
        QVERIFY(queue_->HasErrors());
        QCOMPARE(RequestsFor(b).size(), 1);
        QCOMPARE(TableRows(), 1);
        // Nothing starts again until the reset; then it does.
        queue_->Next();
        QVERIFY(!queue_->Busy());
        QSignalSpy errors(queue_.get(), &DownloadQueue::ErrorsChanged);
        queue_->ResetErrors();
        QVERIFY(!queue_->HasErrors());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(RowOf(b)->state, 0);
        QVERIFY(queue_->Busy());
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QCOMPARE(RequestsFor(b).size(), 2);
    }

    // Opening the item being fetched stops the worker, which lets go of the file; while the
    // player holds the file the worker writes nothing, and goes on once it is free. The end
    // of playback clears a pause the learner made.
    void pauseForPlayingItem() {
        const QByteArray mid = Id(50);
        const QByteArray source = Source(src_, mid, false, 3, 200000);
        server_->Script(QJsonObject{{"always", Fault("rate", 80000)}});
        QVERIFY(Add(mid, 200000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache(mid)) > 10000, 20000);

        queue_->Pause(true, mid);
        // The player's claim waits for the worker, as the engine's does.
        QVERIFY(CacheFiles::WaitFree(Cache(mid), 30000));
        QVERIFY(CacheFiles::Claim(Cache(mid), this)); // the player opens it
        QTRY_VERIFY_WITH_TIMEOUT(!queue_->Busy(), 10000);
        const qint64 before = SizeOf(Cache(mid));
        // The learner resumes (the pause button): the worker waits for the file.
        queue_->Pause(!queue_->Paused(), QByteArray());
        QVERIFY(!queue_->Paused());
        QVERIFY(queue_->Busy());
        queue_->Pause(!queue_->Paused(), QByteArray()); // and pauses again
        QVERIFY(queue_->Paused());
        QTRY_VERIFY_WITH_TIMEOUT(!queue_->Busy(), 10000);
        QCOMPARE(RequestsFor(mid).size(), 1);
        QCOMPARE(SizeOf(Cache(mid)), before);

        CacheFiles::Release(Cache(mid), this); // playback ends
        queue_->Pause(false, QByteArray());
        QVERIFY(!queue_->Paused());
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(mid)) == source);
        QCOMPARE(RequestsFor(mid).at(1).Bytes(), before);
    }

    // Opening the item being fetched while the worker's thread is held up mid-transfer: the
    // pause returns at once, and the play's claim of the file fails while the worker still
    // has it. Once the worker is let go it closes the file and gives it up; the claim then
    // succeeds, and the file holds the server's first bytes, nothing else.
    void pauseDoesNotWaitForWorker() {
        const QByteArray mid = Id(55);
        const QByteArray source = Source(src_, mid, false, 3, 300000);
        // The server sends the first bytes and then holds the transfer open.
        server_->Script(QJsonObject{{"always", QJsonObject{{"stall", 120}, {"after", 20000}}}});
        QVERIFY(Add(mid, 300000));
        queue_->Schedule(22, 24);
        QTRY_COMPARE_WITH_TIMEOUT(SizeOf(Cache(mid)), qint64(20000), 20000);

        // The worker's thread is the queue's child; a call queued onto it holds it up.
        auto* thread = queue_->findChild<QThread*>();
        QVERIFY(thread && thread->isRunning());
        QSemaphore entered, letGo;
        std::atomic<bool> held{true};
        auto* gate = new QObject;
        gate->moveToThread(thread);
        QMetaObject::invokeMethod(
            gate,
            [&, gate] {
                entered.release();
                letGo.tryAcquire(1, 60000);
                held = false;
                gate->deleteLater();
            },
            Qt::QueuedConnection);
        QVERIFY(entered.tryAcquire(1, 30000));

        const char player = 0; // the engine's play, as another owner
        queue_->Pause(true, mid);
        QVERIFY(held); // returned while the worker could not have moved
        QVERIFY(queue_->Paused());
        QVERIFY(queue_->Busy()); // the job's final report is still to come
        QVERIFY(!CacheFiles::Claim(Cache(mid), &player));

        letGo.release();
        QVERIFY(CacheFiles::WaitFree(Cache(mid), 30000));
        QVERIFY(CacheFiles::Claim(Cache(mid), &player));
        QTRY_VERIFY_WITH_TIMEOUT(!queue_->Busy() && RowOf(mid)->state == -1, 30000);
        QVERIFY(Read(Cache(mid)) == source.left(20000));
        QCOMPARE(RequestsFor(mid).size(), 1);
        CacheFiles::Release(Cache(mid), &player);
    }

    // Deleting the row in progress aborts its transfer; the next row starts after the
    // worker's last report, and the deleted row's bytes stay on disk.
    void removeInProgress() {
        const QByteArray a = Id(60), b = Id(61);
        const QByteArray sa = Source(src_, a, false, 3, 300000, 1);
        const QByteArray sb = Source(src_, b, false, 3, 30000, 2);
        server_->Script(QJsonObject{{"queue", QJsonArray{Fault("rate", 50000)}}});
        QVERIFY(Add(a, 300000) && Add(b, 30000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache(a)) > 10000, 20000);
        const qint64 id = RowOf(a)->id;
        QVERIFY(queue_->Remove(id));
        QVERIFY(!RowOf(a));
        QVERIFY(!queue_->Remove(id)); // a second press finds nothing
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(b)) == sb);
        QVERIFY(server_->WaitForRequests(2, 10000, true));
        const QList<DlServer::Request> ra = RequestsFor(a);
        QCOMPARE(ra.size(), 1);
        QVERIFY(ra[0].sent < sa.size());
        const qint64 kept = SizeOf(Cache(a));
        QVERIFY(kept > 0 && Read(Cache(a)) == sa.left(int(kept)));
        QCOMPARE(TableRows(), 0);
    }

    // A file given up for deletion just as its job completes: the job's reports, still on
    // their way, do not complete the row; the deletion runs on the last of them, and the
    // row is fetched again and leaves the list with the whole file.
    void releaseAsTheJobCompletes() {
        const QByteArray mid = Id(95);
        const QByteArray source = Source(src_, mid, false, 3, 20000);
        QVERIFY(Add(mid, 20000));
        queue_->Schedule(22, 24);
        QVERIFY(queue_->Busy());
        // Without turning the event loop: the worker fetches the whole file and lets go of
        // it, while its reports wait here.
        QElapsedTimer waited;
        waited.start();
        while (!(SizeOf(Cache(mid)) == source.size() && !CacheFiles::Claimed(Cache(mid))) &&
               waited.elapsed() < 30000)
            QThread::msleep(10);
        QVERIFY(queue_->Busy());
        bool deleted = false;
        queue_->Release({Cache(mid)}, [&] { deleted = QFile::remove(Cache(mid)); });
        QVERIFY(!deleted);
        QTRY_VERIFY_WITH_TIMEOUT(deleted && queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(mid)) == source);
        const QList<DlServer::Request> r = RequestsFor(mid);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[1].Bytes(), qint64(0));
    }

    // A finished job reports completion twice; the second report must not take the next
    // row with it: that row stays until its own file is whole.
    void finishedJobKeepsNextRow() {
        const QByteArray a = Id(70), b = Id(71);
        const QByteArray sa = Source(src_, a, false, 3, 20000, 1);
        const QByteArray sb = Source(src_, b, false, 3, 200000, 2);
        server_->Script(QJsonObject{{"queue", QJsonArray{QJsonObject(), Fault("rate", 100000)}}});
        QVERIFY(Add(a, 20000) && Add(b, 200000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 30000);
        QVERIFY(Read(Cache(a)) == sa);
        QVERIFY(Read(Cache(b)) == sb);
        QCOMPARE(RequestsFor(b).size(), 1);
    }

    // Rows that must not be fetched: their course is gone, or their file's variant byte
    // is unknown (above 3, or negative). Each fails with its own mark, nothing is
    // requested or changed for it, and the queue goes on with the next row.
    void unfetchable_data() {
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<int>("firstByte"); // -1: no file
        QTest::addColumn<int>("state");
        QTest::newRow("course gone") << Id(99) << -1 << int(DownloadQueue::kCourseGone);
        QTest::newRow("variant 7") << cid_ << 7 << 5;
        QTest::newRow("variant -16") << cid_ << 0xF0 << 5;
    }
    void unfetchable() {
        QFETCH(QByteArray, cid);
        QFETCH(int, firstByte);
        QFETCH(int, state);
        const QByteArray bad = Id(80), good = Id(81);
        Source(src_, bad, false, 3, 20000, 1);
        const QByteArray sg = Source(src_, good, false, 3, 20000, 2);
        QByteArray onDisk;
        if (firstByte >= 0) {
            onDisk = QByteArray(500, 'x');
            onDisk[0] = char(firstByte);
            QVERIFY(Write(Cache(bad), onDisk));
        }
        QVERIFY(Add(bad, 20000, cid) && Add(good, 20000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().size() == 1 && !queue_->Busy(), 30000);
        QVERIFY(Read(Cache(good)) == sg);
        QCOMPARE(RowOf(bad)->state, state);
        QVERIFY(!RowOf(bad)->working);
        QVERIFY(queue_->HasErrors());
        QCOMPARE(server_->Requests().size(), 1);
        if (firstByte >= 0)
            QVERIFY(Read(Cache(bad)) == onDisk);
        else
            QVERIFY(!QFileInfo::exists(Cache(bad)));
    }

    // The window's close: the worker stops, closes its file and its thread ends; a resume
    // that comes after (the last stop of the item) starts nothing.
    void shutdownWhileDownloading() {
        const QByteArray mid = Id(90);
        Source(src_, mid, false, 3, 300000);
        server_->Script(QJsonObject{{"always", Fault("rate", 50000)}});
        QVERIFY(Add(mid, 300000));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache(mid)) > 10000, 20000);
        queue_->Shutdown();
        QVERIFY(!queue_->Busy());
        QVERIFY(!CacheFiles::Claimed(Cache(mid)));
        QVERIFY(server_->WaitForRequests(1, 10000, true));
        const qint64 kept = SizeOf(Cache(mid));
        queue_->Pause(false, QByteArray());
        queue_->Tick();
        QVERIFY(!queue_->Busy());
        QCOMPARE(server_->Requests().size(), 1);
        QCOMPARE(SizeOf(Cache(mid)), kept);
        QCOMPARE(TableRows(), 1); // the row stays queued for the next run
    }
};

int main(int argc, char** argv) {
    // The scheduler's daylight-saving cases are in this zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    QueueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_download_queue.moc"
