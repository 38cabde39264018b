#include "EngineBench.h"

#include "BenchView.h"
#include "app/Config.h"
#include "library/PlaySetup.h"
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/Decoder.h"
#include "media/PlayRequests.h"
#include "media/ScalerPath.h"
#include "media/Velq.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU ticks of each thread of this process, by thread id, with the thread's name.
struct ThreadCpu {
    QString name;
    double seconds = 0;
};
std::map<int, ThreadCpu> Threads() {
    std::map<int, ThreadCpu> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QDir dir(QStringLiteral("/proc/self/task"));
    for (const QString& tid : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(tid) + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = f.readAll();
        const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 13) continue;
        ThreadCpu t;
        t.name = QString::fromLatin1(stat.mid(open + 1, close - open - 1));
        t.seconds = (fields[11].toDouble() + fields[12].toDouble()) / tick;
        out[tid.toInt()] = t;
    }
    return out;
}

// The item a cache file belongs to (its name) and its header length, from the open file.
bool ItemOf(QFile& file, CompleteFile& state, MediaItem& item, int& headerLength) {
    QString base = QFileInfo(file.fileName()).completeBaseName();
    if (base.endsWith('L')) base.chop(1);
    item.id = QByteArray::fromHex(base.toLatin1());
    if (item.id.size() != 12) return false;
    try {
        headerLength = ByteSource::ReadHeader(file, state.FileLock()).length;
    } catch (...) {
        return false;
    }
    item.size[0] = file.size() - headerLength;
    item.hosts[0] = 1;
    return true;
}
} // namespace

EngineBench::EngineBench(const Options& options) : options_(options) {}

EngineBench::~EngineBench() {
    if (decoder_) decoder_->Stop(true);
    view_.reset();
    decoder_.reset();
}

bool EngineBench::Load() {
    QFile file(options_.path);
    const bool opened = file.open(QIODevice::ReadOnly);
    CompleteFile state(file);
    int headerLength = 0;
    if (!opened || !ItemOf(file, state, item_, headerLength)) {
        std::fprintf(stderr, "enginebench: %s is not a cache file named after its item\n",
                     qPrintable(options_.path));
        return false;
    }
    // The reader as the Decoder uses it, for the stream facts and the size of its index.
    ByteSource source(file, state, state, headerLength, file.size() - headerLength,
                      qint64(2) << 20);
    Velq reader(source);
    if (reader.Open() != 0 || !reader.HasVideo()) {
        std::fprintf(stderr, "enginebench: the reader refused %s: %s\n", qPrintable(options_.path),
                     reader.Fault());
        return false;
    }
    const AVStream* video = reader.Format()->streams[Velq::kVideoStream];
    timeBase_ = av_q2d(video->time_base);
    duration_ = double(reader.Format()->duration) / AV_TIME_BASE;
    fps_ = duration_ > 0 ? reader.EntryCount(Velq::kVideoStream) / duration_ : 30;
    rows_ = reader.RowCount();
    rowBytes_ = double(reader.Index().MemoryBytes()) / rows_;

    // No database: the settings the engine reads are fixed here for the run. The software
    // surface with the default scaler, every item from its start.
    config_ = std::make_unique<Config>();
    config_->vgpu = options_.gpu;
    config_->vquality = 1;
    config_->pcont = false;
    decoder_ = std::make_unique<Decoder>();
    // As the program's start-up does, while the window is made.
    decoder_->WarmUp();
    decoder_->SetCourse(QFileInfo(options_.path).absolutePath(), QString());
    decoder_->SetViewSize(options_.width, options_.height);
    view_ = std::make_unique<BenchView>(*decoder_, timeBase_, options_.gpu);
    view_->setWindowTitle(QStringLiteral("enginebench"));
    view_->resize(options_.width, options_.height);
    view_->show();
    QObject::connect(decoder_.get(), &Decoder::Error, [](int code, int value, const QString&) {
        std::fprintf(stderr, "enginebench: the play ended with error %d (%d)\n", code, value);
    });
    // Mapped and exposed before anything is timed.
    WaitUntil(
        [this] {
            return view_->isVisible() && view_->windowHandle() &&
                   view_->windowHandle()->isExposed();
        },
        5000);
    return true;
}

