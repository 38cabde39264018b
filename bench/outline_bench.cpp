// Builds the course screen for a course of 2 000 items (40 segments of 50) in a shown
// 350-pixel sidebar and reports, as medians over a few runs, how long the outline's
// widgets take to build and lay out, and how long a search takes once the quiet time is
// over (from the quiet timer firing to the list laid out again), and what the first
// opening of a segment costs, since its rows make their labels then.
#include "app/Config.h"
#include "app/IconTable.h"
#include "app/Start.h"
#include "app/TitleMetrics.h"
#include "course/SCourse.h"
#include "course/WSegment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSegments = 40;
constexpr int kPerSegment = 50;
constexpr int kRuns = 7;

QJsonArray MakeCourse() {
    QJsonArray data;
    int id = 0;
    auto entry = [&id](const char* type, const QString& name, const QString& desc) {
        return QJsonObject{{"_id", QString("%1").arg(++id, 24, 16, QLatin1Char('0'))},
                           {"type", type},
                           {"name", name},
                           {"desc", desc},
                           {"stat", 1}};
    };
    for (int s = 0; s < kSegments; ++s) {
        data.append(entry("seg", QString("Segment %1: working with shapes").arg(s + 1),
                          s % 4 == 0 ? "<p>What this segment covers.</p>" : ""));
        for (int i = 0; i < kPerSegment; ++i) {
            const QString name = QString("Lesson %1 of part %2").arg(i + 1).arg(s + 1);
            const QString desc = i % 3 == 0
                                     ? QString("<p>Notes for <b>lesson %1</b>, with a "
                                               "<a href='https://example.org/'>link</a>.</p>")
                                           .arg(i + 1)
                                     : QString();
            QJsonObject e;
            if (i % 10 == 9) {
                e = entry("exm", name, desc);
                e["exam"] = QJsonObject{{"mark", 60}, {"time", 20}, {"preq", i == 49 ? 1 : 0}};
            } else if (i % 10 == 4) {
                e = entry("txt", name, desc);
                e["time"] = 12;
                e["text"] = "<p>Body with <img src='/img/a.png'></p>";
            } else {
                e = entry(i % 7 == 0 ? "aud" : "vid", name, desc);
                e["time"] = 60000 * (i + 3) + 17000;
                e["size"] = QJsonArray{50000000, 20000000};
                e["cdn"] = QJsonArray{3, 3};
            }
            data.append(e);
        }
    }
    return data;
}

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
    TitleMetrics::Build();

    QWidget side;
    side.setFixedSize(350, 900);
    auto* layout = new QVBoxLayout(&side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* course = new SCourse(&side);
    layout->addWidget(course);
    side.show();
    QApplication::processEvents();

    const QJsonArray data = MakeCourse();
    const QJsonObject info{{"name", "A long course"}};

    std::vector<double> build;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        course->Load(QStringLiteral("/tmp/orv-bench-course"), info, Outline::Build(data, {}));
        QApplication::processEvents(); // polish and lay out what shows
        build.push_back(t.nsecsElapsed() / 1e6);
        // The previous outline goes (outside an event loop deferred deletes wait otherwise).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Rows of a closed segment get their labels when it first opens: that cost moves here.
    std::vector<double> open;
    for (int s = 0; s < kRuns; ++s) {
        QElapsedTimer t;
        t.start();
        course->Segments().at(s)->SetExpanded(true);
        QApplication::processEvents();
        open.push_back(t.nsecsElapsed() / 1e6);
        course->Segments().at(s)->SetExpanded(false);
        QApplication::processEvents();
    }

    // Each query runs right after the quiet timer fires, as when the learner stops typing.
    const char* queries[] = {"lesson 1", "segment 3", "link", "zzz", ""};
    std::printf("course: %d segments of %d items\n", kSegments, kPerSegment);
    std::printf("build outline widgets (Load + layout): median %.1f ms, %d runs\n", Median(build),
                kRuns);
    std::printf("first opening of a segment of %d rows: median %.1f ms\n", kPerSegment,
                Median(open));
    for (const char* query : queries) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            course->SearchField()->setText(QString::fromLatin1(query));
            QElapsedTimer t;
            course->QuietTimer()->start(0);
            t.start();
            while (course->QuietTimer()->isActive())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents(); // the list's new layout
            times.push_back(t.nsecsElapsed() / 1e6);
            // Back to everything shown, so every run filters the same list.
            course->Search(QString());
            QApplication::processEvents();
        }
        std::printf("search \"%s\" after the quiet time: median %.1f ms\n", query, Median(times));
    }
    return 0;
}
