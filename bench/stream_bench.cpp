// Streaming benchmark: plays an item that the Downloader fetches from the reference
// download server over the private network's loopback, limited with tc tbf, and reports
// the time to the first picture and sound at 4x the item's bitrate and the stalls while
// playing at 1.2x. At 4x it also splits the first picture's time into its steps (the
// request, the header block, the read-ahead wait, the open, the first packets), by the
// engine's start trace, over ROUNDS plays with their median. Run inside tests/run-with.sh
// --net --pulse (bench/run.sh does).
//   stream_bench VELQ_TOOL [SECONDS] [ROUNDS]
#include "DlServer.h"
#include "app/Config.h"
#include "library/PlaySetup.h"
#include "media/CacheName.h"
#include "media/Decoder.h"
#include "media/Downloader.h"
#include "media/MediaItem.h"
#include "media/StartTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const QByteArray kLid = QByteArray::fromHex("2122232425262728292a2b2c");
const QByteArray kDigest = QByteArray::fromHex("e0e1e2e3e4e5e6e7e8e9eaebecedeeef");
const QByteArray kCid = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafb");

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Limits the namespace's loopback to `bits` per second. tbf drops every packet larger than
// its bucket, so the loopback's 64 KiB packets are cut down to Ethernet size first.
bool Limit(qint64 bits) {
    if (!Run("ip", {"link", "set", "dev", "lo", "mtu", "1500"})) return false;
    const qint64 kbits = qMax<qint64>(1, bits / 1000);
    const qint64 burst = qMax<qint64>(32, kbits / 100);
    return Run("tc", {"qdisc", "replace", "dev", "lo", "root", "tbf", "rate",
                      QString::number(kbits) + "kbit", "burst", QString::number(burst) + "kbit",
                      "latency", "400ms"});
}

struct Result {
    double started = -1;      // seconds from Play to Started
    double firstPicture = -1; // to the first picture handed out
    double firstSound = -1;   // to the first decoded second of sound
    double ended = -1;        // to the end of the media
    double fetched = -1;      // to the whole file on disk
    int stalls = 0;           // waits for bytes after Started
    double stalled = 0;       // their total length
    int pictures = 0;
    int error = 0;
    QVector<StartTrace::Step> steps; // the start's steps, from Play
    double serverGot = -1;           // ms from Play to the server's log of the first request
};

// The server logs its requests on CLOCK_MONOTONIC.
double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The steps the 4x row splits the first picture into, in the order they come, each with
// the name the engine notes it by.
const char* const kSteps[][2] = {
    {"request sent", "request"},        {"server got", "srv got"},
    {"first bytes", "1st bytes"},       {"header seen", "header"},
    {"read-ahead wait", "ra wait"},     {"read-ahead met", "ra met"},
    {"container open", "open"},         {"streams set up", "streams"},
    {"first packet", "1st pkt"},        {"first picture decoded", "decoded"},
    {"first picture posted", "posted"},
};

double StepMs(const Result& r, const char* what) {
    if (qstrcmp(what, "server got") == 0) return r.serverGot;
    for (const StartTrace::Step& s : r.steps)
        if (s.what == what) return s.ms;
    return -1;
}

qint64 StepValue(const Result& r, const char* what) {
    for (const StartTrace::Step& s : r.steps)
        if (s.what == what) return s.value;
    return -1;
}

