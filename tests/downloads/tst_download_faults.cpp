// The download queue under faults of the reference server and of its own process: seeded
// random fault schedules (resets, stalls, redirects, 5xx, short bodies) and a kill -9 in
// the middle of a download. Every finished file must equal the server's copy byte for
// byte, and no row may be left stuck.
#include "DlServer.h"
#include "QueueRig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "downloads/DownloadQueue.h"
#include "media/CacheName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace QueueRig;

namespace {
const QDateTime kNight(QDate(2026, 6, 10), QTime(22, 30));

// One fault drawn from the kinds the server knows.
QJsonObject RandomFault(QRandomGenerator& random) {
    switch (random.bounded(8)) {
    case 0:
        return QJsonObject{{"reset_after", int(random.bounded(60000))}};
    case 1:
        return QJsonObject{{"stall", 1.5}, {"after", int(random.bounded(60000))}};
    case 2:
        return QJsonObject{{"status", 300 + int(random.bounded(3))}};
    case 3:
        return QJsonObject{{"status", 503}};
    case 4:
        return QJsonObject{{"no_length", true}, {"close_after", int(random.bounded(60000))}};
    case 5:
        return QJsonObject{{"close_after", int(random.bounded(60000))}};
    default:
        return QJsonObject();
    }
}
} // namespace

class FaultTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<DlServer> server_;
    Clock clock_;
    const QByteArray lid_ = Id(1);
    const QByteArray cid_ = Id(2);
    QString src_;
    QString folder_;

    QString Cache(const QByteArray& mid) const {
        return folder_ + QLatin1Char('/') + CacheName::File(mid, false);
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
        server_ = std::make_unique<DlServer>(src_, QStringLiteral("0-2"));
        QVERIFY(server_->Start());
        clock_.Set(kNight);
    }

    void init() {
        QSqlQuery().exec(QStringLiteral("DELETE FROM downloads"));
        QDir(folder_).removeRecursively();
        QVERIFY(QDir().mkpath(folder_));
        server_->Script(QJsonObject());
        server_->ClearLog();
    }

    void faultMatrix_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 22u, 33u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void faultMatrix() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QJsonArray faults;
        // The first requests meet the faults in turn, the later ones none.
        for (int i = 0; i < 7; ++i)
            faults << RandomFault(random);
        server_->Script(QJsonObject{{"queue", faults}});
        qInfo().noquote() << "faults" << QJsonDocument(faults).toJson(QJsonDocument::Compact);
        QVector<QByteArray> mids, sources;
        DownloadQueue queue(nullptr, clock_.Function());
        for (int i = 0; i < 3; ++i) {
            mids << Id(int(10 + i));
            sources << Source(src_, mids[i], false, 3, 80000 + 10000 * i, seed + i);
            QVERIFY(queue.Add(lid_, cid_, mids[i], false, 80000 + 10000 * i, "row"));
        }
        queue.Schedule(22, 24);
        // Failed rows (5xx) wait for the learner's reset; everything else goes on alone.
        QElapsedTimer time;
        time.start();
        while (!queue.Rows().isEmpty() && time.elapsed() < 400000) {
            QTest::qWait(100);
            bool allFailed = !queue.Busy();
            for (const DownloadQueue::Row& row : queue.Rows())
                allFailed = allFailed && row.state > 0;
            if (allFailed) queue.ResetErrors();
        }
        QVERIFY2(queue.Rows().isEmpty(), "a row is stuck");
        qInfo() << "requests" << server_->Requests().size() << "seconds" << time.elapsed() / 1000;
        for (int i = 0; i < 3; ++i)
            QVERIFY2(Read(Cache(mids[i])) == sources[i], qPrintable(QString::number(i)));
    }

    // A queue process killed in the middle of a download: the next run resumes the file
    // from what reached the disk and ends with the server's copy.
    void killedMidDownload() {
        const QByteArray mid = Id(30);
        const QByteArray source = Source(src_, mid, false, 3, 600000, 5);
        server_->Script(QJsonObject{{"queue", QJsonArray{QJsonObject{{"rate", 100000}}}}});
        QSqlQuery q;
        QVERIFY(q.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, "
                          "0, 600000, 'k')"));
        q.addBindValue(lid_);
        q.addBindValue(cid_);
        q.addBindValue(mid);
        QVERIFY(q.exec());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--queue-child"});
        QVERIFY(child.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Cache(mid)).size() > 150000, 30000);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        const qint64 kept = QFileInfo(Cache(mid)).size();
        QVERIFY(kept < source.size());

        DownloadQueue queue(nullptr, clock_.Function());
        QCOMPARE(queue.Rows().size(), 1);
        queue.Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(queue.Rows().isEmpty(), 60000);
        QVERIFY(Read(Cache(mid)) == source);
        QCOMPARE(server_->Requests().last().Bytes(), kept);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--queue-child") {
        // The process that gets killed: the queue inside its window, nothing else.
        if (!Database::Open()) return 2;
        Config config;
        Clock clock;
        clock.Set(kNight);
        DownloadQueue queue(nullptr, clock.Function());
        queue.Schedule(22, 24);
        return app.exec();
    }
    FaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_download_faults.moc"
