// The streaming fetcher against the reference download server, reached under the real
// download host names inside the test's private network.
#include "DlServer.h"
#include "media/CacheName.h"
#include "media/Downloader.h"
#include "media/EX.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

namespace {
// How much later than the client's timer starts the server may log a request: on a kept
// connection whose last answer it is still finishing, up to about 50 ms were seen. The
// times the server measures from a request's arrival fall short by that much.
constexpr double kTransit = 0.1;
const QByteArray kLid = QByteArray::fromHex("0102030405060708090a0b0c");
const QByteArray kDigest = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
const QByteArray kCid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");

bool WaitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

QJsonObject Fault(const char* key, const QJsonValue& value) {
    return QJsonObject{{key, value}};
}

// Every host answers with the same fault, always.
QJsonObject Always(const QJsonObject& fault) {
    return QJsonObject{{"always", fault}};
}

// The next requests, whatever host they reach, meet these faults in turn.
QJsonObject Queue(const QJsonArray& faults) {
    return QJsonObject{{"queue", faults}};
}
} // namespace

class tst_downloader final : public QObject {
    Q_OBJECT

    QString root_;  // the server's complete files
    QString store_; // the course's storage folder
    QString base_;
    std::unique_ptr<DlServer> server_;
    std::unique_ptr<Downloader> fetcher_;
    QThread fetcherThread_; // the fetcher's own, as the Decoder gives it one
    QFile file_;
    // Guards writes_ and holdUps_. Times are seconds of CLOCK_MONOTONIC, the server log's.
    QMutex clockLock_;
    // Every Written signal of the current test function: when, and how long the file then
    // was. Appended on the fetcher's thread, as the Decoder counts downloaded seconds.
    QVector<QPair<double, qint64>> writes_;
    // When the machine held this process up for 0.3 s or more (start, end), as a thread
    // that only sleeps saw it.
    QVector<QPair<double, double>> holdUps_;
    std::thread watch_;
    std::atomic<bool> watching_{false};

    static double Now() {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return double(ts.tv_sec) + ts.tv_nsec / 1e9;
    }

    int Writes() {
        QMutexLocker locker(&clockLock_);
        return writes_.size();
    }

    bool HeldUpWithin(double from, double to) {
        QMutexLocker locker(&clockLock_);
        for (const auto& h : holdUps_)
            if (h.second > from && h.first < to) return true;
        return false;
    }

    // How long the file was at `t`, which began `start` bytes long.
    qint64 FileAt(double t, qint64 start) {
        QMutexLocker locker(&clockLock_);
        for (const auto& w : writes_)
            if (w.first < t) start = w.second;
        return start;
    }

    // A complete cache file on the server: `length` random bytes after the variant byte.
    QByteArray Source(const QString& name, int length, char variant = 3) {
        QByteArray bytes(length, '\0');
        QRandomGenerator gen(quint32(qHash(name)) ^ quint32(length));
        for (int i = 0; i < length; ++i)
            bytes[i] = char(gen.bounded(256));
        bytes[0] = variant;
        QFile f(root_ + "/" + name + ".velq");
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QByteArray();
        return bytes;
    }

    // Opens the item's cache file in `folder` holding `prefix`, as the Decoder does.
    bool Cache(const QString& name, const QByteArray& prefix, const QString& folder = QString()) {
        file_.close();
        file_.setFileName((folder.isEmpty() ? store_ : folder) + "/" + name + ".velq");
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
        return file_.write(prefix) == prefix.size() && file_.flush();
    }

