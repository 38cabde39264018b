// What showing captions costs: the real window plays a lesson at 1.0x with its captions
// hidden, then shown (a new cue every half second), three times each, and the process's
// CPU time per media second is compared. Run inside tests/run-with.sh --x --pulse.
#include "BuildProfile.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "course/SCourse.h"
#include "library/CourseLibrary.h"
#include "player_ui/LCaption.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/CaptionChoice.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/CaptionView.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
constexpr int kSeconds = 20;
// Rounds for each of the two settings, so the lesson is played twice this often.
constexpr int kRounds = 3;

// User and system time of the whole process, with all its threads, so work done away from the
// interface thread is counted too. Only differences between two calls are used.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Minutes, seconds and milliseconds, padded with zeros: 19500 becomes 00:19.500.
QString Stamp(qint64 ms) {
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The middle value, or the upper of the two middle ones for an even count; an empty list gives 0.
// It sorts its own copy.
double Median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Makes the lesson clip, writes its caption file and stores a one-segment course around them under
// the given ids. Returns false as soon as the clip, the file or the library row cannot be made.
bool Course(const QByteArray& lid, const QByteArray& cid) {
    const MediaItem lesson =
        Rig::Make(71, Rig::Clip(kSeconds, QStringLiteral("testsrc=size=1280x720:rate=25")), false);
    if (lesson.size[0] <= 0) return false;
    QString vtt = QStringLiteral("WEBVTT\n\n");
    // Cue k starts at k x 500 ms and lasts 400 ms, so the line is empty for 100 ms before the next
    // one. Cue 3 runs from 00:01.500 to 00:01.900, and the last of the 40 ends at 19.9 seconds,
    // inside the clip.
    for (int k = 0; k < kSeconds * 2; ++k)
        vtt += Stamp(k * 500) + QStringLiteral(" --> ") + Stamp(k * 500 + 400) +
               QStringLiteral("\nA caption that changes every half second, number ") +
               QString::number(k) + QStringLiteral("\n\n");
    const QString data = Rig::Folder() + QStringLiteral("/data");
    QDir().mkpath(data);
    QFile f(data + QStringLiteral("/lesson.en.vtt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(vtt.toUtf8()) < 0)
        return false;
    // Closing writes out what is still buffered; f itself lives until the function returns, which
    // is after the course is stored.
    f.close();
    QJsonObject entry = Rig::MediaEntry(lesson, QStringLiteral("Lesson"), kSeconds);
    // The entry gives only the file's name; the file itself lies in the data folder below the path
    // stored in the row.
    entry.insert(
        QStringLiteral("caps"),
        QJsonArray{QJsonObject{{QStringLiteral("lang"), QStringLiteral("en")},
                               {QStringLiteral("name"), QStringLiteral("lesson.en.vtt")}}});
    const QJsonArray outline{
        QJsonObject{{QStringLiteral("_id"), QStringLiteral("5e0000000000000000000071")},
                    {QStringLiteral("type"), QStringLiteral("seg")},
                    {QStringLiteral("name"), QStringLiteral("One")},
                    {QStringLiteral("stat"), 1}},
        entry};
    CourseLibrary::Row row;
    row.lid = lid;
    row.cid = cid;
    row.digest = QByteArray(16, '\x01');
    row.path = Rig::Folder();
    // The id inside the info is the row's own cid in hexadecimal, so the two agree.
    row.info = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("_id"), QString::fromLatin1(cid.toHex())},
                                  {QStringLiteral("name"), QStringLiteral("Captions bench")}})
            .toJson(QJsonDocument::Compact));
    row.data = QString::fromUtf8(QJsonDocument(outline).toJson(QJsonDocument::Compact));
    return CourseLibrary::Store(row, QJsonObject{});
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
    const QByteArray lid(12, '\x71');
    const QByteArray cid(12, '\x72');
    if (!Database::Open()) {
        std::fprintf(stderr, "caption_cpu_bench: the database did not open\n");
        return 1;
    }
    Config config;
    config.pcont = false;
    config.pratea = true;
    config.prate = 5; // 1.0x
    if (!Course(lid, cid)) {
        std::fprintf(stderr, "caption_cpu_bench: the lesson was not made\n");
        return 1;
    }
    // Must equal the lang of the caption entry made in Course, the only language this lesson has.
    CaptionChoice::SetLanguage(QStringLiteral("en"));
    Root root;
    Win& win = root.Window();
    OpenCourse& course = root.Course();
    PlaySession& session = root.Session();
    // A window that is not exposed is not painted, and the cost of drawing captions would be
    // missing from the figures.
    if (!Rig::WaitFor([&] { return win.windowHandle() && win.windowHandle()->isExposed(); },
                      20000)) {
        std::fprintf(stderr, "caption_cpu_bench: the window never showed\n");
        return 1;
    }
    course.Open(lid, cid);
    if (!Rig::WaitFor(
            [&] {
                return course.state() == OpenCourse::State::Open && win.Side()->isEnabled() &&
                       win.Side()->Course()->Rows().size() == 1;
            },
            30000)) {
        std::fprintf(stderr, "caption_cpu_bench: the course never opened\n");
        return 1;
    }
    LCaption* line = win.Main()->Caption();
    bool ended = false;
    bool seen = false;
    QObject::connect(&session, &PlaySession::Ended, [&] { ended = true; });
    // Looks at the line only when a position is reported, so a look may fall into the gap between
    // two cues. One sighting in a round is enough.
    QObject::connect(&session, &PlaySession::Position, [&](int) {
        if (line->isVisible()) seen = true;
    });
    QVector<double> off, on;
    std::printf("%-8s %12s %12s %16s\n", "captions", "media s", "cpu s", "cpu s / media s");
    // Hidden and shown rounds alternate, hidden first, so a slow drift in the machine's load falls
    // on both settings.
    for (int round = 0; round < kRounds * 2; ++round) {
        const bool shown = round % 2 == 1;
        win.Captions()->SetShown(shown);
        // Cleared before the lesson is selected, so that the previous round's end or captions
        // cannot pass for this one's.
        ended = false;
        seen = false;
        course.Select(0);
        // From the first whole second on, so the opening's own work is left out.
        if (!Rig::WaitFor([&] { return session.Playing() && session.Second() >= 1; }, 60000)) {
            std::fprintf(stderr, "caption_cpu_bench: the lesson never played\n");
            return 1;
        }
        // The second actually reached, which may be later than 1 if the wait noticed it late; the
        // media time below is shortened to match.
        const int from = session.Second();
        const double cpu0 = CpuSeconds();
        if (!Rig::WaitFor([&] { return ended; }, 120000)) {
            std::fprintf(stderr, "caption_cpu_bench: the lesson never ended\n");
            return 1;
        }
        const double cpu = CpuSeconds() - cpu0;
        // Starting from second 1 leaves 19 media seconds, so 3.8 CPU seconds would count as 0.2
        // per media second.
        const int media = kSeconds - from;
        // Without a caption on screen this round would compare hidden with hidden and report a
        // cost near zero.
        if (shown && !seen) {
            std::fprintf(stderr, "caption_cpu_bench: no caption was shown\n");
            return 1;
        }
        (shown ? on : off) << cpu / media;
        std::printf("%-8s %12d %12.3f %16.4f\n", shown ? "shown" : "hidden", media, cpu,
                    cpu / media);
        // Waits for the session to become idle, so that closing this lesson is not charged to the
        // next round.
        course.Stop(PlaySession::Why::Stop);
        Rig::WaitFor([&] { return session.state() == PlaySession::State::Idle; }, 20000);
    }
    const double hidden = Median(off), shownCost = Median(on);
    // The difference is relative to the hidden cost: 0.2000 hidden and 0.2010 shown give +0.50 %.
    // A hidden cost of zero prints 0 instead of dividing by it.
    std::printf("median cpu s per media s: hidden %.4f, shown %.4f: captions add %+.2f %% "
                "(target under 1 %%)\n",
                hidden, shownCost, hidden > 0 ? 100.0 * (shownCost - hidden) / hidden : 0.0);
    course.Stop(PlaySession::Why::Close);
    root.Shutdown();
    return 0;
}