bool EngineBench::WaitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    // Wakes the loop now and then, so the condition is looked at without events.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void EngineBench::Idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    WaitUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

bool EngineBench::StartPlay(int limitMs) {
    view_->Reset();
    decoder_->Play(item_, PlaySetup::Read(item_));
    return WaitUntil([this] { return view_->Painted() > 0; }, limitMs);
}

bool EngineBench::StopPlay() {
    decoder_->Stop(false);
    return WaitUntil([this] { return decoder_->PendingPlays() == 0; }, 20000);
}

qint64 EngineBench::PulseLogSize() const {
    return options_.pulseLog.isEmpty() ? -1 : QFileInfo(options_.pulseLog).size();
}

int EngineBench::Underruns(qint64 from) const {
    if (from < 0) return -1;
    QFile log(options_.pulseLog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) return -1;
    // The sound server notes each time a stream ran dry: "Implicit underrun of '<name>'"
    // (or "Actual underrun"), once for every stretch without data.
    return int(log.readAll().count("underrun of '"));
}

void EngineBench::Print(const char* key, double value, const char* text) {
    std::printf("  %-46s %10.3f\n= %s %.6g\n", text, value, key, value);
    std::fflush(stdout);
}

int EngineBench::Figures() {
    Idle(200);
    std::printf("%s: %.1f s, %.2f frames a second, %u rows, view %dx%d\n",
                qPrintable(QFileInfo(options_.path).fileName()), duration_, fps_, rows_,
                options_.width, options_.height);
    Print("index_bytes_per_row", rowBytes_, "index bytes a row");

    // Opens: Play to Started, and to the first picture the surface painted. The first
    // play loads the sound and picture plug-ins and warms the page cache: shown apart.
    std::vector<double> started, painted;
    double coldStarted = -1, coldPainted = -1;
    for (int run = 0; run <= options_.openRuns; ++run) {
        const Clock::time_point t0 = Clock::now();
        if (!StartPlay(20000)) {
            std::fprintf(stderr, "enginebench: no picture within 20 s of the play\n");
            return 1;
        }
        const double s = Ms(view_->StartedAt() - t0), p = Ms(view_->PaintedAt() - t0);
        if (run == 0) {
            coldStarted = s;
            coldPainted = p;
        } else {
            started.push_back(s);
            painted.push_back(p);
        }
        if (!StopPlay()) return 1;
    }
    Print("open_started_first_ms", coldStarted, "first open of the process: to Started, ms");
    Print("open_painted_first_ms", coldPainted, "first open of the process: to picture, ms");
    Print("open_started_ms", Median(started), "open to Started, median, ms");
    Print("open_painted_ms", Median(painted), "open to first painted picture, median, ms");

    // Step seeks of 10 s forward and back while playing, from 20 s on: each from the call
    // to the first painted picture of the new place. The new place is at least a key frame
    // interval away from the old one, which tells the new pictures from late old ones.
    if (!StartPlay(20000)) return 1;
    const double from = std::min(20.0, duration_ / 3);
    decoder_->Seek(int(from), 0);
    if (!WaitUntil([&] { return view_->PaintedPosition() >= from - 3; }, 20000)) {
        std::fprintf(stderr, "enginebench: the jump to %.0f s showed no picture\n", from);
        return 1;
    }
    Idle(1500);
    std::vector<double> seeks;
    int lost = 0;
    for (int i = 0; i < options_.seeks; ++i) {
        const double before = view_->PaintedPosition();
        const bool forward = i % 2 == 0;
        const int target = int(before) + (forward ? 10 : -10);
        const Clock::time_point t0 = Clock::now();
        decoder_->Seek(target, forward ? Velq::kForward : Velq::kBackward);
        const bool shown = WaitUntil(
            [&] {
                return view_->PaintedAt() > t0 && std::abs(view_->PaintedPosition() - before) > 5;
            },
            10000);
        if (shown)
            seeks.push_back(Ms(view_->PaintedAt() - t0));
        else
            ++lost;
        if (qEnvironmentVariableIsSet("ENGINEBENCH_TRACE"))
            std::fprintf(stderr, "seek %d: %.2f -> %d (%s): %.2f s after %.1f ms\n", i, before,
                         target, forward ? "forward" : "back", view_->PaintedPosition(),
                         Ms(view_->PaintedAt() - t0));
        Idle(400);
    }
    StopPlay();
    std::sort(seeks.begin(), seeks.end());
    Print("seek_ms", Median(seeks), "10 s step seek to picture, median, ms");
    if (!seeks.empty()) {
        Print("seek_min_ms", seeks.front(), "10 s step seek, fastest, ms");
        Print("seek_max_ms", seeks.back(), "10 s step seek, slowest, ms");
    }
    Print("seek_lost", lost, "step seeks without a new picture in 10 s");
    return lost ? 1 : 0;
}