    QByteArray OnDisk() const {
        QFile f(file_.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Tears the item down as the Decoder does and waits until the fetcher is idle.
    bool Finish() {
        fetcher_->Finish();
        return WaitFor([&] { return !fetcher_->Active(); }, 10000);
    }

    bool Idle(int ms = 60000) {
        return WaitFor([&] { return !fetcher_->Active(); }, ms);
    }

    static QString Url(const DlServer::Request& r) {
        return QStringLiteral("http://%1%2?%3").arg(r.hostname, r.path, r.rawQuery);
    }

    static bool Mount(const QString& dir, const QString& size) {
        QDir().mkpath(dir);
        return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir}) == 0;
    }

public:
    ~tst_downloader() override {
        // Joined with the object, on every way out of the test.
        watching_ = false;
        if (watch_.joinable()) watch_.join();
    }

private Q_SLOTS:
    void initTestCase() {
        const QString tmp = qEnvironmentVariable("ORV_TEST_TMP", QDir::tempPath());
        root_ = tmp + "/server";
        store_ = tmp + "/store";
        QVERIFY(QDir().mkpath(root_));
        QVERIFY(QDir().mkpath(store_));
        base_ = Downloader::Base(kLid, kDigest, kCid);
        QCOMPARE(base_, "." + DlServer::Domain() +
                            "/0102030405060708090a0b0c/a0a1a2a3a4a5a6a7a8a9aaabacadaeaf/"
                            "c0c1c2c3c4c5c6c7c8c9cacb/");
        watching_ = true;
        watch_ = std::thread([this] {
            double last = Now();
            while (watching_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const double now = Now();
                if (now - last >= 0.3) {
                    QMutexLocker locker(&clockLock_);
                    holdUps_.append({last, now});
                }
                last = now;
            }
        });
        server_ = std::make_unique<DlServer>(root_);
        QVERIFY2(server_->Start(), "the download server did not start (run under --net)");
        fetcher_ = std::make_unique<Downloader>();
        fetcher_->moveToThread(&fetcherThread_);
        connect(&fetcherThread_, &QThread::finished, fetcher_.get(), &Downloader::Close,
                Qt::DirectConnection);
        fetcherThread_.start();
        fetcher_->SetBase(base_);
        connect(
            fetcher_.get(), &Downloader::Written, this,
            [this](qint64 present) {
                QMutexLocker locker(&clockLock_);
                writes_.append({Now(), present});
            },
            Qt::DirectConnection);
    }

    void init() {
        server_->Script(QJsonObject());
        server_->ClearLog();
        QMutexLocker locker(&clockLock_);
        writes_.clear();
    }

    void cleanup() {
        QVERIFY(Finish());
        file_.close();
    }

    void cleanupTestCase() {
        fetcherThread_.quit();
        fetcherThread_.wait();
        fetcher_.reset();
        server_.reset();
    }

    void formulas_data() {
        QTest::addColumn<QVector<int>>("hosts");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("waitAfter"); // tenths of a second, once this attempt failed
        const QVector<int> two{2, 0};
        QTest::newRow("[2,0] a0") << two << 0 << 4 << 1000 << 2;
        QTest::newRow("[2,0] a1") << two << 1 << 0 << 1000 << 2;
        QTest::newRow("[2,0] a2") << two << 2 << 5 << 1000 << 2;
        QTest::newRow("[2,0] a3") << two << 3 << 1 << 1000 << 4;
        QTest::newRow("[2,0] a4") << two << 4 << 4 << 2000 << 4;
        QTest::newRow("[2,0] a7") << two << 7 << 1 << 2000 << 6;
        QTest::newRow("[2,0] a18") << two << 18 << 5 << 5000 << 10;
        QTest::newRow("[2,0] a19") << two << 19 << 1 << 5000 << 12;
        QTest::newRow("[7] a80 capped") << QVector<int>{7} << 80 << 14 << 20000 << 20;
        QTest::newRow("[7] a81") << QVector<int>{7} << 81 << 15 << 20000 << 20;
    }

    void formulas() {
        QFETCH(QVector<int>, hosts);
        QFETCH(int, attempt);
        QFETCH(int, server);
        QFETCH(int, timeoutMs);
        QFETCH(int, waitAfter);
        QCOMPARE(Downloader::ServerNumber(hosts, attempt), server);
        QCOMPARE(Downloader::TransferTimeout(attempt, hosts.size()), timeoutMs);
        QCOMPARE(Downloader::RetryWait(attempt + 1, hosts.size()), waitAfter);
    }

