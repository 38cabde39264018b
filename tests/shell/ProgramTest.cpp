// The whole program under a real X server, driven from outside like a learner would:
// windows are found and keys typed with xdotool, screenshots taken with ImageMagick.
#include "BuildProfile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QtTest>
#include <csignal>
#include <functional>

namespace {
// A snapshot taken when the window was described; it does not follow later moves or resizes. A pid
// of 0 means none could be read.
struct Window {
    QString id;
    QRect geometry;
    qint64 pid = 0;
};

// Blocks for up to 30 seconds, then kills the tool. Only standard output is returned, trimmed, so
// a one-value answer such as "0" and its newline compares equal to "0". A tool that was killed or
// crashed gives exit code -1.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

Window describe(const QString& id) {
    Window w;
    w.id = id;
    int x = 0, y = 0, width = 0, height = 0;
    // The output is one KEY=VALUE pair per line: "WIDTH=330" splits into the key WIDTH and the
    // number 330. If the window vanished after it was found, all values stay 0, so size checks
    // fail and a polling caller looks again.
    const QStringList shell = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), id})
                                  .split(QLatin1Char('\n'));
    for (const QString& line : shell) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1String("X"))
            x = value;
        else if (key == QLatin1String("Y"))
            y = value;
        else if (key == QLatin1String("WIDTH"))
            width = value;
        else if (key == QLatin1String("HEIGHT"))
            height = value;
    }
    w.geometry = QRect(x, y, width, height);
    w.pid = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id}).toLongLong();
    return w;
}

// Visible windows of one process, or of any instance of the program when pid is 0.
QList<Window> windows(qint64 pid) {
    const QStringList args =
        pid ? QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(pid)}
            : QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--class"), QStringLiteral("Orvantis")};
    QList<Window> found;
    // No match gives empty output; without SkipEmptyParts that would become one window with an
    // empty id.
    for (const QString& id :
         run(QStringLiteral("xdotool"), args).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << describe(id);
    return found;
}

// Polls until the condition holds; generous, since two cores are shared by many tests.
bool waitUntil(const std::function<bool()>& condition, int ms = 60000) {
    // The condition runs before the clock is read, so it is tried at least once. qWait keeps the
    // event loop turning between tries.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(100);
    }
    return true;
}

void typeInto(const Window& w, const QStringList& keys) {
    // The keys are sent without a window id and go to whichever window has the focus, so the focus
    // change must be complete first; --sync waits for it.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), w.id});
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} +
            keys);
}

// The file stays in the screenshot folder, and a polling caller overwrites it on each try. The
// result is a null image if the file cannot be read, which pollers check before touching pixels.
QImage screenshot(const QString& name) {
    const QString path = QStringLiteral(SCREENSHOT_DIR "/") + name;
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path);
}

// The area must lie inside the image. Its edges are inclusive, since bottom() is top + height - 1.
// Masking drops the alpha byte: an opaque pixel reads as 0xFF556677 and still matches 0x556677.
int countColour(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// Reads the file from a separate process, even while the program has it open. A failed statement
// returns an empty string, which differs from "0".
QString sql(const QString& db, const QString& statement) {
    return run(QStringLiteral("sqlite3"), {db, statement});
}
} // namespace