int EngineBench::Play() {
    Idle(200);
    std::printf("%s at %.2fx, view %dx%d\n", qPrintable(QFileInfo(options_.path).fileName()),
                options_.rate, options_.width, options_.height);
    // The threads of the engine: the Decoder thread is the one of that name before the
    // play (the slice workers its graphs start take its name); the Player thread is the
    // one that hands out the pictures.
    int decoderTid = 0;
    for (const auto& [tid, thread] : Threads())
        if (thread.name == QLatin1String("Decoder")) decoderTid = tid;
    std::atomic<int> playerTid{0};
    const int mainTid = int(syscall(SYS_gettid));
    // On the Player thread, as each picture is handed out: how many come less than 5 ms
    // after the one before (only the Player thread touches these two).
    std::atomic<qint64> emittedBunched{0};
    Clock::time_point lastEmitted;
    QObject::connect(
        &decoder_->Pictures(), &PictureBox::Posted, decoder_.get(),
        [&] {
            playerTid = int(syscall(SYS_gettid));
            const Clock::time_point now = Clock::now();
            if (now - lastEmitted < std::chrono::milliseconds(5)) ++emittedBunched;
            lastEmitted = now;
        },
        Qt::DirectConnection);
    bool ended = false;
    QObject::connect(decoder_.get(), &Decoder::Playing, view_.get(), [&](int second, bool) {
        if (second == -2) ended = true;
    });
    decoder_->SetRate(options_.rate);
    if (!StartPlay(20000)) {
        std::fprintf(stderr, "enginebench: no picture within 20 s of the play\n");
        return 1;
    }
    // The measured stretch: from 1 s of media (sound and pictures flowing) to 1 s before
    // the end (the end-of-media pause is not part of playing).
    const double limit = (duration_ / options_.rate) * 3000 + 30000;
    if (!WaitUntil([this] { return view_->PaintedPosition() >= 1.0; }, 30000)) return 1;
    const double cpu0 = CpuSeconds(), pos0 = view_->PaintedPosition();
    const qint64 painted0 = view_->Painted(), delivered0 = view_->Delivered();
    const qint64 bunched0 = view_->Bunched(), emitted0 = emittedBunched;
    const qint64 log0 = PulseLogSize();
    const auto threads0 = Threads();
    const Clock::time_point wall0 = Clock::now();
    if (!WaitUntil([this] { return view_->PaintedPosition() >= duration_ - 1.0; }, int(limit))) {
        std::fprintf(stderr, "enginebench: the play did not reach its end in time\n");
        return 1;
    }
    const double cpu1 = CpuSeconds(), pos1 = view_->PaintedPosition();
    const qint64 painted = view_->Painted() - painted0;
    const qint64 delivered = view_->Delivered() - delivered0;
    const qint64 bunched = view_->Bunched() - bunched0;
    const qint64 emitted = emittedBunched - emitted0;
    const int underruns = Underruns(log0);
    const auto threads1 = Threads();
    const double wall = Ms(Clock::now() - wall0) / 1000;
    // Play out to the end, so that the whole process has played the whole item, as the
    // players it is compared with do.
    WaitUntil([&] { return ended; }, 30000);
    StopPlay();

    const double media = pos1 - pos0;
    // Thinning by rate keeps the frames of every rate-th position: what should be painted.
    const double expected = media * fps_ / std::max(1.0, options_.rate);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    Print("media_s", media, "media seconds measured");
    Print("wall_s", wall, "wall seconds for them");
    Print("cpu_per_media_s", (cpu1 - cpu0) / media, "CPU seconds a media second");
    Print("painted", double(painted), "pictures painted");
    Print("expected", expected, "pictures due at this rate");
    Print("dropped", std::max(0.0, expected - double(painted)), "pictures dropped");
    Print("unpainted", double(delivered - painted), "  of them handed over but not painted");
    Print("bunched", double(bunched), "pictures handed over < 5 ms after the last");
    Print("emitted_bunched", double(emitted), "  the same as the Player handed them out");
    Print("underruns", underruns, "audio underruns (sound server)");
    Print("peak_rss_mb", double(u.ru_maxrss) / 1024, "peak RSS, MB");
    Print("scaler_avoids_gathers", ScalerPath::AvoidsGathers() ? 1 : 0,
          "scaler path without gather instructions (1) or with (0)");

    // Where the time went, by thread: the Decoder thread reads, decodes and filters, the
    // threads it started are the video graph's slice workers (scaling and conversion), the
    // Player writes the sound, the interface thread paints.
    std::map<QString, double> byRole;
    for (const auto& [tid, after] : threads1) {
        const auto before = threads0.find(tid);
        const double s = after.seconds - (before != threads0.end() ? before->second.seconds : 0);
        QString role;
        if (tid == decoderTid)
            role = QStringLiteral("thread_decoder");
        else if (tid == playerTid)
            role = QStringLiteral("thread_player");
        else if (tid == mainTid)
            role = QStringLiteral("thread_interface");
        else if (after.name == QLatin1String("Decoder"))
            role = QStringLiteral("thread_slices");
        else
            role = QStringLiteral("thread_other");
        byRole[role] += s;
    }
    const char* texts[][2] = {
        {"thread_decoder", "  Decoder thread (read, decode, graphs), CPU/s"},
        {"thread_slices", "  video graph slice workers, CPU/s"},
        {"thread_player", "  Player thread (sound out, hand-over), CPU/s"},
        {"thread_interface", "  interface thread (paint), CPU/s"},
        {"thread_other", "  other threads (sound client, X events), CPU/s"},
    };
    for (const auto& t : texts)
        Print(t[0], byRole[QString::fromLatin1(t[0])] / media, t[1]);
    return 0;
}