    // An empty file: the first request asks from 0 for variant 3 and gives up after one
    // second without data; the next goes to the host's odd server number.
    void firstRequest() {
        const QByteArray source = Source("aa0000000000000000000001", 300000);
        QVERIFY(Cache("aa0000000000000000000001", QByteArray()));
        server_->Script(Queue({Fault("stall", -1)}));
        QVERIFY(!fetcher_->Start(file_, "aa0000000000000000000001", source.size() - 184, 0b1));
        QCOMPARE(fetcher_->Hosts(), QVector<int>{0});
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(fetcher_->HeaderReady());
        QCOMPARE(fetcher_->Present(), qint64(source.size()));
        QVERIFY(OnDisk() == source);
        QVERIFY(Writes() > 0);
        QVERIFY(fetcher_->StatusText().isEmpty());

        QVERIFY(server_->WaitForRequests(2, 5000, true));
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 2);
        const QString path = DlServer::PathOf(base_, "aa0000000000000000000001");
        QCOMPARE(r[0].scheme, "http");
        QCOMPARE(r[0].hostname, "dl0." + DlServer::Domain());
        QCOMPARE(r[0].path, path);
        QCOMPARE(r[0].rawQuery, "bytes=0&r=0&f=3&v=33");
        QCOMPARE(r[0].how, "client_closed");
        // The client's timer starts as it sends; the server sees the request a little later.
        const double waited = r[0].end - r[0].t;
        QVERIFY2(waited >= 1.0 - kTransit && waited < 2.0, qPrintable(QString::number(waited)));
        QCOMPARE(r[1].hostname, "dl1." + DlServer::Domain());
        QCOMPARE(r[1].rawQuery, "bytes=0&r=1&f=3&v=33");
    }

    void resume_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("length"); // of the server's file
        QTest::addColumn<int>("prefix"); // bytes already in the cache file
        QTest::addColumn<int>("size");   // the item's size
        QTest::addColumn<bool>("headerOnDisk");
        QTest::addColumn<QString>("query"); // of the one request, empty for none
        QTest::newRow("variant 1, 5000 of 20000")
            << 1 << 20000 << 5000 << 20000 - 184 << false << "bytes=5000&r=0&f=1&v=33";
        QTest::newRow("variant 1, complete at 4816")
            << 1 << 5000 << 5000 << 4816 << true << QString();
        QTest::newRow("variant 0, complete at 186 + size")
            << 0 << 7000 << 7000 << 7000 - 186 << true << QString();
        QTest::newRow("variant 3, header on disk")
            << 3 << 20000 << 186 << 20000 - 184 << true << "bytes=186&r=0&f=3&v=33";
        QTest::newRow("variant 3, 185 bytes")
            << 3 << 20000 << 185 << 20000 - 184 << false << "bytes=185&r=0&f=3&v=33";
        QTest::newRow("variant 2, 500 bytes")
            << 2 << 20000 << 500 << 20000 - 186 << false << "bytes=500&r=0&f=2&v=33";
    }

    void resume() {
        QFETCH(int, variant);
        QFETCH(int, length);
        QFETCH(int, prefix);
        QFETCH(int, size);
        QFETCH(bool, headerOnDisk);
        QFETCH(QString, query);
        const QString name =
            QStringLiteral("bb00000000000000000000%1").arg(variant, 2, 10, QChar('0'));
        const QByteArray source = Source(name, length, char(variant));
        QVERIFY(Cache(name, source.left(prefix)));
        QCOMPARE(fetcher_->Start(file_, name, size, 0b1), headerOnDisk);
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(fetcher_->HeaderReady());
        QVERIFY(OnDisk() == source);
        if (query.isEmpty()) {
            QThread::msleep(300); // a request, if one had been posted, would have arrived
            QCOMPARE(server_->Requests().size(), 0);
            QCOMPARE(Writes(), 0);
        } else {
            QVERIFY(server_->WaitForRequests(1, 5000));
            QCOMPARE(server_->Requests().size(), 1);
            QCOMPARE(server_->Requests().at(0).rawQuery, query);
        }
    }

    // A variant byte this program cannot read ends the play before anything is fetched.
    void unknownVariant() {
        const QByteArray source = Source("bb0000000000000000000004", 5000, 4);
        QVERIFY(Cache("bb0000000000000000000004", source.left(3000)));
        try {
            fetcher_->Start(file_, "bb0000000000000000000004", 4816, 0b1);
            QFAIL("no error");
        } catch (const EX& ex) {
            QCOMPARE(ex.code, 581);
        }
        QVERIFY(!fetcher_->Active());
    }

    void statuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("501") << 501 << 501;
        QTest::newRow("505") << 505 << 505;
        QTest::newRow("580") << 580 << 580;
        QTest::newRow("581") << 581 << 581;
        QTest::newRow("582") << 582 << 582;
        QTest::newRow("302, the only host") << 302 << 580;
        QTest::newRow("301, the only host") << 301 << 580;
    }

    // One answer ends the fetching with an error, without retries.
    void statuses() {
        QFETCH(int, status);
        QFETCH(int, error);
        const QByteArray source = Source("cc0000000000000000000001", 20000);
        QVERIFY(Cache("cc0000000000000000000001", source.left(1000)));
        server_->Script(Always(Fault("status", status)));
        QVERIFY(fetcher_->Start(file_, "cc0000000000000000000001", 20000 - 184, 0b1000));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), error);
        QVERIFY(server_->WaitForRequests(1, 5000));
        QCOMPARE(server_->Requests().size(), 1);
        QCOMPARE(server_->Requests().at(0).hostname, "dl6." + DlServer::Domain());
        QVERIFY(OnDisk() == source.left(1000)); // the refusal's body is not written
    }

    void retryAfter_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("date"); // the reply's "Date"
        QTest::addColumn<int>("seconds");
        const QByteArray date = "Sun, 06 Nov 1994 08:49:37 GMT";
        QTest::newRow("seconds") << QByteArray("5") << date << 5;
        QTest::newRow("spaces around") << QByteArray(" 12 ") << QByteArray() << 12;
        QTest::newRow("zero") << QByteArray("0") << date << 0;
        QTest::newRow("the longest hold") << QByteArray("60") << date << 60;
        QTest::newRow("past the longest hold") << QByteArray("61") << date << -1;
        QTest::newRow("huge") << QByteArray("99999999999999999999") << date << -1;
        QTest::newRow("negative") << QByteArray("-5") << date << -1;
        QTest::newRow("fraction") << QByteArray("2.5") << date << -1;
        QTest::newRow("words") << QByteArray("soon") << date << -1;
        QTest::newRow("empty") << QByteArray() << date << -1;
        QTest::newRow("date, against the server's clock")
            << QByteArray("Sun, 06 Nov 1994 08:50:07 GMT") << date << 30;
        QTest::newRow("date, RFC 850 form")
            << QByteArray("Sunday, 06-Nov-94 08:50:17 GMT") << date << 40;
        QTest::newRow("date, asctime form") << QByteArray("Sun Nov  6 08:49:47 1994") << date << 10;
        QTest::newRow("date already past")
            << QByteArray("Sun, 06 Nov 1994 08:40:00 GMT") << date << 0;
        QTest::newRow("date past the longest hold")
            << QByteArray("Sun, 06 Nov 1994 08:51:00 GMT") << date << -1;
        // Without the server's "Date", the date is taken against now (below: 2026-01-01).
        QTest::newRow("date, against now")
            << QByteArray("Thu, 01 Jan 2026 00:00:20 GMT") << QByteArray() << 20;
    }

    void retryAfter() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, date);
        QFETCH(int, seconds);
        const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(Downloader::RetryAfter(value, date, now), seconds);
    }

    // A 502, 503 or 504 is a passing failure, retried as a lost connection is; a
    // "Retry-After" of up to a minute holds the host (one here) that long, a longer one
    // is not waited for. The times are the server's.
    void passingStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("retryAfter"); // "date+N": an HTTP date N s ahead
        QTest::addColumn<double>("minGap");
        QTest::addColumn<double>("maxGap");
        QTest::newRow("502") << 502 << QString() << 0.19 << 2.0;
        QTest::newRow("503") << 503 << QString() << 0.19 << 2.0;
        QTest::newRow("504") << 504 << QString() << 0.19 << 2.0;
        QTest::newRow("503, Retry-After 3 s") << 503 << "3" << 2.95 << 6.0;
        QTest::newRow("504, Retry-After as a date 4 s ahead") << 504 << "date+4" << 2.9 << 7.0;
        QTest::newRow("503, Retry-After 61 s: the growing wait") << 503 << "61" << 0.19 << 2.0;
        QTest::newRow("429, Retry-After 2 s") << 429 << "2" << 1.95 << 5.0;
    }

    void passingStatuses() {
        QFETCH(int, status);
        QFETCH(QString, retryAfter);
        QFETCH(double, minGap);
        QFETCH(double, maxGap);
        const QByteArray source = Source("dd0000000000000000000005", 30000);
        QVERIFY(Cache("dd0000000000000000000005", QByteArray()));
        QJsonObject fault{{"status", status}};
        if (retryAfter.startsWith("date+"))
            retryAfter = QLocale::c().toString(
                QDateTime::currentDateTimeUtc().addSecs(retryAfter.mid(5).toInt()),
                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        if (!retryAfter.isEmpty()) fault.insert("retry_after", retryAfter);
        server_->Script(Queue({fault}));
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000005", 30000 - 184, 0b1));
        // A wait past a second is told on the loading overlay while it lasts.
        bool told = false;
        QVERIFY(WaitFor(
            [&] {
                told = told || !fetcher_->StatusText().isEmpty();
                return server_->Requests().size() >= 2;
            },
            20000));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        QCOMPARE(told, minGap > 1.2);
        QVERIFY(fetcher_->StatusText().isEmpty());
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].status, status);
        QCOMPARE(r[1].rawQuery, "bytes=0&r=1&f=3&v=33");
        const double gap = r[1].t - r[0].end;
        QVERIFY2(gap >= minGap && gap < maxGap, qPrintable(QString::number(gap)));
    }

    // Two hosts, one of them busy for half a minute: while it is held the other takes its
    // turns, and the file comes whole long before the busy host may be asked again.
    void busyHostGivesItsTurns() {
        const QByteArray source = Source("dd0000000000000000000006", 400000);
        QVERIFY(Cache("dd0000000000000000000006", QByteArray()));
        const QJsonObject busy{{"always", QJsonObject{{"status", 503}, {"retry_after", "30"}}}};
        // Host 1 (server numbers 2 and 3) cuts its first answer under each number, so that
        // in either order of the two hosts a turn of the busy one comes while it is held.
        const QJsonObject cut{{"queue", QJsonArray{Fault("close_after", 100000)}}};
        server_->Script(
            QJsonObject{{"hosts", QJsonObject{{"0", busy}, {"1", busy}, {"2", cut}, {"3", cut}}}});
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000006", 400000 - 184, 0b11));
        QVERIFY(Idle(25000));
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        const QList<DlServer::Request> r = server_->Requests();
        QString log;
        for (const DlServer::Request& q : r)
            log += QStringLiteral(" [dl%1 %2 %3]").arg(q.host).arg(q.rawQuery).arg(q.status);
        QVERIFY2(r.size() == 4, qPrintable(log));
        int busyAsked = 0;
        for (int a = 0; a < r.size(); ++a) {
            QVERIFY2(r[a].Attempt() == a, qPrintable(log));
            if (r[a].host < 2) {
                ++busyAsked;
                QVERIFY2(r[a].status == 503, qPrintable(log));
            }
        }
        QVERIFY2(busyAsked == 1, qPrintable(log));
        QVERIFY2(r.last().end - r.first().t < 20, qPrintable(log));
    }

    // Hosts 0 and 2 in either order: the server numbers follow the shuffled list.
    void serverOrder() {
        const QByteArray source = Source("cc0000000000000000000002", 20000);
        QVERIFY(Cache("cc0000000000000000000002", QByteArray()));
        server_->Script(Queue({Fault("status", 404), Fault("status", 404), Fault("status", 404)}));
        QVERIFY(!fetcher_->Start(file_, "cc0000000000000000000002", 20000 - 184, 0b101));
        const QVector<int> hosts = fetcher_->Hosts();
        QVERIFY(hosts == (QVector<int>{0, 2}) || hosts == (QVector<int>{2, 0}));
        QVERIFY(Idle());
        QVERIFY(OnDisk() == source);
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 4);
        for (int a = 0; a < 4; ++a) {
            QCOMPARE(r[a].Attempt(), a);
            QCOMPARE(r[a].host, Downloader::ServerNumber(hosts, a));
            QCOMPARE(r[a].hostname, QStringLiteral("dl%1.").arg(r[a].host) + DlServer::Domain());
        }
    }

    // Over many starts the shuffle puts each host first.
    void shuffle() {
        const QByteArray source = Source("cc0000000000000000000003", 300);
        QVERIFY(Cache("cc0000000000000000000003", QByteArray()));
        server_->Script(Always(Fault("status", 404)));
        QSet<int> first;
        for (int i = 0; i < 200 && first.size() < 3; ++i) {
            fetcher_->Start(file_, "cc0000000000000000000003", 300 - 184, 0b1000010010);
            first.insert(fetcher_->Hosts().value(0));
            QVERIFY(Finish());
        }
        QCOMPARE(first, (QSet<int>{1, 4, 9}));
    }

    // A 3xx drops the host that sent it; the rest of the file comes from the other one.
    void redirectDropsHost() {
        const QByteArray source = Source("dd0000000000000000000001", 50000);
        QVERIFY(Cache("dd0000000000000000000001", QByteArray()));
        QJsonObject hosts;
        hosts["0"] = QJsonObject{{"always", Fault("status", 302)}};
        hosts["1"] = QJsonObject{{"always", Fault("status", 302)}};
        // Whichever host comes first, the 302 is met before the file is fetched.
        hosts["2"] = QJsonObject{{"queue", QJsonArray{Fault("status", 404)}}};
        server_->Script(QJsonObject{{"hosts", hosts}});
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000001", 50000 - 184, 0b11));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        QCOMPARE(fetcher_->Hosts(), QVector<int>{1});
        const QList<DlServer::Request> r = server_->Requests();
        int drops = 0;
        for (const DlServer::Request& q : r) {
            if (drops > 0) QVERIFY2(q.host == 2 || q.host == 3, qPrintable(q.hostname));
            if (q.status == 302) ++drops;
        }
        QCOMPARE(drops, 1);
    }

    void retryAfter404() {
        const QByteArray source = Source("dd0000000000000000000002", 20000);
        QVERIFY(Cache("dd0000000000000000000002", QByteArray()));
        server_->Script(Queue({Fault("status", 404)}));
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000002", 20000 - 184, 0b1));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].status, 404);
        const double gap = r[1].t - r[0].end;
        QVERIFY2(gap >= 0.19 && gap < 2.0, qPrintable(QString::number(gap)));
        QCOMPARE(r[1].rawQuery, "bytes=0&r=1&f=3&v=33");
    }

    // The server's file changed: what is on disk goes and the file is fetched anew.
    void restartOn500() {
        const QByteArray old = Source("dd0000000000000000000003", 30000, 1);
        const QByteArray source = Source("dd0000000000000000000003", 40000, 3);
        QVERIFY(old.left(3000) != source.left(3000));
        QVERIFY(Cache("dd0000000000000000000003", old.left(3000)));
        server_->Script(Queue({Fault("status", 500)}));
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000003", 40000 - 184, 0b1));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].rawQuery, "bytes=3000&r=0&f=1&v=33");
        QCOMPARE(r[1].rawQuery, "bytes=0&r=1&f=3&v=33");
    }

    // The server itself says 500 when a copy does not match its file.
    void restartOnMismatch() {
        const QByteArray source = Source("dd0000000000000000000004", 40000, 3);
        QByteArray other = source.left(3000);
        other[0] = 1;
        QVERIFY(Cache("dd0000000000000000000004", other));
        QVERIFY(!fetcher_->Start(file_, "dd0000000000000000000004", 40000 - 184, 0b1));
        QVERIFY(Idle());
        QVERIFY(OnDisk() == source);
        QCOMPARE(server_->Requests().at(0).status, 500);
    }

    // Interrupted transfers continue from where the file ends.
    void interrupted_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("exact"); // all bytes sent before the cut arrive
        QTest::newRow("closed") << Fault("close_after", 70000) << true;
        QTest::newRow("reset") << Fault("reset_after", 70000) << false;
        QTest::newRow("closed, no length")
            << QJsonObject{{"close_after", 70000}, {"no_length", true}} << true;
        QTest::newRow("stall after bytes") << QJsonObject{{"stall", 3}, {"after", 70000}} << true;
    }

    void interrupted() {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, exact);
        const QByteArray source = Source("ee0000000000000000000001", 200000);
        QVERIFY(Cache("ee0000000000000000000001", source.left(10000)));
        server_->Script(Queue({fault}));
        const double started = Now();
        QVERIFY(fetcher_->Start(file_, "ee0000000000000000000001", 200000 - 184, 0b1));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(OnDisk() == source);
        const QList<DlServer::Request> r = server_->Requests();
        QString log;
        for (const DlServer::Request& q : r)
            log += QStringLiteral(" [at %1 s, file %2: %3 %4 %5 sent %6 in %7 s]")
                       .arg(q.t - started, 0, 'f', 3)
                       .arg(FileAt(q.t, 10000))
                       .arg(q.rawQuery, q.how)
                       .arg(q.status)
                       .arg(q.sent)
                       .arg(q.end - q.t, 0, 'f', 3);
        QVERIFY2(r.size() >= 2, qPrintable(log));
        QVERIFY2(r[0].Bytes() == 10000, qPrintable(log));
        // Every further request continues where the file ends at that moment. The network
        // library resends a request on its own when the connection closed before it had
        // read the answer: the same query again (the same attempt number), which is not
        // the fetcher's; that nothing of it reached the file shows in the file's bytes.
        for (int i = 1; i < r.size(); ++i) {
            if (r[i].rawQuery == r[i - 1].rawQuery) continue;
            QVERIFY2(r[i].Bytes() == FileAt(r[i].t, 10000), qPrintable(log));
        }
        if (exact && r[1].Bytes() != 80000) {
            // Two cases may keep the first transfer's bytes from us, and each shows:
            // - the network library resent the request itself (the same attempt number)
            //   when the connection closed before it had read the answer;
            // - our own transfer timeout ended the transfer, when the machine held this
            //   process up.
            QVERIFY2(r[1].Attempt() == r[0].Attempt() || HeldUpWithin(started, r[1].t),
                     qPrintable(log));
            qWarning("the first transfer's bytes did not reach us:%s", qPrintable(log));
        }
        if (!exact) QVERIFY2(r[1].Bytes() >= 10000 && r[1].Bytes() <= 80000, qPrintable(log));
        if (r.size() > 2) qWarning("more requests than the fault needs:%s", qPrintable(log));
    }

    // A slow first answer: the Decoder is told the header is there only once it is.
    void slowHeader() {
        const QByteArray source = Source("ee0000000000000000000002", 600);
        QVERIFY(Cache("ee0000000000000000000002", QByteArray()));
        server_->Script(Queue({Fault("rate", 300)}));
        QVERIFY(!fetcher_->Start(file_, "ee0000000000000000000002", 600 - 184, 0b1));
        bool sawPart = false;
        QVERIFY(WaitFor(
            [&] {
                if (fetcher_->HeaderReady()) return true;
                const qint64 n = fetcher_->Present();
                if (n > 0 && n < 184) sawPart = true;
                return false;
            },
            20000));
        QVERIFY(fetcher_->Present() >= 184);
        QVERIFY(sawPart);
        QVERIFY(Idle());
        QVERIFY(OnDisk() == source);
    }

    // Two hosts: attempts 0-3 give up after 1 s without data, attempts 4-7 after 2 s.
    void timeouts() {
        const QByteArray source = Source("ff0000000000000000000001", 20000);
        QVERIFY(Cache("ff0000000000000000000001", QByteArray()));
        server_->Script(Always(Fault("stall", -1)));
        QVERIFY(!fetcher_->Start(file_, "ff0000000000000000000001", 20000 - 184, 0b11));
        QVERIFY(server_->WaitForRequests(8, 60000, true));
        QVERIFY(Finish());
        const QList<DlServer::Request> r = server_->Requests();
        for (int a = 0; a < 8; ++a) {
            const double held = r[a].end - r[a].t;
            // The lower bounds are the timeouts; the first pass's upper bound only has to
            // stay below the second pass's timeout.
            const double limit = (a < 4 ? 1.0 : 2.0) - kTransit;
            QVERIFY2(held >= limit && held < (a < 4 ? 2.0 : 4.0),
                     qPrintable(QStringLiteral("a=%1 held %2 s").arg(a).arg(held)));
            QCOMPARE(r[a].how, "client_closed");
        }
        QCOMPARE(fetcher_->Error(), 0);
        QVERIFY(fetcher_->StatusText().isEmpty());
    }

    // Two hosts: the 20th failure (a = 19) waits 1.2 s and sets the retry notice; data
    // clears it again.
    void retryNotice() {
        const QByteArray source = Source("ff0000000000000000000002", 20000);
        QVERIFY(Cache("ff0000000000000000000002", QByteArray()));
        server_->Script(Always(Fault("status", 404)));
        QVERIFY(!fetcher_->Start(file_, "ff0000000000000000000002", 20000 - 184, 0b11));
        int seenAt = -1;
        QString notice;
        QVERIFY(WaitFor(
            [&] {
                notice = fetcher_->StatusText();
                if (notice.isEmpty()) return false;
                seenAt = server_->Requests().size();
                return true;
            },
            60000));
        QCOMPARE(seenAt, 20);
        server_->Script(QJsonObject());
        QVERIFY(server_->WaitForRequests(21, 10000));
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r[19].Attempt(), 19);
        QCOMPARE(notice, QStringLiteral("Error %1 while downloading from %2")
                             .arg(int(QNetworkReply::ContentNotFoundError))
                             .arg(Url(r[19])));
        const double gap = r[20].t - r[19].end;
        QVERIFY2(gap >= 1.19, qPrintable(QString::number(gap)));
        const double before = r[19].t - r[18].end;
        QVERIFY2(before >= 0.99, qPrintable(QString::number(before)));
        QVERIFY(Idle());
        QVERIFY(OnDisk() == source);
        QVERIFY(fetcher_->StatusText().isEmpty());
    }

    // Teardown while a transfer hangs: the request is aborted and nothing more is asked;
    // the next play of the item goes on from where the file ends.
    void abortAndResume() {
        const QByteArray source = Source("ff0000000000000000000003", 100000);
        QVERIFY(Cache("ff0000000000000000000003", QByteArray()));
        server_->Script(Queue({QJsonObject{{"stall", 30}, {"after", 1000}}}));
        QVERIFY(!fetcher_->Start(file_, "ff0000000000000000000003", 100000 - 184, 0b1));
        QVERIFY(WaitFor([&] { return fetcher_->Present() == 1000; }, 10000));
        QVERIFY(Finish());
        QVERIFY(server_->WaitForRequests(1, 5000, true));
        QCOMPARE(server_->Requests().at(0).how, "client_closed");
        QCOMPARE(OnDisk(), source.left(1000));
        QThread::msleep(1500); // a retry would have come by now
        QCOMPARE(server_->Requests().size(), 1);

        QVERIFY(fetcher_->Start(file_, "ff0000000000000000000003", 100000 - 184, 0b1));
        QVERIFY(Idle());
        QVERIFY(OnDisk() == source);
        QCOMPARE(server_->Requests().at(1).rawQuery, "bytes=1000&r=0&f=3&v=33");
    }

    void diskFull() {
        const QString dir = qEnvironmentVariable("ORV_TEST_TMP") + "/small";
        QVERIFY(Mount(dir, "1m"));
        const QByteArray source = Source("ab0000000000000000000001", 3 * 1048576 + 184);
        QVERIFY(Cache("ab0000000000000000000001", QByteArray(), dir));
        try {
            fetcher_->Start(file_, "ab0000000000000000000001", 3 * 1048576, 0b1);
            QFAIL("no error");
        } catch (const EX& ex) {
            QCOMPARE(ex.code, 14);
            QCOMPARE(ex.value, 2); // 3 MiB + 184 bytes wanted, 1 MiB free
            QCOMPARE(ex.text, QStorageInfo(dir).rootPath() + QChar(0x200E));
            QCOMPARE(QStorageInfo(dir).rootPath(), dir);
        }
        QVERIFY(!fetcher_->Active());
        file_.close();
        QProcess::execute("umount", {dir});
    }

    // The server sends more than the item's size and the disk fills up: error 13, and
    // what is on disk is still the start of the server's file.
    void shortWrite() {
        const QString dir = qEnvironmentVariable("ORV_TEST_TMP") + "/small2";
        QVERIFY(Mount(dir, "1m"));
        const QByteArray source = Source("ab0000000000000000000002", 2 * 1048576);
        QVERIFY(Cache("ab0000000000000000000002", QByteArray(), dir));
        QVERIFY(!fetcher_->Start(file_, "ab0000000000000000000002", 512 * 1024, 0b1));
        QVERIFY(Idle());
        QCOMPARE(fetcher_->Error(), 13);
        const QByteArray disk = OnDisk();
        QVERIFY(disk.size() < source.size());
        QVERIFY(source.startsWith(disk));
        file_.close();
        QProcess::execute("umount", {dir});
    }

    // The same paths over https, with the test CA as the only trusted root: what the
    // download queue uses on odd attempts.
    void httpsServes() {
        const QByteArray source = Source("ad0000000000000000000001", 30000);
        QNetworkAccessManager client;
        const QString url = QStringLiteral("https://dl3.%1/%2?bytes=100&r=1&f=3&v=33")
                                .arg(DlServer::Domain(),
                                     DlServer::PathOf(base_, "ad0000000000000000000001").mid(1));
        QNetworkReply* reply = client.get(QNetworkRequest(QUrl(url)));
        QVERIFY(WaitFor([&] { return reply->isFinished(); }, 20000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll() == source.mid(100));
        delete reply;
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].scheme, "https");
        QCOMPARE(r[0].host, 3);
    }

    // Random fault schedules over three hosts: the cache file is a prefix of the server's
    // file after every write, and each run ends with the whole file or error 580.
    void randomFaults() {
        const quint32 seed = 6;
        QRandomGenerator gen(seed);
        const QByteArray source = Source("ac0000000000000000000001", 400000);
        std::atomic<int> broken{0};
        auto check = connect(
            fetcher_.get(), &Downloader::Written, this,
            [&] {
                QMutexLocker locker(&fetcher_->FileLock());
                if (!source.startsWith(OnDisk())) ++broken;
            },
            Qt::DirectConnection);
        int whole = 0, refused = 0;
        for (int run = 0; run < 20; ++run) {
            QJsonArray faults;
            const int count = int(gen.bounded(7));
            for (int i = 0; i < count; ++i) {
                const int at = int(gen.bounded(source.size()));
                switch (gen.bounded(8)) {
                case 0:
                    faults.append(Fault("close_after", at));
                    break;
                case 1:
                    faults.append(Fault("reset_after", at));
                    break;
                case 2:
                    faults.append(QJsonObject{{"stall", 1.5}, {"after", at}});
                    break;
                case 3:
                    faults.append(Fault("status", 500));
                    break;
                case 4:
                    faults.append(Fault("status", 302));
                    break;
                case 5:
                    faults.append(Fault("status", 404));
                    break;
                case 6:
                    faults.append(QJsonObject{{"rate", 400000}, {"close_after", at}});
                    break;
                default:
                    faults.append(QJsonObject());
                    break;
                }
            }
            server_->Script(Queue(faults));
            const int prefix = int(gen.bounded(source.size()));
            QVERIFY(Cache("ac0000000000000000000001", source.left(prefix)));
            fetcher_->Start(file_, "ac0000000000000000000001", source.size() - 184, 0b111);
            QVERIFY2(Idle(120000), qPrintable(QStringLiteral("run %1").arg(run)));
            const QByteArray disk = OnDisk();
            QVERIFY2(source.startsWith(disk), qPrintable(QStringLiteral("run %1").arg(run)));
            if (fetcher_->Error() == 0) {
                QVERIFY2(disk == source, qPrintable(QStringLiteral("run %1").arg(run)));
                ++whole;
            } else {
                QCOMPARE(fetcher_->Error(), 580);
                QVERIFY(fetcher_->Hosts().isEmpty());
                ++refused;
            }
        }
        disconnect(check);
        QCOMPARE(int(broken), 0);
        qInfo("seed %u: %d whole, %d out of hosts", seed, whole, refused);
        QVERIFY(whole > 0);
    }
};

QTEST_GUILESS_MAIN(tst_downloader)
#include "tst_downloader.moc"