double Median(QVector<double> v) {
    if (v.isEmpty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Result Play(const MediaItem& item, const QString& store, int seconds, DlServer& server) {
    Result r;
    QFile::remove(store + "/" + CacheName::File(item.id, false));
    Decoder decoder;
    decoder.SetCourse(store, Downloader::Base(kLid, kDigest, kCid));
    QElapsedTimer clock;
    std::atomic<qint64> firstPaint{-1};
    std::atomic<int> pictures{0};
    QObject::connect(
        &decoder.Pictures(), &PictureBox::Posted, &decoder,
        [&] {
            qint64 none = -1;
            firstPaint.compare_exchange_strong(none, clock.nsecsElapsed());
            ++pictures;
        },
        Qt::DirectConnection);
    QEventLoop loop;
    double stallStart = -1;
    const auto now = [&] { return clock.nsecsElapsed() / 1e9; };
    QObject::connect(&decoder, &Decoder::Started, &loop, [&] { r.started = now(); });
    QObject::connect(&decoder, &Decoder::Playing, &loop, [&](int second, bool) {
        if (second >= 0 && r.firstSound < 0) r.firstSound = now();
        if (second == -2) {
            r.ended = now();
            loop.quit();
        }
    });
    QObject::connect(&decoder, &Decoder::Downloading, &loop, [&](int s) {
        if (s >= seconds && r.fetched < 0) r.fetched = now();
    });
    QObject::connect(&decoder, &Decoder::Loading, &loop, [&](double fraction, const QString&) {
        if (r.started < 0) return;
        if (fraction < 1.0 && stallStart < 0) {
            stallStart = now();
        } else if (fraction >= 1.0 && stallStart >= 0) {
            ++r.stalls;
            r.stalled += now() - stallStart;
            stallStart = -1;
        }
    });
    QObject::connect(&decoder, &Decoder::Error, &loop, [&](int code, int, const QString&) {
        r.error = code;
        loop.quit();
    });
    QTimer::singleShot((seconds * 4 + 120) * 1000, &loop, [&] {
        std::fprintf(stderr, "no end after %d s: %lld bytes on disk\n", seconds * 4 + 120,
                     QFileInfo(store + "/" + CacheName::File(item.id, false)).size());
        loop.quit();
    });
    server.ClearLog();
    const double playAt = Monotonic();
    clock.start();
    decoder.Play(item, PlaySetup::Read(item));
    loop.exec();
    decoder.Stop(false);
    r.firstPicture = firstPaint >= 0 ? firstPaint / 1e9 : -1;
    r.pictures = pictures;
    r.steps = StartTrace::Steps();
    const QList<DlServer::Request> requests = server.Requests();
    if (!requests.isEmpty()) r.serverGot = (requests.first().t - playAt) * 1000;
    return r;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stream_bench VELQ_TOOL [SECONDS]\n");
        return 2;
    }
    const QString velq = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? atoi(argv[2]) : 30;
    const int rounds = qMax(1, argc > 3 ? atoi(argv[3]) : 3);
    StartTrace::Enable();
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/server", store = tmp.path() + "/store";
    QDir().mkpath(root);
    QDir().mkpath(store);

    MediaItem item;
    item.id = QByteArray::fromHex("5b5b5b5b5b5b5b5b5b5b5b01");
    item.hosts[0] = 0b11;
    const QString mp4 = tmp.path() + "/src.mp4";
    const QString cache = root + "/" + CacheName::File(item.id, false);
    if (!Run("ffmpeg", {"-y",
                        "-v",
                        "error",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc2=size=1280x720:rate=30",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=frequency=1000:sample_rate=48000",
                        "-t",
                        QString::number(seconds),
                        "-c:v",
                        "libx264",
                        "-preset",
                        "veryfast",
                        "-b:v",
                        "2000k",
                        "-maxrate",
                        "2000k",
                        "-bufsize",
                        "2000k",
                        "-c:a",
                        "aac",
                        "-b:a",
                        "128k",
                        mp4}) ||
        !Run(velq, {"pack", mp4, cache})) {
        std::fprintf(stderr, "could not make the item\n");
        return 1;
    }
    const qint64 total = QFileInfo(cache).size();
    item.size[0] = total - 184;
    const double bitrate = total * 8.0 / seconds;

    DlServer server(root);
    if (!server.Start()) {
        std::fprintf(stderr, "the download server did not start (run under --net)\n");
        return 1;
    }
    Config config;
    config.pcont = false;
    const qint64 readAhead = qint64(config.pcache) * 1048576;

    std::printf("item: %d s, 1280x720 H.264 + AAC, %.2f MiB, %.0f kbit/s; pcache %d MiB\n", seconds,
                total / 1048576.0, bitrate / 1000, config.pcache);
    std::printf("%-6s %10s %9s %9s %9s %9s %8s %9s %8s %6s\n", "link", "kbit/s", "started",
                "picture", "sound", "rule", "stalls", "stalled", "fetched", "error");
    QVector<Result> fast;
    double fastRule = 0, fastLink = 0;
    for (const double factor : {4.0, 1.2}) {
        const qint64 link = qint64(bitrate * factor);
        if (!Limit(link)) {
            std::fprintf(stderr, "tc could not limit the loopback\n");
            return 1;
        }
        // The read-ahead rule: nothing is decoded before the header block and pcache MiB
        // past it are on disk (or the whole file, when it is smaller).
        const double rule = qMin<double>(total, 184 + readAhead) * 8.0 / link;
        for (int round = 0; round < (factor == 4.0 ? rounds : 1); ++round) {
            const Result r = Play(item, store, seconds, server);
            std::printf("%-6s %10.0f %8.2fs %8.2fs %8.2fs %8.2fs %8d %8.2fs %7.1fs %6d\n",
                        factor == 4.0 ? "4x" : "1.2x", link / 1000.0, r.started, r.firstPicture,
                        r.firstSound, rule, r.stalls, r.stalled, r.fetched, r.error);
            std::fflush(stdout);
            if (factor == 4.0) fast.append(r);
        }
        if (factor == 4.0) {
            fastRule = rule;
            fastLink = link;
        }
    }

    // Where the 4x first picture's time goes: each step's time from Play, per round, and
    // the median. "ra slack" is what the read-ahead wait took beyond its wanted bytes
    // (the bytes that came after them while it slept, at the link's rate).
    std::printf("\n4x first picture, step times from Play in ms (rule %.0f ms, target rule + "
                "300 = %.0f ms)\n",
                fastRule * 1000, fastRule * 1000 + 300);
    std::printf("%-6s", "round");
    for (const auto& step : kSteps)
        std::printf(" %9s", step[1]);
    std::printf(" %9s %9s\n", "ra slack", "over rule");
    QVector<QVector<double>> columns(int(std::size(kSteps)) + 2);
    for (int i = 0; i < fast.size(); ++i) {
        std::printf("%-6d", i + 1);
        for (int k = 0; k < int(std::size(kSteps)); ++k) {
            const double ms = StepMs(fast[i], kSteps[k][0]);
            columns[k].append(ms);
            std::printf(" %9.1f", ms);
        }
        const qint64 extra = StepValue(fast[i], "read-ahead met");
        const double slack = extra >= 0 ? extra * 8000.0 / fastLink : -1;
        const double over = fast[i].firstPicture * 1000 - fastRule * 1000;
        columns[int(std::size(kSteps))].append(slack);
        columns[int(std::size(kSteps)) + 1].append(over);
        std::printf(" %9.1f %9.1f\n", slack, over);
    }
    std::printf("%-6s", "median");
    for (const QVector<double>& c : columns)
        std::printf(" %9.1f", Median(c));
    QVector<double> pictures;
    for (const Result& r : fast)
        pictures.append(r.firstPicture);
    std::printf(
        "\n4x first picture: median %.2f s (%.2f-%.2f), rule + %.2f s, target rule + 0.30 s: "
        "%s\n",
        Median(pictures), *std::min_element(pictures.begin(), pictures.end()),
        *std::max_element(pictures.begin(), pictures.end()), Median(pictures) - fastRule,
        Median(pictures) - fastRule <= 0.3 ? "met" : "missed");
    Run("tc", {"qdisc", "del", "dev", "lo", "root"});
    return 0;
}