int EngineBench::First(Clock::time_point processStart) {
    const Clock::time_point t0 = Clock::now();
    if (!StartPlay(20000)) return 1;
    Print("first_window_ms", Ms(t0 - processStart), "process start to window shown, ms");
    Print("first_started_ms", Ms(view_->StartedAt() - t0), "play to Started, ms");
    Print("first_from_play_ms", Ms(view_->PaintedAt() - t0), "play to first painted picture, ms");
    Print("first_from_start_ms", Ms(view_->PaintedAt() - processStart),
          "process start to first painted picture, ms");
    return 0;
}

namespace {
double RssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}
} // namespace

namespace {
// A thread that only sleeps 5 ms at a time and notes when it woke much later: the machine
// did not run a thread of ours that long. On a shared virtual machine such stalls come
// from outside; a sound device with 100 ms of buffer runs dry in one that is long enough.
class StallWatch {
public:
    static constexpr int kNoteMs = 30;
    StallWatch() : thread_([this] { Run(); }) {}
    ~StallWatch() {
        stop_ = true;
        thread_.join();
    }
    // The longest stall that ended within the last ms.
    int LongestWithin(int ms) {
        const auto since = Clock::now() - std::chrono::milliseconds(ms);
        std::lock_guard<std::mutex> lock(mutex_);
        int longest = 0;
        for (const Stall& stall : stalls_)
            if (stall.end >= since) longest = std::max(longest, stall.ms);
        return longest;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Stall {
        Clock::time_point end;
        int ms;
    };
    void Run() {
        const auto step = std::chrono::milliseconds(5);
        while (!stop_) {
            const auto before = Clock::now();
            std::this_thread::sleep_for(step);
            const auto now = Clock::now();
            const int late = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(now - before - step).count());
            if (late < kNoteMs) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            stalls_.push_back({now, late});
            while (stalls_.size() > 64)
                stalls_.pop_front();
        }
    }
    std::atomic<bool> stop_{false};
    std::mutex mutex_;         // guards stalls_
    std::deque<Stall> stalls_; // the latest noted stalls, oldest first
    std::thread thread_;
};
} // namespace

