// app_bench: the program's own speed, as a learner meets it. It runs the program's own
// start-up (Start::Run building the program's Root, as main does) on the data folder it is
// given, and then clicks as a learner would:
//   1. process start to the courses list painted;
//   2. a click on the course card to its outline painted;
//   3. a click on a lesson whose cache file is complete to its first picture painted;
//   4. a click on the next lesson while the first plays to the next one's first picture.
// Each moment counts once the paint has reached the window (the event loop's turn after
// the paint). Prints "= key ms" lines and ends; with ORV_TRACE_TIMES set, the program's own
// marks (TraceTimes) and the driver's go to stderr, one timeline.
//
//   ORV_BENCH_T0=$(date +%s%N) app_bench
// ORV_BENCH_T0: wall-clock nanoseconds taken just before the process was started. Needs
// a display, a sound server, and the demo course imported with the language chosen
// (bench/app.sh prepares all of it).
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WMedia.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "media/MVideo.h"
#include "media/TraceTimes.h"
#include "root/Root.h"
#include "session/PlaySession.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// Wall-clock milliseconds, the clock the shell's start time is on.
double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A pause before each click, so that what start-up or the last step left queued is done
// and a click is charged only with its own work, as a learner's click would be.
constexpr int kSettleMs = 400;
// Each step ends within this or the run fails.
constexpr int kStepLimitMs = 30000;

class Driver final : public QObject {
public:
    Driver(Root& root, double t0) : QObject(&root), root_(root), t0_(t0) {
        qApp->installEventFilter(this);
        connect(&root.Engine(), &Decoder::Started, this,
                [this](const QByteArray& id, int, int) { startedId_ = id; });
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, [this] { Fail("a step did not end in time"); });
        limit_.start(kStepLimitMs);
        // Painted: the courses list's first card.
        waitPaint_ = [this](QObject* watched) {
            const QVector<WCourse*>& cards = Side()->Courses()->Cards();
            return !cards.isEmpty() && watched == cards.first();
        };
        then_ = [this] { Shown("start_to_list_ms", t0_, [this] { ClickCard(); }); };
    }

private:
    WSide* Side() const { return root_.Window().Side(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waitPaint_ && waitPaint_(watched)) {
            waitPaint_ = nullptr;
            // The paint goes on after this filter, and the window is flushed in the same
            // turn of the event loop: the next turn sees it on screen.
            QTimer::singleShot(0, this, then_);
        }
        return false;
    }

    // Records the figure from `from`, then runs next after the settling pause.
    void Shown(const char* key, double from, const std::function<void()>& next) {
        const double now = NowMs();
        TraceTimes::Mark(key);
        std::printf("= %s %.1f\n", key, now - from);
        std::fflush(stdout);
        limit_.stop();
        QTimer::singleShot(kSettleMs, this, [this, next] {
            limit_.start(kStepLimitMs);
            next();
        });
    }

    void Click(QWidget* widget, const char* what) {
        TraceTimes::Mark(what);
        clickedAt_ = NowMs();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void ClickCard() {
        SCourse* screen = Side()->Course();
        // Any part of the course screen: it is painted in one go, once it has its outline.
        waitPaint_ = [screen](QObject* watched) {
            auto* widget = qobject_cast<QWidget*>(watched);
            return widget && !screen->Rows().isEmpty() && screen->isVisible() &&
                   (widget == screen || screen->isAncestorOf(widget));
        };
        then_ = [this] { Shown("card_to_outline_ms", clickedAt_, [this] { OpenSegment(); }); };
        Click(Side()->Courses()->Cards().first(), "bench clicks the course card");
    }

    // The media rows, in outline order.
    QVector<WMedia*> Lessons() const {
        QVector<WMedia*> lessons;
        for (WContent* row : Side()->Course()->Rows())
            if (auto* media = qobject_cast<WMedia*>(row)) lessons << media;
        return lessons;
    }

    // The first lessons' segment opened first: that click is not measured.
    void OpenSegment() {
        const QVector<WMedia*> lessons = Lessons();
        if (lessons.size() < 2) return Fail("the course has fewer than two lessons");
        if (!lessons.first()->isVisible() && lessons.first()->Segment())
            QTest::mouseClick(lessons.first()->Segment()->Head(), Qt::LeftButton);
        QTimer::singleShot(kSettleMs, this, [this] { ClickLesson(0); });
    }

    // Painted: the surface, holding a picture of the lesson clicked.
    void ClickLesson(int index) {
        const QVector<WMedia*> lessons = Lessons();
        WMedia* lesson = lessons.value(index);
        if (!lesson || !lesson->isVisible()) return Fail("the lesson row is not shown");
        startedId_.clear();
        const QByteArray id = lesson->Id();
        waitPaint_ = [this, id](QObject* watched) {
            const MVideo* surface = dynamic_cast<MVideo*>(watched);
            return surface && surface->Frame() && startedId_ == id;
        };
        if (index == 0) {
            then_ = [this] {
                Shown("lesson_to_picture_ms", clickedAt_, [this] { WhilePlaying(); });
            };
            Click(lesson, "bench clicks a lesson");
        } else {
            then_ = [this] { Shown("next_to_picture_ms", clickedAt_, [this] { Done(); }); };
            Click(lesson, "bench clicks the next lesson");
        }
    }

    // The next lesson is clicked once the first has played a second.
    void WhilePlaying() {
        if (!root_.Session().Playing() || root_.Session().Second() < 1) {
            QTimer::singleShot(50, this, [this] { WhilePlaying(); });
            return;
        }
        ClickLesson(1);
    }

    void Done() {
        limit_.stop();
        root_.Window().close();
    }

    void Fail(const char* why) {
        std::fprintf(stderr, "app_bench: %s\n", why);
        std::fflush(stderr);
        std::_Exit(1);
    }

    Root& root_;
    const double t0_;
    double clickedAt_ = 0;
    QByteArray startedId_;
    QTimer limit_;
    std::function<bool(QObject*)> waitPaint_;
    std::function<void()> then_;
};
} // namespace

int main(int argc, char** argv) {
    const double t0 = qEnvironmentVariableIsSet("ORV_BENCH_T0")
                          ? qEnvironmentVariable("ORV_BENCH_T0").toDouble() / 1e6
                          : NowMs();
    // Loading the program's libraries and the C++ start-up come before this line.
    std::printf("= start_to_main_ms %.1f\n", NowMs() - t0);
    return Start::Run(argc, argv, [t0] {
        auto root = std::make_unique<Root>();
        new Driver(*root, t0);
        return root;
    });
}
