// What the course search costs when it also looks in what is said: a course of 2 000
// media items (40 segments of 50) with 100 cues each. Reports, as medians over a few
// runs, reading the 2 000 caption files (WebVTT, written here) with the player's reader,
// the index's search alone, and the course screen's whole search in a shown 350-pixel
// sidebar from the quiet timer firing to the list laid out again (the target: under 50 ms).
#include "app/Config.h"
#include "app/IconTable.h"
#include "app/Start.h"
#include "app/TitleMetrics.h"
#include "course/CaptionFile.h"
#include "course/CaptionIndex.h"
#include "course/SCourse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSegments = 40;
constexpr int kPerSegment = 50;
constexpr int kCues = 100;
// An odd number, so that Median returns the true middle run.
constexpr int kRuns = 7;

// Words of a lecture; "lighthouse" is said rarely, "the" in nearly every cue.
const char* const kWords[] = {
    "the",     "a",        "shape",    "colour",  "we",     "now",    "look",    "at",
    "this",    "line",     "curve",    "point",   "and",    "then",   "move",    "it",
    "to",      "left",     "right",    "corner",  "layer",  "mask",   "brush",   "stroke",
    "fill",    "gradient", "shadow",   "light",   "edge",   "path",   "anchor",  "handle",
    "group",   "select",   "copy",     "paste",   "undo",   "export", "file",    "size",
    "width",   "height",   "rotate",   "scale",   "align",  "centre", "grid",    "guide",
    "snap",    "zoom",     "pixel",    "vector",  "raster", "blend",  "opacity", "hue",
    "balance", "contrast", "texture",  "pattern", "frame",  "canvas", "tool",    "panel",
    "menu",    "option",   "shortcut", "key",     "click",  "drag",   "drop",    "release"};

// Draws 6 to 13 words from the list, since bounded(8) gives 0 to 7. One sentence in a thousand on
// average also gets "lighthouse", which makes about 200 among the 200 000 cues.
QString Sentence(QRandomGenerator& random) {
    QStringList words;
    const int n = 6 + random.bounded(8);
    for (int i = 0; i < n; ++i)
        words << QLatin1String(kWords[random.bounded(int(std::size(kWords)))]);
    if (random.bounded(1000) == 0) words << QStringLiteral("lighthouse");
    return words.join(QLatin1Char(' '));
}

// Cue c starts at 6c seconds and ends 5.5 seconds later, so cues never overlap. Cue 11 starts at
// 66 seconds and is written 01:06.000 --> 01:11.500. A start's seconds are at most 54 and the
// end's at most 59, which is why %1, the minute, can serve both ends of the line.
QByteArray CaptionText(QRandomGenerator& random) {
    QByteArray out("WEBVTT\n\n");
    for (int c = 0; c < kCues; ++c) {
        const int s = c * 6;
        out += QStringLiteral("%1:%2.000 --> %1:%3.500\n%4\n\n")
                   .arg(s / 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60 + 5, 2, 10, QLatin1Char('0'))
                   .arg(Sentence(random))
                   .toUtf8();
    }
    return out;
}

// Lists each segment just before its own lessons, 2 040 entries in all. The counter behind the ids
// is shared by segments and lessons, so no id occurs twice; each is padded to 24 hexadecimal
// digits.
QJsonArray MakeCourse() {
    QJsonArray data;
    int id = 0;
    auto entry = [&id](const char* type, const QString& name) {
        return QJsonObject{{"_id", QString("%1").arg(++id, 24, 16, QLatin1Char('0'))},
                           {"type", type},
                           {"name", name},
                           {"stat", 1}};
    };
    for (int s = 0; s < kSegments; ++s) {
        data.append(entry("seg", QString("Segment %1: working with shapes").arg(s + 1)));
        for (int i = 0; i < kPerSegment; ++i) {
            QJsonObject e = entry("vid", QString("Lesson %1 of part %2").arg(i + 1).arg(s + 1));
            e["time"] = 600000;
            e["size"] = QJsonArray{50000000, 0};
            e["cdn"] = QJsonArray{3, 0};
            data.append(e);
        }
    }
    return data;
}

