// Download queue throughput on loopback against curl fetching the same file from the same
// reference server in the same run (run inside tests/run-with.sh --net). After a round that
// warms the disk cache and the server, each round fetches the file with curl and then with
// the queue; it prints both rates, their ratio and how many progress reports the queue got,
// per round and as medians with their spread. The queue should reach at least 0.9 of curl.
//   queue_bench [MIB] [ROUNDS]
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
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {
double Median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void PrintMedian(const char* what, const QVector<double>& v) {
    std::printf("  %-16s median %7.2f  (%.2f-%.2f)\n", what, Median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 size = argc > 1 ? QByteArray(argv[1]).toLongLong() << 20 : qint64(200) << 20;
    const int rounds = qMax(1, argc > 2 ? atoi(argv[2]) : 3);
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

    const double mb = size / 1048576.0;
    QVector<double> curlRates, queueRates, ratios, reportCounts;
    std::printf("file %.0f MiB, %d rounds after a warm-up\n", mb, rounds);
    std::printf("%-6s %12s %12s %8s %9s\n", "round", "curl MiB/s", "queue MiB/s", "ratio",
                "reports");
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start("curl", {"-s", "-o", tmp.filePath("curl.out"), url});
        curl.waitForFinished(-1);
        const double curlSeconds = t.elapsed() / 1000.0;
        QFile::remove(tmp.filePath("curl.out"));

        QFile::remove(course + "/" + CacheName::File(mid, false));
        DownloadQueue queue(nullptr, [] { return QDateTime(QDate(2026, 6, 10), QTime(22, 30)); });
        int reports = 0;
        QObject::connect(&queue, &DownloadQueue::RowChanged, [&reports] { ++reports; });
        queue.Add(lid, cid, mid, false, size, "bench");
        t.restart();
        queue.Schedule(22, 24);
        while (!queue.Rows().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double queueSeconds = t.elapsed() / 1000.0;
        QFile::remove(course + "/" + CacheName::File(mid, false));
        if (round == 0) continue; // the warm-up
        curlRates.append(mb / curlSeconds);
        queueRates.append(mb / queueSeconds);
        ratios.append(curlSeconds / queueSeconds);
        reportCounts.append(reports);
        std::printf("%-6d %12.1f %12.1f %8.2f %9d\n", round, mb / curlSeconds, mb / queueSeconds,
                    curlSeconds / queueSeconds, reports);
        std::fflush(stdout);
    }
    PrintMedian("curl MiB/s", curlRates);
    PrintMedian("queue MiB/s", queueRates);
    PrintMedian("ratio queue/curl", ratios);
    PrintMedian("reports", reportCounts);
    std::printf("ratio queue/curl: median %.2f, target >= 0.90: %s\n", Median(ratios),
                Median(ratios) >= 0.9 ? "met" : "missed");
    return 0;
}