// Each test starts the program on its own data folder, finds its windows by process id and then
// checks pixels, database rows and exit state. Processes are recorded as children of this object
// or in detached_, so that cleanup() can end them whatever the outcome.
class ProgramTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        tmp_ = QString::fromLocal8Bit(qgetenv("ORV_TEST_TMP"));
        QVERIFY(!tmp_.isEmpty());
        QVERIFY(!qgetenv("DISPLAY").isEmpty());
        // A grey desktop, so that the black window stands out in the screenshots.
        const QString backdrop = tmp_ + QStringLiteral("/backdrop.png");
        QImage grey(16, 16, QImage::Format_RGB32);
        grey.fill(backgroundColour);
        QVERIFY(grey.save(backdrop));
        run(QStringLiteral("display"),
            {QStringLiteral("-window"), QStringLiteral("root"), backdrop});
        // Proves that the backdrop is up and that screenshots work before any test relies on
        // either.
        QVERIFY(waitUntil([] {
            const QImage root = screenshot(QStringLiteral("shell-e2e-backdrop.png"));
            return !root.isNull() && (root.pixel(5, 5) & 0xFFFFFF) == (backgroundColour & 0xFFFFFF);
        }));
    }

    void cleanup() {
        // Runs after each test, also a failed one: a failing QVERIFY returns early and skips
        // stop(). start() makes each process a child of this object, which is how it is found
        // here.
        for (QProcess* p : findChildren<QProcess*>()) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
            delete p;
        }
        // These were not started through QProcess here, so there is only a pid to signal.
        for (qint64 pid : std::as_const(detached_))
            ::kill(pid_t(pid), SIGKILL);
        detached_.clear();
    }

    void firstStartAsksLanguageThenShowsWindow() {
        const QString data = dataFolder(QStringLiteral("first"));
        const QString db = data + QStringLiteral("/Orvantis/vq5.db");

        QProcess* program = start(QStringLiteral(ORVANTIS_BIN), data);
        QList<Window> seen;
        // The assignment inside the condition leaves the latest list in seen for the lines below.
        QVERIFY(waitUntil([&] { return (seen = windows(program->processId())).size() == 1; }));
        const Window dialog = seen.first();
        QCOMPARE(dialog.geometry.width(), 330);
        QVERIFY(dialog.geometry.height() > 100);
        // Farsi, the second row, is preselected: accent-coloured in the lower part of the list.
        // Mapped is not yet painted, so look until it shows.
        const QRect lower = dialog.geometry.adjusted(0, dialog.geometry.height() / 4, 0, 0);
        QVERIFY(waitUntil([&] {
            const QImage shot = screenshot(QStringLiteral("shell-e2e-language.png"));
            return !shot.isNull() && countColour(shot, lower, accentColour) > 330 * 20;
        }));
        // Nothing may be stored before the user chooses. The answer "0" also shows that the table
        // already exists, as a failed query would return nothing.
        QCOMPARE(sql(db, QStringLiteral("SELECT count(*) FROM configs WHERE key='plang'")),
                 QStringLiteral("0"));

        // Up moves from Farsi to English in the row above, and Return confirms it.
        typeInto(dialog, {QStringLiteral("Up"), QStringLiteral("Return")});
        Window main;
        QVERIFY(waitUntil([&] {
            seen = windows(program->processId());
            // During the changeover there may be no window, two, or still the dialog, so both
            // count and width must match.
            if (seen.size() != 1 || seen.first().geometry.width() != 900) return false;
            main = seen.first();
            return true;
        }));
        QCOMPARE(main.geometry.size(), QSize(900, 600));
        QCOMPARE(sql(db, QStringLiteral("SELECT val FROM configs WHERE key='plang'")),
                 QStringLiteral("English"));
        // Painted over the desktop, black as the window's style rule says.
        const QRect inner = main.geometry.adjusted(1, 1, -1, -1);
        const QPoint outside = main.geometry.topLeft() - QPoint(1, 0);
        QVERIFY(waitUntil([&] {
            const QImage shot = screenshot(QStringLiteral("shell-e2e-main.png"));
            return !shot.isNull() && countColour(shot, inner, backgroundColour) == 0 &&
                   countColour(shot, inner, 0x000000) > inner.width() * inner.height() / 2 &&
                   (shot.pixel(outside) & 0xFFFFFF) == (backgroundColour & 0xFFFFFF);
        }));
        stop(program);

        // The second start remembers the language and goes straight to the window.
        program = start(QStringLiteral(ORVANTIS_BIN), data);
        QList<int> widths;
        QVERIFY(waitUntil([&] {
            // Widths are gathered on every poll, not just the last, so a language dialog that
            // appeared briefly before the main window can be noticed too.
            seen = windows(program->processId());
            for (const Window& w : seen)
                widths << w.geometry.width();
            return seen.size() == 1 && seen.first().geometry.width() == 900;
        }));
        QVERIFY(!widths.contains(330));
        stop(program);
    }

    void unusableDataFolderShowsOnlyTheFailureDialog() {
        const QString data = dataFolder(QStringLiteral("blocked"));
        // A plain file with this name keeps a folder of the same name from being created.
        QFile blocker(data + QStringLiteral("/Orvantis")); // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QProcess* program = start(QStringLiteral(ORVANTIS_BIN), data);
        QList<Window> seen;
        QVERIFY(waitUntil([&] { return (seen = windows(program->processId())).size() == 1; }));
        QCOMPARE(seen.first().geometry.size(), QSize(330, 120));
        screenshot(QStringLiteral("shell-e2e-dberror.png"));
        // Leaves time for a second window to appear before the count is taken again.
        QTest::qWait(500);
        QCOMPARE(windows(program->processId()).size(), 1); // and no main window after it

        typeInto(seen.first(), {QStringLiteral("Return")}); // "Close APP" has the focus
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        // The program must not have removed or replaced the file in its way.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    // A database error offers only "Reset APP"; it deletes the database and its logs while
    // the program runs, and the new instance starts as on the very first start.
    void resetStartsAfresh() {
        const QString data = dataFolder(QStringLiteral("reset"));
        const QString db = data + QStringLiteral("/Orvantis/vq5.db");
        const QString trigger = tmp_ + QStringLiteral("/raise-db-error");
        // The temporary QFile closes at the end of the statement and leaves an empty file; only
        // its existence is checked.
        QFile(trigger).open(QIODevice::WriteOnly);
        QVERIFY(QFile::exists(trigger));

        QProcess* program = start(QStringLiteral(RESET_APP_BIN), data, trigger);
        QList<Window> seen;
        QVERIFY(waitUntil([&] { return (seen = windows(program->processId())).size() == 1; }));
        QCOMPARE(seen.first().geometry.width(), 330);
        typeInto(seen.first(), {QStringLiteral("Up"), QStringLiteral("Return")});

        Window error, main;
        QVERIFY(waitUntil([&] {
            seen = windows(program->processId());
            if (seen.size() != 2) return false;
            // The search order is not relied on; width tells the windows apart. For widths 330 and
            // 900, firstIsMain is false, so main is seen[1] and error is seen[0]. The return line
            // rejects any other pair.
            const bool firstIsMain = seen[0].geometry.width() == 900;
            main = seen[firstIsMain ? 0 : 1];
            error = seen[firstIsMain ? 1 : 0];
            return main.geometry.width() == 900 && error.geometry.width() == 330;
        }));
        QVERIFY(main.geometry.contains(error.geometry));
        QVERIFY(error.geometry.height() > 120); // two blocks of text: the dialog grew to fit
        // Centres are whole numbers: a 900 wide window at x 0 and a 330 wide dialog at x 285 both
        // give 449.
        QCOMPARE(error.geometry.center().x(), main.geometry.center().x());
        // The trigger must be used up by the time the error dialog is visible.
        QVERIFY(!QFile::exists(trigger));
        QCOMPARE(sql(db, QStringLiteral("SELECT val FROM configs WHERE key='plang'")),
                 QStringLiteral("English"));
        // The write-ahead log and its shared-memory file exist beside the open database. Checking
        // all three first makes sure the reset really has them to deal with.
        for (const char* suffix : {"", "-wal", "-shm"})
            QVERIFY2(QFile::exists(db + QLatin1String(suffix)), suffix);
        screenshot(QStringLiteral("shell-e2e-reset-dialog.png"));

        typeInto(error, {QStringLiteral("Return")}); // "Reset APP"
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);

        // The restarted instance is not our child: find it by its window.
        Window fresh;
        QVERIFY(waitUntil([&] {
            for (const Window& w : windows(0)) {
                // Windows without a readable pid are skipped: kill() with pid 0 would signal the
                // test's own process group. The pid is noted as soon as it is seen, so cleanup()
                // can end the instance even if a later check fails.
                if (w.pid && w.pid != program->processId()) {
                    if (!detached_.contains(w.pid)) detached_ << w.pid;
                    fresh = w;
                }
            }
            return fresh.pid != 0 && fresh.geometry.width() == 330;
        }));
        QCOMPARE(windows(fresh.pid).size(), 1); // the language dialog, no main window
        screenshot(QStringLiteral("shell-e2e-after-reset.png"));
        QCOMPARE(sql(db, QStringLiteral("SELECT count(*) FROM configs WHERE key='plang'")),
                 QStringLiteral("0"));
        // The version row shows that a new database was set up, not merely that the old language
        // setting is gone.
        QCOMPARE(sql(db, QStringLiteral("SELECT val FROM configs WHERE key='ver'")),
                 QStringLiteral("1"));
    }