// Takes its own copy to sort, so the caller's figures keep their order. The list must not be
// empty; an even count would give the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Start::SetupApplication(app);
    Config config;
    config.ltr = true;
    IconTable::Build();
    // The metrics would otherwise be built on first use, possibly inside a timed search.
    TitleMetrics::Build();

    // The caption files, as a course's data folder holds them, read as the search reads them.
    QTemporaryDir folder;
    // A fixed seed gives the same captions at every start, so figures from different runs can be
    // compared.
    QRandomGenerator random(7);
    const int items = kSegments * kPerSegment;
    for (int i = 0; i < items; ++i) {
        QFile f(folder.filePath(QStringLiteral("%1.en.vtt").arg(i)));
        // Each file is closed when f goes out of scope at the end of its turn, so all the text is
        // written before the reading below begins.
        if (!f.open(QIODevice::WriteOnly) || f.write(CaptionText(random)) < 0) return 1;
    }
    // Declared before the window, so it is destroyed after the course screen that is given its
    // address.
    CaptionIndex index;
    QElapsedTimer reading;
    reading.start();
    for (int i = 0; i < items; ++i) {
        const CaptionFile file =
            CaptionFile::Read(folder.filePath(QStringLiteral("%1.en.vtt").arg(i)));
        index.Set(i, QStringLiteral("en"), file.Cues());
    }
    // Covers reading the files and handing their cues to the index, but not the building that the
    // index puts off until its first search.
    const double readMs = reading.nsecsElapsed() / 1e6;
    // Run outside both timers, so neither the reading figure nor the first query is charged with
    // that building.
    index.Find(QStringLiteral("x"), 1, 1); // the index is built on its first search

    QWidget side;
    side.setFixedSize(350, 900);
    auto* layout = new QVBoxLayout(&side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* course = new SCourse(&side);
    layout->addWidget(course);
    side.show();
    course->Load(QStringLiteral("/tmp/orv-bench-course"), QJsonObject{{"name", "A long course"}},
                 Outline::Build(MakeCourse(), {}));
    course->SetCaptions(&index);
    // Lets the shown window handle its pending events before the first search is timed.
    QApplication::processEvents();

    std::printf("course: %d items with %d cues each (%d cues)\n", items, kCues, index.Cues());
    std::printf("reading the %d caption files (one thread): %.0f ms, %.2f ms a file\n", items,
                readMs, readMs / items);
    // A rare word, a pair of words, a common short word, a string found in no cue or name, and one
    // that occurs only in lesson names.
    const char* queries[] = {"lighthouse", "gradient shadow", "the", "zzz", "lesson 1"};
    for (const char* query : queries) {
        std::vector<double> alone;
        std::vector<double> screen;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            QHash<int, int> found;
            // Uses the course screen's own limits, so this figure can be set against the whole
            // search below.
            index.Find(QString::fromLatin1(query), SCourse::kCuesPerItem, SCourse::kCuesShown,
                       &found);
            alone.push_back(t.nsecsElapsed() / 1e6);

            course->SearchField()->setText(QString::fromLatin1(query));
            // Restarting with zero replaces the quiet time, so the timer fires at the next chance
            // and the learner's pause is not counted. The clock restarts after this line, which
            // also leaves the cost of setText out.
            course->QuietTimer()->start(0);
            t.restart();
            while (course->QuietTimer()->isActive())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents(); // the list's new layout
            screen.push_back(t.nsecsElapsed() / 1e6);
            // Clears the search outside the timed part, so that each run starts from the
            // unfiltered list.
            course->Search(QString());
            QApplication::processEvents();
            // No exec loop is running here, and processEvents alone does not carry out
            // deleteLater. Without this line, objects released that way would pile up from run to
            // run and weigh on later figures.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::printf("search \"%s\": index %.1f ms; course screen after the quiet time %.1f ms "
                    "(target < 50 ms)\n",
                    query, Median(alone), Median(screen));
    }
    return 0;
}