int EngineBench::Soak(int minutes, unsigned seed) {
    Idle(200);
    std::printf("soak: %s for %d min at 4x, seed %u, view %dx%d\n",
                qPrintable(QFileInfo(options_.path).fileName()), minutes, seed, options_.width,
                options_.height);
    std::mt19937 random(seed);
    auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    int errors = 0, ended = 0;
    QObject::connect(decoder_.get(), &Decoder::Error, view_.get(),
                     [&errors](int, int, const QString&) { ++errors; });
    QObject::connect(decoder_.get(), &Decoder::Playing, view_.get(), [&ended](int second, bool) {
        if (second == -2) ++ended;
    });
    double rate = 4.0;
    decoder_->SetRate(rate);
    if (!StartPlay(20000)) {
        std::fprintf(stderr, "enginebench: no picture within 20 s of the play\n");
        return 1;
    }

    // Pictures are counted in stretches of plain playing: from one control step to the
    // next, what was painted against what the media advanced asks for at that rate.
    double painted = 0, due = 0;
    qint64 stretchPainted = view_->Painted();
    double stretchFrom = view_->PaintedPosition();
    // Underruns are told apart by what came just before them. A pause lets the device run
    // dry on purpose, and so does the end of the item (the play waits, paused, at its
    // start, or where a seek during the end took it). After a seek the device runs dry
    // when the new place's first sound takes longer to come than the old sound it still
    // held. Anything else, from a second after a step on, is plain playing.
    enum Cause { kPaused, kEnded, kSeek, kRate, kPlaying, kCauses };
    int byCause[kCauses] = {};
    // Of the plain-playing ones: those with a stall of the machine (StallWatch) of at least
    // this long in the 1.5 s before them.
    constexpr int kStallMs = 50;
    int playingInStall = 0;
    StallWatch stalls;
    Cause step = kPlaying;
    QElapsedTimer stretchClock;
    stretchClock.start();
    // Since the latest step was asked for: a step's own count comes before its stretch opens.
    QElapsedTimer stepClock;
    stepClock.start();
    qint64 logMark = -1; // counting starts after the first minute
    // With ORV_SOAK_TRACE set, each underrun is printed with where and when it came.
    const bool trace = qEnvironmentVariableIsSet("ORV_SOAK_TRACE");
    const char* causeNames[kCauses] = {"pause", "end", "seek", "rate", "playing"};
    QElapsedTimer clock;
    clock.start();
    auto count = [&](Cause cause) {
        if (logMark < 0) return;
        const int found = std::max(0, Underruns(logMark));
        // The device runs dry once the item's last sound has played, and the end reaches
        // the soak (Playing) a little later: an underrun whose picture stood within the
        // last 0.3 s of playing time before the end is the end's, whatever step came
        // less than a second before it (a seek near the end runs into it at 4x).
        if (found > 0 && view_->PaintedPosition() >= duration_ - 0.3 * std::max(1.0, rate))
            cause = kEnded;
        // Once the end was reported the item waits paused, and the device runs dry. A seek
        // that comes while the last sound plays out does not undo that: the play still
        // ends, paused at the sought place.
        if (found > 0 && ended > 0) cause = kEnded;
        byCause[cause] += found;
        logMark = PulseLogSize();
        if (found == 0) return;
        const int stall = stalls.LongestWithin(1500);
        if (cause == kPlaying && stall >= kStallMs) playingInStall += found;
        if (trace)
            std::printf("  underrun x%d at t=%.1fs: %s, %lld ms after the last step, at %.2fs, "
                        "rate %.1f, longest stall in the 1.5 s before: %d ms\n",
                        found, clock.elapsed() / 1000.0, causeNames[cause],
                        (long long)stepClock.elapsed(), view_->PaintedPosition(), rate, stall);
    };
    auto closeStretch = [&] {
        const double advanced = view_->PaintedPosition() - stretchFrom;
        if (advanced > 0) {
            painted += double(view_->Painted() - stretchPainted);
            due += advanced * fps_ / std::max(1.0, rate);
        }
        count(stretchClock.elapsed() < 1000 ? step : kPlaying);
    };
    auto openStretch = [&] {
        stretchPainted = view_->Painted();
        stretchFrom = view_->PaintedPosition();
        stretchClock.restart();
    };

    const qint64 total = qint64(minutes) * 60000;
    clock.restart();
    qint64 nextRss = 0, nextSeek = pick(2000, 6000), nextRate = 60000,
           nextPause = pick(20000, 40000);
    double rssAtMinute = -1, rssMax = 0, rssLast = 0;
    qint64 log0 = -1;
    int seeks = 0, rates = 0, pauses = 0;
    const double rates4[] = {1.0, 1.5, 2.0, 3.0};
    while (clock.elapsed() < total) {
        const qint64 now = clock.elapsed();
        if (now >= nextRss) {
            const double rss = RssMb();
            rssLast = rss;
            if (now >= 60000) {
                if (rssAtMinute < 0) {
                    rssAtMinute = rss;
                    log0 = logMark = PulseLogSize(); // underruns counted after the first minute
                }
                rssMax = std::max(rssMax, rss);
            }
            std::printf("  t=%4llds rss=%.1f MB painted=%.0f due=%.0f\n", (long long)(now / 1000),
                        rss, painted, due);
            std::fflush(stdout);
            nextRss += 10000;
        }
        if (now >= nextSeek || ended > 0) {
            // Seeks land anywhere but the last three seconds; an item that reached its end
            // starts again from such a place, once its last sound has played out.
            if (ended > 0) {
                Idle(300);
                count(kEnded);
            }
            closeStretch();
            decoder_->Seek(pick(0, std::max(0, int(duration_) - 3)), Playback::kJump);
            stepClock.restart();
            if (ended > 0) decoder_->SetPlaying(Playback::kResume);
            ended = 0;
            ++seeks;
            Idle(300);
            count(kSeek);
            step = kSeek;
            openStretch();
            nextSeek = clock.elapsed() + pick(2000, 6000);
        } else if (now >= nextRate) {
            closeStretch();
            // Every other minute back to 4x; between, one of the slower rates.
            rate = (rates % 2 == 0) ? rates4[pick(0, 3)] : 4.0;
            decoder_->SetRate(rate);
            stepClock.restart();
            ++rates;
            step = kRate;
            openStretch();
            nextRate += 60000;
        } else if (now >= nextPause) {
            closeStretch();
            decoder_->SetPlaying(Playback::kPause);
            stepClock.restart();
            Idle(2000);
            count(kPaused);
            decoder_->SetPlaying(Playback::kResume);
            ++pauses;
            step = kPaused;
            openStretch();
            nextPause = clock.elapsed() + pick(20000, 40000);
        } else {
            const bool inStep = stretchClock.elapsed() < 1000;
            Idle(100);
            count(inStep ? step : kPlaying);
        }
    }
    closeStretch();
    const int underruns = Underruns(log0);
    StopPlay();
    Print("soak_minutes", minutes, "minutes played");
    Print("soak_seeks", seeks, "random seeks");
    Print("soak_rate_changes", rates, "rate changes");
    Print("soak_pauses", pauses, "pauses and resumes");
    Print("soak_rss_first_minute_mb", rssAtMinute, "RSS after the first minute, MB");
    Print("soak_rss_growth_mb", rssMax - rssAtMinute,
          "RSS growth after the first minute (peak), MB");
    Print("soak_rss_end_growth_mb", rssLast - rssAtMinute,
          "RSS growth after the first minute (end), MB");
    Print("soak_underruns", underruns, "audio underruns after the first minute (sound server)");
    Print("soak_underruns_paused", byCause[kPaused], "  of them in a pause or the second after it");
    Print("soak_underruns_ended", byCause[kEnded],
          "  of them at the item's end (it waits, paused)");
    Print("soak_underruns_seek", byCause[kSeek], "  of them in the second after a seek");
    Print("soak_underruns_rate", byCause[kRate], "  of them in the second after a rate change");
    Print("soak_underruns_playing", byCause[kPlaying], "  of them in plain playing");
    Print("soak_underruns_playing_stalled", playingInStall,
          "    of those, after the machine stalled a thread of ours >= 50 ms");
    Print("soak_errors", errors, "engine errors");
    Print("soak_painted", painted, "pictures painted while playing");
    Print("soak_due", due, "pictures due while playing");
    Print("soak_painted_ratio", due > 0 ? painted / due : 0, "painted / due");
    return errors == 0 ? 0 : 1;
}
