// The register of cache-file writers: one writer per file, in any spelling of its path.
#include "media/CacheFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <memory>

class TestCacheFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneWriter() {
        const QString path = QDir::temp().filePath(QStringLiteral("orv/a.velq"));
        const QString other = QDir::temp().filePath(QStringLiteral("orv/x/../a.velq"));
        const int stream = 0, worker = 0;
        QVERIFY(!CacheFiles::Claimed(path));
        QVERIFY(CacheFiles::Claim(path, &stream));
        QVERIFY(CacheFiles::Claim(path, &stream)); // its own claim again
        QVERIFY(!CacheFiles::Claim(other, &worker));
        QVERIFY(CacheFiles::Claimed(other));
        CacheFiles::Release(other, &worker); // not the worker's to give up
        QVERIFY(CacheFiles::Claimed(path));
        CacheFiles::Release(other, &stream);
        QVERIFY(!CacheFiles::Claimed(path));
        QVERIFY(CacheFiles::Claim(path, &worker));
        CacheFiles::Release(path, &worker);
    }

    // A reader waits while the file is written, and goes on as soon as the writer lets go.
    void waitFree() {
        const QString path = QDir::temp().filePath(QStringLiteral("orv/b.velq"));
        const int writer = 0;
        QVERIFY(CacheFiles::WaitFree(path, 0));
        QVERIFY(CacheFiles::Claim(path, &writer));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!CacheFiles::WaitFree(path, 300));
        QVERIFY(clock.elapsed() >= 290);
        std::unique_ptr<QThread> other(QThread::create([&] {
            QThread::msleep(200);
            CacheFiles::Release(path, &writer);
        }));
        other->start();
        clock.restart();
        QVERIFY(CacheFiles::WaitFree(path, 30000));
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(other->wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestCacheFiles)
#include "tst_cache_files.moc"