private:
    // Static, so the lambda without captures in initTestCase() can use it.
    static constexpr QRgb backgroundColour = 0x556677;
    // The selected row's background: the build profile's accent, whatever it is.
    const QRgb accentColour = QColor(QLatin1String(Profile::AccentColor)).rgb();

    // One name per test keeps the databases apart. An existing folder is accepted and not emptied,
    // so the tests that expect a first start need a fresh temporary folder for each run.
    QString dataFolder(const QString& name) {
        const QString folder = tmp_ + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        return folder;
    }

    QProcess* start(const QString& program, const QString& data, const QString& trigger = {}) {
        auto* p = new QProcess(this);
        // Starts from the test's own environment, so DISPLAY reaches the program; only the data
        // location and the optional trigger are added.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        if (!trigger.isEmpty()) env.insert(QStringLiteral("ORV_RESET_TRIGGER"), trigger);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(program, QStringList());
        // Only a warning: the caller still gets a valid pointer, and its wait for a window then
        // fails the test.
        if (!p->waitForStarted(30000)) qWarning("could not start %s", qPrintable(program));
        return p;
    }

    // There is no window chrome to close the frameless window with yet; end the process.
    static void stop(QProcess* p) {
        // Asks politely first and kills only after ten seconds without an exit.
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished(10000);
        }
    }

    QString tmp_;
    QList<qint64> detached_; // instances started by the program itself
};

// The test opens no window of its own, so a QCoreApplication is enough; QImage and QColor work
// without a GUI application.
QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
