// The main window as a restless learner drives it, for the report soak: it opens the demo
// course and, from a seeded random generator, plays lessons for a few seconds, switches
// between them, stops, goes back and closes the window, until it is killed. With "send" it
// only starts (sending what is queued), waits until the queue is empty and ends.
#include "app/Config.h"
#include "app/Database.h"
#include "course/SCourse.h"
#include "course/WMedia.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {
const QByteArray kLid = QByteArray::fromHex("de00000000000000000000e1");
const QByteArray kCid = QByteArray::fromHex("de00000000000000000000c1");

// Waits stretch by the sanitizer's slowdown (ORV_TEST_SLOWDOWN), as the soak's kill moments do.
bool WaitFor(const std::function<bool()>& condition, int ms) {
    ms *= qMax(1, qEnvironmentVariableIntValue("ORV_TEST_SLOWDOWN"));
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

int Queued() {
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM uploads"));
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
    if (!Database::Open()) return 2;
    Config config;
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    Root root;
    Win& win = root.Window();
    OpenCourse& course = root.Course();
    if (mode == QLatin1String("send")) return WaitFor([] { return Queued() == 0; }, 60000) ? 0 : 1;

    QRandomGenerator random(mode.toUInt());
    for (;;) {
        if (course.state() == OpenCourse::State::Idle) {
            course.Open(kLid, kCid);
            if (!WaitFor(
                    [&] {
                        return course.state() == OpenCourse::State::Open &&
                               win.Side()->Course()->isVisible() && win.Side()->isEnabled();
                    },
                    30000))
                return 3;
        }
        QVector<WMedia*> lessons;
        for (WContent* row : win.Side()->Course()->Rows())
            if (auto* media = qobject_cast<WMedia*>(row); media && !course.Closed(media->Index()))
                lessons << media;
        if (lessons.isEmpty()) return 4;
        WMedia* lesson = lessons[random.bounded(lessons.size())];
        course.Select(lesson->Index());
        const int seconds = random.bounded(4, 14);
        WaitFor([&] { return root.Session().Second() >= seconds; }, 30000);
        switch (random.bounded(4)) {
        case 0: // another lesson: Select stops this one first
            break;
        case 1:
            course.Stop(PlaySession::Why::Stop);
            break;
        case 2:
            course.Leave();
            break;
        default: // closing queues the report for the next start
            win.close();
            std::printf("closed\n");
            return 0;
        }
    }
}
