// Download queue throughput on loopback against curl fetching the same file from the same
// reference server in the same run (run inside tests/run-with.sh --net). Prints both rates
// and their ratio; the queue should reach at least 0.9 of curl.
#include "DlServer.h"
#include "app/Config.h"
#include "app/Database.h"
#include "downloads/DownloadQueue.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Downloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 size = argc > 1 ? QByteArray(argv[1]).toLongLong() << 20 : qint64(200) << 20;
    QTemporaryDir tmp;
    if (!Database::Open()) return 2;
    Config config;
    const QByteArray lid(12, 'a'), cid(12, 'c'), mid(12, 'm'), digest(16, 'd');
    const QString src = tmp.filePath("src"), course = tmp.filePath("course");
    QDir().mkpath(src);
    QDir().mkpath(course);
    {
        QFile f(src + "/" + CacheName::File(mid, false));
        if (!f.open(QIODevice::WriteOnly)) return 2;
        QByteArray block(1 << 20, 'x');
        block[0] = 3;
        f.write(block.left(184));
        block[0] = 'x';
        for (qint64 left = size; left > 0; left -= block.size())
            f.write(block.left(int(qMin<qint64>(left, block.size()))));
    }
    CourseLibrary::Row row;
    row.lid = lid;
    row.cid = cid;
    row.digest = digest;
    row.path = course;
    row.info = "{}";
    row.data = "[]";
    CourseLibrary::Store(row, QJsonObject());
    DlServer server(src, "0");
    if (!server.Start()) return 3;
    const QString base = Downloader::Base(lid, digest, cid);
    const QString url = "http://dl0" + base + CacheName::File(mid, false) + "?r=0&f=3&v=33&bytes=0";

    double curlSeconds = 0, queueSeconds = 0;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start("curl", {"-s", "-o", tmp.filePath("curl.out"), url});
        curl.waitForFinished(-1);
        if (round) curlSeconds = t.elapsed() / 1000.0;

        QFile::remove(course + "/" + CacheName::File(mid, false));
        DownloadQueue queue(nullptr, [] { return QDateTime(QDate(2026, 6, 10), QTime(22, 30)); });
        queue.Add(lid, cid, mid, false, size, "bench");
        t.restart();
        queue.Schedule(22, 24);
        while (!queue.Rows().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (round) queueSeconds = t.elapsed() / 1000.0;
        QFile::remove(course + "/" + CacheName::File(mid, false));
    }
    const double mb = size / 1048576.0;
    std::printf("file %.0f MiB: curl %.1f MiB/s, queue %.1f MiB/s, ratio queue/curl %.2f\n", mb,
                mb / curlSeconds, mb / queueSeconds, curlSeconds / queueSeconds);
    return 0;
}
