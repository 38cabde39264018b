// The main window with a real engine: items generated with ffmpeg play into a PulseAudio
// null sink under a private X server, and the desktop's services are small peers on a
// private session bus.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/IconTable.h"
#include "app/Start.h"
#include "app/TitleMetrics.h"
#include "app/WDialog.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "library/SCourses.h"
#include "media/Decoder.h"
#include "media/Errors.h"
#include "media/FileFetcher.h"
#include "media/MVideo.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "platform/Platform.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WGain.h"
#include "player_ui/WHead.h"
#include "player_ui/WLogo.h"
#include "player_ui/WMain.h"
#include "player_ui/WPane.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "settings/SSettings.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QLayout>
#include <QMutex>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QWaitCondition>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.orvantis");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
} // namespace

// The screen saver a desktop session has: counts what is held.
class Saver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // The cookies handed out and not yet given back. Tests read the size directly: one while an
    // item plays, empty once it pauses. A second hold taken without a release would show as two.
    QSet<uint> held;
public Q_SLOTS:
    // The two texts are ignored, and the reply is the cookie that UnInhibit must bring back.
    // Cookies count up from 1, so the first hold gets 1 and the next gets 2, and a late release of
    // the first cannot end the second.
    uint Inhibit(const QString&, const QString&) {
        held.insert(next_);
        return next_++;
    }
    // Removing a cookie that is not held changes nothing, so releasing one twice goes unnoticed
    // here.
    void UnInhibit(uint cookie) { held.remove(cookie); }

private:
    uint next_ = 1;
};

// The engine's fetcher for files already whole, with a gate. While the gate is shut, the
// engine's thread stops at its next look at how much of the file is there and waits:
// whatever it was asked meanwhile, it takes up only once the gate opens.
class GatedFetcher final : public MediaFetcher {
public:
    // Start and the other calls go straight to the real fetcher. Only Present stops at the gate,
    // so the engine can still open a file or read its status while the gate is shut.
    bool Start(QFile& file, const QString& name, qint64 size, int hostMask) override {
        return inner_.Start(file, name, size, hostMask);
    }
    bool HeaderReady() const override { return inner_.HeaderReady(); }
    bool Active() const override { return inner_.Active(); }
    void Finish() override { inner_.Finish(); }
    void SetBase(const QString& base) override { inner_.SetBase(base); }
    // Runs on the thread that asks, which is what holds the engine. The wait gives up the mutex,
    // so Shut, Open and Waiting can still be called from the test. The loop looks at shut_ again
    // after each wake, because a condition may wake without cause and the gate may have been shut
    // again.
    qint64 Present() const override {
        QMutexLocker locker(&mutex_);
        while (shut_) {
            waiting_ = true;
            opened_.wait(&mutex_);
        }
        // Cleared by the thread that waited, under the same lock, so Waiting() may still be true
        // for a moment after Open().
        waiting_ = false;
        return inner_.Present();
    }
    int Error() const override { return inner_.Error(); }
    QString StatusText() const override { return inner_.StatusText(); }
    QMutex& FileLock() override { return inner_.FileLock(); }

    // Holds only calls to Present that come later: a thread already past the loop goes on. A test
    // that needs the engine stopped must therefore wait for Waiting() after this.
    void Shut() {
        QMutexLocker locker(&mutex_);
        shut_ = true;
    }
    // Opening an open gate does no harm. The drag test relies on that: it opens the gate itself
    // and its scope guard opens it again at the end.
    void Open() {
        QMutexLocker locker(&mutex_);
        shut_ = false;
        opened_.wakeAll();
    }
    // The engine's thread waits at the gate.
    bool Waiting() const {
        QMutexLocker locker(&mutex_);
        return waiting_;
    }

private:
    FileFetcher inner_;
    // Guards shut_ and waiting_, which the test's thread and the engine's thread both use. It is
    // mutable, like the condition and waiting_, because Present and Waiting are const and still
    // have to lock or write.
    mutable QMutex mutex_;
    mutable QWaitCondition opened_;
    bool shut_ = false;
    mutable bool waiting_ = false;
};

// Each private slot is a test that builds its own Root, and with it a window, an engine and a
// course. The configuration, the generated items and the peers on the bus are shared by all of
// them, so a setting changed in one test reaches the next unless init() or the test itself puts it
// back. Tests that play an item finish with a stop for Close. The helpers at the end wait on
// engine signals, so a test acts only once the state it needs is there.
class WinPlayTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the tests. A check that fails here keeps the tests from running, so a
    // lacking bus, database or clip is reported once and not as a row of timeouts.
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        qApp->setStyleSheet(Start::StyleSheet());
        // run-with.sh --dbus gives the test its own session bus.
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(!address.isEmpty());
        // A connection with a name of its own, not the shared sessionBus(), makes the test a
        // separate peer on the bus, as another program of the desktop would be.
        peers_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("peers")));
        // The object goes up before the service name is taken, so whoever finds the name on the
        // bus also finds the object behind it.
        QVERIFY(peers_->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver_,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(peers_->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        // The database must be open before Config is made, because Config takes its stored values
        // from it.
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        // The warning about fast rates counts as understood, so tests that raise the rate get no
        // dialog. rateWarningUntilUnderstood turns it off for itself.
        config_->pratea = true;

        // Forty seconds at 320x180. Both numbers are used later: the seek bar tests take three
        // quarters of the bar as second 30, and audioItemShowsNoSurface expects this picture size.
        video_ =
            Rig::Make(21, Rig::Clip(40, QStringLiteral("testsrc=size=320x180:rate=25")), false);
        audio_ = Rig::Make(22,
                           {"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000", "-t", "40",
                            "-c:a", "aac"},
                           true);
        QVERIFY(video_.size[0] > 0 && audio_.size[0] > 0);
        // The shown entry carries the same id as the media item it stands for. Its duration must
        // match the length of the clip, 40 seconds.
        videoShown_.id = video_.id;
        videoShown_.name = QStringLiteral("Lesson one");
        videoShown_.duration = 40;
        // Chapters start at seconds 0, 10 and 20. The Page Up and Page Down rows of keys_data are
        // worked out from these starts, so moving one changes what they expect.
        videoShown_.chapters = {{QStringLiteral("Intro"), 0},
                                {QStringLiteral("Middle"), 10},
                                {QStringLiteral("End"), 20}};
        audioShown_.id = audio_.id;
        audioShown_.name = QStringLiteral("Talk");
        audioShown_.duration = 40;
        audioShown_.audio = true;
    }

    void cleanupTestCase() {
        // The handle goes first: Qt closes a named connection only once no QDBusConnection object
        // refers to it any more.
        peers_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("peers"));
    }

    // Runs before each test and each data row, and gives the values that rows count from: rate 5
    // becomes 4 or 6, volume 50 becomes 49 or 51. Rate 5 is 1.0x, as 10 shows 1.5x and 15 shows
    // 2.0x. The fields vgpu and ltr are not set here, so a test that changes them has to put them
    // back.
    void init() {
        config_->pratea = true;
        config_->prate = 5;
        config_->pgain = 50;
        config_->ppause = false;
    }

    // The rows close in on the width where the arrangement changes: still below at 650, beside at
    // 700.
    void arrangement_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        QTest::newRow("600: below") << 600 << false;
        QTest::newRow("650: still below") << 650 << false;
        QTest::newRow("700: beside") << 700 << true;
    }
    void arrangement() {
        QFETCH(int, width);
        QFETCH(bool, beside);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        // From the other arrangement, so that the change itself is seen.
        win.resize(beside ? 600 : 700, 600);
        // Here Narrow() equals beside because the window starts in the opposite arrangement. For
        // the row 600, beside is false: the window is first 700 wide and not narrow, then 600 wide
        // and narrow.
        QTRY_COMPARE(win.Narrow(), beside);
        win.resize(width, 600);
        QTRY_COMPARE(win.width(), width);
        QTRY_COMPARE(win.Narrow(), !beside);
        // Runs any layout still pending, so the two rectangles read next belong to the new width.
        win.layout()->activate();
        const QRect video = win.Main()->geometry();
        const QRect side = win.Side()->geometry();
        QVERIFY2(win.Side()->isVisible(), "the sidebar shows");
        if (beside) {
            // Beside the video the sidebar is held to 350 pixels. Below it the limit has to be
            // lifted again, or the sidebar could not take the video's full width.
            QCOMPARE(win.Side()->maximumWidth(), 350);
            QVERIFY(side.left() > video.right());
            QCOMPARE(side.top(), video.top());
        } else {
            QCOMPARE(win.Side()->maximumWidth(), QWIDGETSIZE_MAX);
            QVERIFY(side.top() > video.bottom());
            QCOMPARE(side.left(), video.left());
            QCOMPARE(side.width(), video.width());
        }
    }

    // The title metrics make the average character 78 pixels wide, so the lists' 2300-pixel
    // elision keeps about 29 characters; the arrows pointing down are the up arrows turned.
    void sharedLooks() {
        Root root;
        Win& win = root.Window();
        const QFontMetrics& metrics = TitleMetrics::Get();
        QVERIFY2(qAbs(metrics.averageCharWidth() - 78) <= 1,
                 qPrintable(QString::number(metrics.averageCharWidth())));
        const QString elided =
            metrics.elidedText(QString(60, QLatin1Char('x')), Qt::ElideRight, 2300);
        // The bounds are loose because an x is not exactly as wide as the average character. The
        // ellipsis counts as one of the characters.
        QVERIFY2(elided.size() >= 24 && elided.size() <= 34, qPrintable(elided));
        // A name the table does not know gives a null picture, whose size is 0x0, so this check
        // also catches a missing icon.
        for (const char* kind : {"vid", "aud", "exm", "txt", "dls"})
            QCOMPARE(IconTable::Get(QLatin1String(kind)).size(), QSize(13, 13));
        // The second letter is kept and the first one swapped: "uw" is compared with "dw", and
        // "ub" with "db".
        for (const char* pair : {"uw", "ub"}) {
            const QImage up = IconTable::Get(QLatin1String(pair)).toImage();
            const QImage down =
                IconTable::Get(QStringLiteral("d") + QLatin1Char(pair[1])).toImage();
            QCOMPARE(up.size(), QSize(15, 15));
            // Without this, an arrow that looks the same upside down would pass the turned
            // comparison below.
            QVERIFY(up != down);
            QCOMPARE(down, up.transformed(QTransform().rotate(180)));
        }
        QVERIFY(IconTable::Get(QStringLiteral("nothing")).isNull());
    }

    // The logo covers the area at start; opening an item shows the loading ring until its
    // first picture.
    void logoThenLoadingThenPicture() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WMain* main = win.Main();
        QVERIFY(main->Logo()->isVisible());
        QCOMPARE(main->Logo()->geometry(), main->rect());
        root.Course().SetLooseFolder(Rig::Folder());
        root.Course().PlayLoose(video_, videoShown_);
        // Checked with no wait in between: PlayLoose itself must swap the logo for the ring,
        // before the engine has delivered anything.
        QVERIFY(main->Load()->isVisible());
        QVERIFY(!main->Logo()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(main->Surface()->Frame() != nullptr, 20000);
        QTRY_VERIFY(!main->Load()->isVisible());
        QVERIFY(main->Foot()->isVisible());
        // The label's text has one character before the name, and "Lesson one" is 10 characters
        // long, hence mid(1, 10).
        QCOMPARE(main->Foot()->Title()->text().mid(1, 10), videoShown_.name);
        // A stop for this reason hides the bar and the picture before it returns, as the next two
        // checks do not wait. The stop for Close follows to end the test.
        root.Course().Stop(PlaySession::Why::Stop);
        QVERIFY(!main->Foot()->isVisible());
        QVERIFY(!main->Surface()->Widget()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The surface follows the GPU setting only when a course is set, not before.
    void surfaceRebuiltAtNextCourse() {
        config_->vgpu = false;
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        // No surface exists until a course is set, so whoever uses Surface() before that gets
        // null.
        QVERIFY(!win.Main()->Surface());
        root.Course().SetLooseFolder(Rig::Folder());
        MVideo* first = win.Main()->Surface();
        // With vgpu off the surface is an MVideoC. The cast gives null for another kind, and also
        // for no surface at all.
        QVERIFY(dynamic_cast<MVideoC*>(first));
        root.Course().SetLooseFolder(Rig::Folder());
        QCOMPARE(win.Main()->Surface(), first); // nothing changed: the same surface
        // Changed while the surface exists. PlayUntilStarted plays without setting a course, so
        // the item must still come up on the old kind of surface.
        config_->vgpu = true;
        QVERIFY(PlayUntilStarted(root, video_, videoShown_));
        QVERIFY(dynamic_cast<MVideoC*>(win.Main()->Surface()));
        root.Course().Stop(PlaySession::Why::Stop);
        // Setting the same folder again now builds the other kind, because the setting differs.
        // From here on the pointer kept in first must not be used.
        root.Course().SetLooseFolder(Rig::Folder());
        QVERIFY(dynamic_cast<MVideoG*>(win.Main()->Surface()));
        QVERIFY(PlayUntilStarted(root, video_, videoShown_));
        QTRY_VERIFY_WITH_TIMEOUT(win.Main()->Surface()->Frame() != nullptr, 20000);
        // init() does not reset this field, so it is put back here for the tests that follow.
        config_->vgpu = false;
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The video is scaled to fit and centred. In the wide area 900 x 720 / 1280 gives 506 high,
    // and (600 - 506) / 2 leaves 47 above. In the low area the width is 711, and half of the 189
    // left over is cut to 94. In the portrait row 337.5 is rounded up to 338, which leaves 281 on
    // each side.
    void videoFit_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QRect>("surface");
        QTest::newRow("wide area") << QSize(900, 600) << QSize(1280, 720) << QRect(0, 47, 900, 506);
        QTest::newRow("low area") << QSize(900, 400) << QSize(1280, 720) << QRect(94, 0, 711, 400);
        QTest::newRow("portrait video")
            << QSize(900, 600) << QSize(720, 1280) << QRect(281, 0, 338, 600);
        QTest::newRow("exact") << QSize(640, 360) << QSize(1280, 720) << QRect(0, 0, 640, 360);
    }
    void videoFit() {
        QFETCH(QSize, area);
        QFETCH(QSize, video);
        QFETCH(QRect, surface);
        QCOMPARE(WMain::Fit(area, video), surface);
    }

    // A sound item after a video: no surface, and the fit keeps the video's proportions.
    void audioItemShowsNoSurface() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().SetLooseFolder(Rig::Folder());
        QVERIFY(PlayUntilStarted(root, video_, videoShown_));
        QTRY_VERIFY(win.Main()->Surface()->Widget()->isVisible());
        QCOMPARE(win.Main()->Surface()->VideoSize(), QSize(320, 180));
        QVERIFY(PlayUntilStarted(root, audio_, audioShown_));
        QTRY_VERIFY(!win.Main()->Surface()->Widget()->isVisible());
        QVERIFY(win.Main()->Foot()->isVisible());
        // The hidden widget must still lie where a 320x180 picture would, in the area's present
        // size. The sound item has no picture size of its own to put in its place.
        QCOMPARE(win.Main()->Surface()->Widget()->geometry(),
                 WMain::Fit(win.Main()->size(), QSize(320, 180)));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Rows with -1 act on the item as it starts. The others first seek to the given second, so
    // that a step back has room: 15 - 10 = 5, and 15 + 10 = 25.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from"); // second to seek to first, or -1
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("expected"); // seconds: give or take one for the 10 s steps
        QTest::newRow("Space pauses") << int(Qt::Key_Space) << -1 << "playing" << 0;
        QTest::newRow("media key pauses") << int(Qt::Key_MediaPlay) << -1 << "playing" << 0;
        QTest::newRow("[ is 0.1x slower") << int(Qt::Key_BracketLeft) << -1 << "rate" << 4;
        QTest::newRow("] is 0.1x faster") << int(Qt::Key_BracketRight) << -1 << "rate" << 6;
        QTest::newRow("Up is louder") << int(Qt::Key_Up) << -1 << "gain" << 51;
        QTest::newRow("Down is softer") << int(Qt::Key_Down) << -1 << "gain" << 49;
        QTest::newRow("Return: full screen") << int(Qt::Key_Return) << -1 << "full" << 1;
        QTest::newRow("Escape outside full screen: nothing")
            << int(Qt::Key_Escape) << -1 << "unchanged" << 0;
        QTest::newRow("Left: 10 s back") << int(Qt::Key_Left) << 15 << "second" << 5;
        QTest::newRow("Right: 10 s on") << int(Qt::Key_Right) << 15 << "second" << 25;
        QTest::newRow("Page Down: next chapter") << int(Qt::Key_PageDown) << 12 << "second" << 20;
        // At second 15, five seconds into the chapter that starts at 10, the key goes to 10. The
        // next row is at 11, only one second in, and goes to the start of the chapter before, at
        // 0.
        QTest::newRow("Page Up: this chapter's start")
            << int(Qt::Key_PageUp) << 15 << "second" << 10;
        QTest::newRow("Page Up near a start: the one before")
            << int(Qt::Key_PageUp) << 11 << "second" << 0;
        QTest::newRow("Home: the start") << int(Qt::Key_Home) << 15 << "second" << 0;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(QString, what);
        QFETCH(int, expected);
        Root root;
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        if (from >= 0) {
            QVERIFY(SeekTo(root, from));
        }
        // Connected after SeekTo has finished, so the first entry is the seek made by the key and
        // not the one that prepared the row.
        QList<int> seeks; // seconds reported after a seek
        // The window is the context object, so the lambda runs in the window's thread even when
        // the engine emits from its own, and the list needs no lock.
        connect((&root.Engine()), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        const Qt::WindowStates stateBefore = win.windowState();
        const QRect placeBefore = win.geometry();
        QTest::keyClick(&win, Qt::Key(key));
        WFoot* foot = win.Main()->Foot();
        if (what == QLatin1String("playing")) {
            // keyClick returns once the key has been handled, so the session's state can be
            // compared at once. The button then shows "play", which is what the next click would
            // do.
            QCOMPARE(int(root.Session().Playing()), expected);
            QCOMPARE(foot->PlayButton()->IconName(), QStringLiteral("play"));
        } else if (what == QLatin1String("rate")) {
            QCOMPARE(foot->Rate()->Slider()->value(), expected);
            // The key must move the slider and the setting together, as the setting is what
            // closing stores.
            QCOMPARE(config_->prate, expected);
        } else if (what == QLatin1String("gain")) {
            QCOMPARE(foot->Gain()->Slider()->value(), expected);
            QCOMPARE(config_->pgain, expected);
        } else if (what == QLatin1String("full")) {
            // The window system answers a change to full screen later, hence the wait. Escape then
            // has to lead back out, while the row "unchanged" checks that it does nothing outside
            // full screen.
            QTRY_COMPARE(bool(win.windowState() & Qt::WindowFullScreen), bool(expected));
            if (expected) {
                QTest::keyClick(&win, Qt::Key_Escape);
                QTRY_VERIFY(!(win.windowState() & Qt::WindowFullScreen));
            }
        } else if (what == QLatin1String("unchanged")) {
            // The key is handled as it is sent: whatever it did is there to see now.
            QCoreApplication::processEvents();
            QCOMPARE(win.windowState(), stateBefore);
            QCOMPARE(win.geometry(), placeBefore);
            QVERIFY(root.Session().Playing());
            QVERIFY((root.Session().state() == PlaySession::State::Playing));
            QCOMPARE(foot->PlayButton()->IconName(), QStringLiteral("pause"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 20000);
            // The 10 s steps land on a key picture next to the target.
            const int slack = key == Qt::Key_Left || key == Qt::Key_Right ? 1 : 0;
            QVERIFY2(qAbs(seeks.first() - expected) <= slack,
                     qPrintable(QString::number(seeks.first())));
        }
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Expected volumes count from the 50 that init() sets, and expected seconds from the 15 that
    // the test seeks to first.
    void mouse_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("expected");
        QTest::newRow("double click pauses") << "double"
                                             << "playing" << 0;
        QTest::newRow("middle click: full screen") << "middle"
                                                   << "full" << 1;
        QTest::newRow("wheel up is louder") << "wheel+"
                                            << "gain" << 51;
        QTest::newRow("wheel down is softer") << "wheel-"
                                              << "gain" << 49;
        QTest::newRow("sideways tilt changes nothing") << "tilt"
                                                       << "gain" << 50;
        QTest::newRow("back button over the picture: 10 s back") << "back"
                                                                 << "second" << 5;
        QTest::newRow("forward button over the picture: 10 s on") << "forward"
                                                                  << "second" << 25;
        QTest::newRow("back button over the sidebar: 10 s back") << "back side"
                                                                 << "second" << 5;
        QTest::newRow("left drag moves the window") << "drag"
                                                    << "moved" << 1;
    }
    void mouse() {
        QFETCH(QString, action);
        QFETCH(QString, what);
        QFETCH(int, expected);
        Root root;
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        // Only the rows that step through the item need a known place: 10 seconds back from 15 is
        // 5, and 10 on is 25.
        if (what == QLatin1String("second")) QVERIFY(SeekTo(root, 15));
        QList<int> seeks;
        connect((&root.Engine()), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        WMain* main = win.Main();
        const QPoint at(200, 200);
        const QPoint start = win.pos();
        // In Qt a delta of 120 is one notch of a wheel. A vertical delta changes the volume by 1,
        // while the sideways one of the tilt row must leave it at 50.
        auto wheel = [&](QPoint delta) {
            QWheelEvent event(at, main->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(main, &event);
        };
        if (action == QLatin1String("double")) {
            QTest::mouseDClick(main, Qt::LeftButton, Qt::NoModifier, at);
        } else if (action == QLatin1String("middle")) {
            QTest::mouseClick(main, Qt::MiddleButton, Qt::NoModifier, at);
        } else if (action == QLatin1String("wheel+")) {
            wheel(QPoint(0, 120));
        } else if (action == QLatin1String("wheel-")) {
            wheel(QPoint(0, -120));
        } else if (action == QLatin1String("tilt")) {
            wheel(QPoint(120, 0));
        } else if (action.startsWith(QLatin1String("back")) || action == QLatin1String("forward")) {
            // Through the window system's way in: the click lands on the widget under the
            // pointer and goes up from there, as the learner's does.
            QWidget* under = action == QLatin1String("back side")
                                 ? static_cast<QWidget*>(win.Side())
                                 : main->Surface()->Widget();
            // The click is sent to the native window, so the point has to be in the window's
            // coordinates and not in those of the widget aimed at.
            const QPoint point = under->mapTo(&win, under->rect().center());
            QWidget* hit = win.childAt(point);
            // The topmost widget at that point may be the target or something inside it. Anything
            // else would mean that the click tests another part of the window.
            QVERIFY(hit == under || under->isAncestorOf(hit));
            QTest::mouseClick(win.windowHandle(),
                              action == QLatin1String("forward") ? Qt::ForwardButton
                                                                 : Qt::BackButton,
                              Qt::NoModifier, point);
        } else if (action == QLatin1String("drag")) {
            // The pointer's global position drives the drag.
            const QPoint global = main->mapToGlobal(at);
            // The local position stays at the same point in every event, just as it does under a
            // real pointer while the window moves along with it. Only the global position changes.
            auto send = [&](QEvent::Type type, QPoint to, Qt::MouseButton button,
                            Qt::MouseButtons held) {
                QMouseEvent event(type, at, to, button, held, Qt::NoModifier);
                QApplication::sendEvent(main, &event);
            };
            send(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, global + QPoint(10, 5), Qt::NoButton, Qt::LeftButton);
            // The window must end 30 right and 20 down from where it started: each move counts
            // from the press. Adding the moves up would give 40 and 25.
            send(QEvent::MouseMove, global + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, global + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        }
        if (what == QLatin1String("playing")) {
            QCOMPARE(int(root.Session().Playing()), expected);
        } else if (what == QLatin1String("full")) {
            QTRY_VERIFY(win.windowState() & Qt::WindowFullScreen);
            // isVisibleTo asks whether the button would show if the bar did, so the answer holds
            // even when the bar is hidden at that moment.
            QVERIFY(main->Head()->NormButton()->isVisibleTo(main->Head()));
            QVERIFY(!main->Head()->FullButton()->isVisibleTo(main->Head()));
            // A second middle click must undo the first, and it leaves the window in its normal
            // state for the end of the test.
            QTest::mouseClick(main, Qt::MiddleButton, Qt::NoModifier, at);
            QTRY_VERIFY(!(win.windowState() & Qt::WindowFullScreen));
        } else if (what == QLatin1String("gain")) {
            QCOMPARE(main->Foot()->Gain()->Slider()->value(), expected);
        } else if (what == QLatin1String("second")) {
            QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 20000);
            // A step may land up to one second off, on a key picture next to the target.
            QVERIFY2(qAbs(seeks.first() - expected) <= 1,
                     qPrintable(QString::number(seeks.first())));
        } else {
            // The window's new place may come back from the window system a little later, so this
            // waits for it.
            QTRY_COMPARE(win.pos(), start + QPoint(30, 20));
        }
        root.Course().Stop(PlaySession::Why::Close);
    }

    // With pause-on-leave, another window taking the focus pauses the item and coming back
    // resumes it, also after a pause by hand.
    void pauseWhileInactive() {
        // Set before the window is made, so the whole test runs with the option on. init() turns
        // it off again for the next one.
        config_->ppause = true;
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().SetLooseFolder(Rig::Folder());
        // The window must really have the focus first, or the other window taking it would be no
        // change.
        win.activateWindow();
        QTRY_VERIFY(win.isActiveWindow());
        QVERIFY(PlayUntilStarted(root, video_, videoShown_));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 20000);
        QWidget other;
        QVERIFY(Activate(other));
        QTRY_VERIFY(!root.Session().Playing());
        win.activateWindow();
        QTRY_VERIFY(win.isActiveWindow());
        QTRY_VERIFY(root.Session().Playing());
        // Pauses as the user would. The window then loses the focus and gets it back, and the item
        // must run again although the leaving was not what paused it.
        win.Play(0); // by hand
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        win.activateWindow();
        QTRY_VERIFY(win.isActiveWindow());
        QTRY_VERIFY(root.Session().Playing());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The pin keeps the window above others and shows it; twice gives normal stacking.
    void pinAndWindowButtons() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WHead* head = win.Main()->Head();
        QTest::mouseClick(head->PinButton(), Qt::LeftButton);
        QTRY_VERIFY(win.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(head->PinButton()->IconName(), QStringLiteral("pin_on"));
        // Changing the flags of a window makes Qt hide it, so the window has to be shown again
        // after the pin. Its size must have survived too.
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QCOMPARE(win.size(), QSize(900, 600));
        QTest::mouseClick(head->PinButton(), Qt::LeftButton);
        QTRY_VERIFY(!(win.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(head->PinButton()->IconName(), QStringLiteral("pin"));
        QTest::mouseClick(head->FullButton(), Qt::LeftButton);
        QTRY_VERIFY(win.windowState() & Qt::WindowFullScreen);
        QTest::mouseClick(head->NormButton(), Qt::LeftButton);
        QTRY_VERIFY(!(win.windowState() & Qt::WindowFullScreen));
        // Back from full screen, the button for the normal size must give way again.
        QVERIFY(!head->NormButton()->isVisibleTo(head));
    }

    // Both sidebar buttons hide and show it, and their icon says what a click will do.
    void sidebarButtons() {
        Root root;
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        WMain* main = win.Main();
        BButton* foot = main->Foot()->SideButton();
        QTest::mouseClick(foot, Qt::LeftButton);
        QVERIFY(win.Side()->isHidden());
        // While the sidebar is hidden, both buttons carry the plain icon "side".
        QCOMPARE(foot->IconName(), QStringLiteral("side"));
        QCOMPARE(main->SideToggle()->IconName(), QStringLiteral("side"));
        // The arrangement changes while the sidebar is hidden. Shown again, it is below the video,
        // so the icon must be the one for that place, "side_on_v", and not the one for beside.
        win.resize(600, 600);
        QTRY_VERIFY(win.Narrow());
        main->SideToggle()->click();
        QVERIFY(!win.Side()->isHidden());
        QCOMPARE(foot->IconName(), QStringLiteral("side_on_v"));
        win.resize(900, 600);
        QTRY_VERIFY(!win.Narrow());
        // With the sidebar still showing, the resize alone must change the icon to "side_on".
        QCOMPARE(main->SideToggle()->IconName(), QStringLiteral("side_on"));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The courses screen's buttons open the downloads and settings screens over the logo;
    // the hours set in the settings reach the queue; back returns to the list.
    void downloadsAndSettingsScreens() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WSide* side = win.Side();
        QTRY_VERIFY(side->Courses()->isVisible());
        side->Courses()->SettingsButton()->click();
        QVERIFY(side->Settings()->isVisible());
        QVERIFY(!side->Courses()->isVisible());
        QVERIFY(win.Main()->findChild<WLogo*>()->isVisible());
        // The box is found by its setting's key. The pointer is kept, because the test changes the
        // box once more while another screen is in front.
        auto* from = qobject_cast<QComboBox*>(side->Settings()->Control(QStringLiteral("dlfrom")));
        QVERIFY(from);
        // Entries are picked by the text they show, so this depends on the interface being in
        // English.
        from->setCurrentIndex(from->findText(QStringLiteral("Off")));
        side->ShowCourses();
        QTRY_VERIFY(side->Courses()->isVisible());
        side->Courses()->DownloadsButton()->click();
        QVERIFY(side->Downloads()->isVisible());
        QVERIFY(!side->Settings()->isVisible());
        QTRY_VERIFY(side->Downloads()->OffNotice()->isVisible());
        // With "Off" as the starting hour the queue must say that downloads are not allowed now,
        // in step with the notice on the screen.
        QVERIFY(!root.Queue().InWindow());
        // Changed on the hidden settings screen while the downloads screen is showing: the notice
        // must go without the screen being opened again.
        from->setCurrentIndex(from->findText(QStringLiteral("22")));
        QTRY_VERIFY(!side->Downloads()->OffNotice()->isVisible());
        side->Downloads()->BackButton()->click();
        QVERIFY(side->Courses()->isVisible());
        QVERIFY(!side->Downloads()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The courses, downloads and settings screens place their header buttons alike: the
    // title on the leading side, the buttons side by side at the trailing end of the row,
    // which is the same place on every screen; mirrored in a right-to-left interface.
    void screenHeadersAlike_data() {
        QTest::addColumn<bool>("ltr");
        QTest::newRow("left to right") << true;
        QTest::newRow("right to left") << false;
    }
    void screenHeadersAlike() {
        QFETCH(bool, ltr);
        // The direction has to be set before Root is made, as the window takes it up while it is
        // built.
        config_->ltr = ltr;
        Root root;
        // Put back right after the window is built. init() does not reset it, and a check failing
        // further down would otherwise leave the following tests mirrored.
        config_->ltr = true;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WSide* side = win.Side();
        const QList<QPair<WPane*, std::function<void()>>> screens{
            {side->Courses(), [side] { side->ShowCourses(); }},
            {side->Downloads(), [side] { side->ShowDownloads(); }},
            {side->Settings(), [side] { side->ShowSettings(); }}};
        // Stays at -1 until the first screen has been measured. That screen sets the mark, and the
        // other two must match it.
        int end = -1; // the buttons' trailing edge, in the sidebar
        for (const auto& screen : screens) {
            screen.second();
            WPane* pane = screen.first;
            QTRY_VERIFY(pane->isVisible());
            QWidget* row = pane->Title()->parentWidget();
            // Places the row's buttons now, so that the positions read below are not those of the
            // screen's last showing.
            row->layout()->activate();
            QList<QWidget*> buttons;
            // Only visible buttons directly in the title's row count. The back button is left out
            // because it does not belong to the group at the trailing end.
            for (BButton* b : row->findChildren<BButton*>(QString(), Qt::FindDirectChildrenOnly))
                if (b != pane->BackButton() && b->isVisible()) buttons << b;
            QVERIFY(!buttons.isEmpty());
            // Sorted in reading order, so in both directions the first button is the one nearest
            // the title and the last is the one at the trailing edge.
            std::sort(buttons.begin(), buttons.end(), [ltr](QWidget* a, QWidget* b) {
                return ltr ? a->x() < b->x() : a->x() > b->x();
            });
            const QString name = pane->metaObject()->className();
            for (int i = 1; i < buttons.size(); ++i) {
                // QRect's right() is the last pixel inside, so two touching buttons differ by one:
                // a button at 100 that is 30 wide ends at 129, and its neighbour starts at 130.
                const QRect before = buttons[i - 1]->geometry();
                const QRect here = buttons[i]->geometry();
                QVERIFY2(ltr ? here.left() == before.right() + 1
                             : here.right() == before.left() - 1,
                         qPrintable(name));
            }
            const QRect last = buttons.last()->geometry();
            const QRect first = buttons.first()->geometry();
            const QRect title = pane->Title()->geometry();
            // Compared with the row's contents rectangle, so the row's own margins are not taken
            // for a gap.
            QCOMPARE(ltr ? last.right() : last.left(),
                     ltr ? row->contentsRect().right() : row->contentsRect().left());
            QVERIFY2(ltr ? title.right() < first.left() : title.left() > first.right(),
                     qPrintable(name));
            // Taken in the sidebar's coordinates, because each row has its own origin and the
            // three could not be compared otherwise.
            const int edge = row->mapTo(side, ltr ? last.topRight() : last.topLeft()).x();
            if (end < 0) end = edge;
            QCOMPARE(edge, end);
        }
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the sidebar's courses,
    // downloads and settings screens, their headers side by side, in each language.
    void headersLook_data() { LanguageShot::AddRows(); }
    void headersLook() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        QFETCH(QString, language);
        // Made before Root, so that the language is already in place when the window creates its
        // texts.
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        config_->ltr = language == QLatin1String("English");
        Root root;
        config_->ltr = true;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WSide* side = win.Side();
        // Three strips next to each other, each as wide as the sidebar and 80 pixels high, which
        // is the part of the screen that holds the header.
        QImage sheet(side->width() * 3, 80, QImage::Format_ARGB32);
        QPainter painter(&sheet);
        int x = 0;
        for (const std::function<void()>& show :
             {std::function<void()>([side] { side->ShowCourses(); }),
              std::function<void()>([side] { side->ShowDownloads(); }),
              std::function<void()>([side] { side->ShowSettings(); })}) {
            show();
            // Gives the screen time to settle after the switch before it is grabbed.
            QTest::qWait(200);
            painter.drawPixmap(x, 0, side->grab(QRect(0, 0, side->width(), 80)));
            x += side->width();
        }
        // The painter has to let go of the image before it is saved.
        painter.end();
        QVERIFY(sheet.save(shot.Path(QStringLiteral("headers"))));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A click on the seek bar jumps there; the bar then follows the play.
    void seekBarClickJumps() {
        Root root;
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        QList<int> seeks;
        connect((&root.Engine()), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        WSlider* bar = win.Main()->Foot()->SeekBar();
        // Waits until the bar shows the whole file as present, so that the place clicked is surely
        // one that can be played.
        QTRY_VERIFY_WITH_TIMEOUT(bar->Downloaded() >= 1.0, 20000);
        // Three quarters of the bar's width in a 40 second item is second 30. The check below
        // allows one second either way.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() * 3 / 4, bar->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 20000);
        QVERIFY2(qAbs(seeks.first() - 30) <= 1, qPrintable(QString::number(seeks.first())));
        QTRY_VERIFY(bar->value() >= seeks.first());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A drag of the seek bar ends where it was let go, also when the engine dropped the
    // bar's last seek because the one before was still under way: the engine's thread is
    // held at its fetcher's gate for the drag, so the press's seek waits and the move's
    // is dropped.
    void seekBarDragEndsWhereReleased() {
        auto gated = std::make_unique<GatedFetcher>();
        // Root takes ownership of the fetcher, so this plain pointer is good only as long as root
        // lives.
        GatedFetcher* gate = gated.get();
        Root root(std::move(gated));
        // Whatever fails, the engine's thread must get past the gate to stop.
        const auto open = qScopeGuard([gate] { gate->Open(); });
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        WSlider* bar = win.Main()->Foot()->SeekBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->Downloaded() >= 1.0, 20000);
        // Paused, the bars stay up.
        QTest::keyClick(&win, Qt::Key_Space);
        QVERIFY(!root.Session().Playing());
        gate->Shut();
        // Back to the start: the engine reads there, and stops at the gate.
        QTest::keyClick(&win, Qt::Key_Home);
        // The gate holds only the next look at the file, so the drag may begin only once the
        // engine has really arrived there. Otherwise it could still take up the press's seek and
        // the move's would not be dropped.
        QTRY_VERIFY_WITH_TIMEOUT(gate->Waiting(), 20000);
        // The seek to the start was asked for before this and may be reported here once the gate
        // opens. That is why the check at the end looks for any matching second and not at the
        // first one.
        QList<int> seeks;
        connect((&root.Engine()), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        QVERIFY(win.Main()->Foot()->isVisible());

        const int y = bar->height() / 2;
        // Turns a place along the bar into window coordinates, since the events go in through the
        // native window.
        auto at = [&](int x) { return bar->mapTo(&win, QPoint(x, y)); };
        QTest::mousePress(win.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(bar->width() / 4));
        QVERIFY(bar->isSliderDown());
        const int pressed = bar->value();
        QTest::mouseMove(win.windowHandle(), at(bar->width() / 2));
        QTest::mouseMove(win.windowHandle(), at(bar->width() * 3 / 4));
        // Read before the button is let go, while the bar still shows where the drag has taken it.
        // This is the second the engine must reach in the end.
        const int released = bar->value();
        QTest::mouseRelease(win.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            at(bar->width() * 3 / 4));
        QVERIFY(!bar->isSliderDown());
        // From a quarter to three quarters of 40 seconds is about 20. At least 15 must lie between
        // them, so that landing at the press cannot pass for landing at the release.
        QVERIFY2(released >= pressed + 15,
                 qPrintable(QStringLiteral("%1 %2").arg(pressed).arg(released)));
        gate->Open();
        // A key picture next to the place let go.
        QTRY_VERIFY2_WITH_TIMEOUT(std::any_of(seeks.cbegin(), seeks.cend(),
                                              [&](int s) { return qAbs(s - released) <= 1; }),
                                  qPrintable(QStringLiteral("landed at %1").arg(Joined(seeks))),
                                  20000);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // An engine error stops the item and shows the catalogue entry over the video; Retry
    // plays the item again.
    void engineErrorShowsTheOverlay() {
        MediaItem broken = video_;
        // An id of its own, twelve bytes long, so the spoiled copy gets its own file name and the
        // good clip stays whole for the other tests.
        broken.id = QByteArray(11, '\x5a') + char(23);
        const QString copy = Rig::Folder() + QLatin1Char('/') +
                             QString::fromLatin1(broken.id.toHex()) + QStringLiteral(".velq");
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(Rig::PathOf(video_), copy));
        QVERIFY(Rig::Patch(copy, 0, QByteArray(1, '\x09'))); // a variant this program cannot read
        ShownItem shown = videoShown_;
        shown.id = broken.id;
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().SetLooseFolder(Rig::Folder());
        int errors = 0;
        connect((&root.Engine()), &Decoder::Error, &win, [&errors] { ++errors; });
        // Hidden on purpose: the error must bring the sidebar back, which is checked below.
        win.ToggleSidebar();
        QVERIFY(win.Side()->isHidden());
        root.Course().PlayLoose(broken, shown);
        QTRY_COMPARE_WITH_TIMEOUT(errors, 1, 20000);
        MError* error = win.Main()->Error();
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->Message(), QStringLiteral("DL UpReq."));
        QVERIFY(!win.Main()->Foot()->isVisible());
        QVERIFY(win.Side()->isVisible());
        QVERIFY(!root.Session().Playing());
        // Puts another error on the overlay, one for a failed read, so that the retry button can
        // be clicked. The item behind it is still the broken one.
        error->Display(Err::kFileRead, 5, QString());
        QTest::mouseClick(error->Button(MError::kRetryItem), Qt::LeftButton);
        // The file is still unreadable, so a second error is the proof that Retry played the item
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(errors, 2, 20000);
        QTRY_VERIFY(error->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The bars go on the third idle tick while playing and come back with the mouse; in
    // full screen the pointer goes with them.
    void barsHideWhenIdle() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().SetLooseFolder(Rig::Folder());
        QVERIFY(PlayUntilStarted(root, video_, videoShown_));
        WMain* main = win.Main();
        QTRY_VERIFY(main->Foot()->isVisible() && main->Head()->isVisible());
        win.showFullScreen();
        QTRY_VERIFY(win.windowState() & Qt::WindowFullScreen);
        // Both bars must go without any input. The pointer's shape is compared after that, since
        // it goes along with them.
        QTRY_VERIFY_WITH_TIMEOUT(!main->Foot()->isVisible() && !main->Head()->isVisible(), 10000);
        QCOMPARE(main->cursor().shape(), Qt::BlankCursor);
        // Two different points, so at least one of them is a real move wherever the pointer was
        // before.
        QTest::mouseMove(main, QPoint(100, 100));
        QTest::mouseMove(main, QPoint(120, 110));
        QTRY_VERIFY(main->Foot()->isVisible() && main->Head()->isVisible());
        QCOMPARE(main->cursor().shape(), Qt::ArrowCursor);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Faster than 1.0x warns at every change until "Understand", and never again after it,
    // also in the next run (a new configuration read from the database).
    void rateWarningUntilUnderstood() {
        config_->pratea = false;
        // Stored as 0 first, so the 1 read from the database at the end can only come from the
        // click on "Understand".
        config_->Save(QStringLiteral("pratea"), 0);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        WSlider* rate = win.Main()->Foot()->Rate()->Slider();
        rate->setValue(10);
        QCOMPARE(win.Main()->Foot()->Rate()->Label()->text(), QStringLiteral("1.5x"));
        QTRY_COMPARE(Dialogs(win).size(), 1);
        // 4 is 0.9x and opens nothing. Going on to 11, which is 1.6x, must warn again although the
        // first dialog is still open, hence two.
        rate->setValue(4); // slower: no warning
        rate->setValue(11);
        QTRY_COMPARE(Dialogs(win).size(), 2);
        QPushButton* understand = Dialogs(win).last()->findChild<QPushButton*>();
        QCOMPARE(understand->text(), QStringLiteral("Understand"));
        QTest::mouseClick(understand, Qt::LeftButton);
        QVERIFY(config_->pratea);
        for (WDialog* d : Dialogs(win))
            d->close();
        QTRY_COMPARE(Dialogs(win).size(), 0);
        rate->setValue(15);
        // Nothing announces that a dialog stays away, so the test gives one time to appear before
        // it counts.
        QTest::qWait(200);
        QCOMPARE(Dialogs(win).size(), 0);
        QCOMPARE(Stored(QStringLiteral("pratea")), QStringLiteral("1"));
    }

    // Playing keeps the session awake; pausing lets it go. The desktop's play/pause control
    // toggles the item and sees its state.
    void awakeAndDesktopControls() {
        Root root;
        Win& win = root.Window();
        QVERIFY(StartVideo(root));
        QTRY_COMPARE(saver_.held.size(), 1);
        QCOMPARE(Status(), QStringLiteral("Playing"));

        // The same message is sent twice: the first call pauses, the second one plays again.
        QDBusMessage toggle = QDBusMessage::createMethodCall(
            kMpris, kMprisPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
            QStringLiteral("PlayPause"));
        // The player that answers runs in this same process. BlockWithGui keeps the event loop
        // going while the call waits, where a plain blocking call would hold up its own answer.
        QVERIFY(peers_->call(toggle, QDBus::BlockWithGui).type() != QDBusMessage::ErrorMessage);
        QTRY_VERIFY(!root.Session().Playing());
        QTRY_VERIFY(saver_.held.isEmpty());
        QTRY_COMPARE(Status(), QStringLiteral("Paused"));
        // From the background: playback starts and the window comes forward.
        QWidget other;
        QVERIFY(Activate(other));
        QVERIFY(peers_->call(toggle, QDBus::BlockWithGui).type() != QDBusMessage::ErrorMessage);
        QTRY_VERIFY(root.Session().Playing());
        QTRY_VERIFY(win.isActiveWindow());
        QTRY_COMPARE(Status(), QStringLiteral("Playing"));
        QTRY_COMPARE(saver_.held.size(), 1);

        // A sound item keeps the session awake too.
        QVERIFY(PlayUntilStarted(root, audio_, audioShown_));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 20000);
        // Still exactly one: passing from the video to the sound item must not leave the earlier
        // hold behind.
        QTRY_COMPARE(saver_.held.size(), 1);
        win.Play(0);
        QTRY_VERIFY(saver_.held.isEmpty());
        // Leaving the item is more than a pause: the desktop must now see "Stopped" and no longer
        // "Paused".
        root.Course().Stop(PlaySession::Why::Leave);
        QTRY_COMPARE(Status(), QStringLiteral("Stopped"));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Closing stores the rate and the volume; the next window starts with them, and the
    // engine gets the stored volume even when it equals the control's first value.
    void closeStoresRateAndVolume() {
        {
            // The inner block ends the first window completely before the next one is made.
            Root root;
            Win& win = root.Window();
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            win.Main()->Foot()->Gain()->Slider()->setValue(70);
            win.Main()->Foot()->Rate()->Slider()->setValue(15);
            win.close();
            QVERIFY(!win.isVisible());
        }
        // Read straight from the database, as the Config in memory would hold the new values even
        // if nothing had been stored.
        QCOMPARE(Stored(QStringLiteral("pgain")), QStringLiteral("70"));
        QCOMPARE(Stored(QStringLiteral("prate")), QStringLiteral("15"));
        // A new Config takes its values from the database, as a new start of the program does. The
        // 50 and 5 that init() put into the old one are gone with it.
        config_ = std::make_unique<Config>(); // the next run
        Root nextRoot;
        Win& next = nextRoot.Window();
        QCOMPARE(next.Main()->Foot()->Gain()->Slider()->value(), 70);
        QCOMPARE(next.Main()->Foot()->Rate()->Slider()->value(), 15);
        QCOMPARE(next.Main()->Foot()->Rate()->Label()->text(), QStringLiteral("2.0x"));
        nextRoot.Course().Stop(PlaySession::Why::Close);
    }

private:
    // Shows the window and plays the video item until its sound runs.
    bool StartVideo(Root& root) {
        // Ready means more than started: the session must also report that it is playing. Tests
        // that pause or seek right away build on this.
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().SetLooseFolder(Rig::Folder());
        return PlayUntilStarted(root, video_, videoShown_) &&
               Rig::WaitFor([&] { return root.Session().Playing(); }, 20000);
    }

    // Connected before PlayLoose, so a quick start cannot be missed. The id is compared because a
    // late signal for another item must not count; such a signal sets started back to false.
    bool PlayUntilStarted(Root& root, const MediaItem& media, const ShownItem& shown) {
        Win& win = root.Window();
        bool started = false;
        QMetaObject::Connection c =
            connect((&root.Engine()), &Decoder::Started, &win,
                    [&](const QByteArray& id) { started = id == media.id; });
        root.Course().PlayLoose(media, shown);
        const bool ok = Rig::WaitFor([&] { return started && win.Main()->MediaActive(); }, 30000);
        // The lambda refers to local variables of this call, so it must be gone before the
        // function returns. A later signal would write to memory no longer in use.
        disconnect(c);
        return ok;
    }

    // Waits for the engine to report exactly this second after a seek. Reports from ordinary play
    // do not count, even if they pass the same second.
    bool SeekTo(Root& root, int second) {
        Win& win = root.Window();
        bool there = false;
        QMetaObject::Connection c =
            connect((&root.Engine()), &Decoder::Playing, &win, [&](int s, bool afterSeek) {
                if (afterSeek && s == second) there = true;
            });
        root.Session().Seek(second);
        const bool ok = Rig::WaitFor([&] { return there; }, 20000);
        disconnect(c);
        return ok;
    }

    // Shows another window of the session and gives it the focus.
    static bool Activate(QWidget& other) {
        other.resize(200, 200);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other)) return false;
        other.activateWindow();
        // The window system hands over the focus in its own time, so asking for it is not enough.
        return Rig::WaitFor([&] { return other.isActiveWindow(); }, 10000);
    }

    static QString Joined(const QList<int>& values) {
        QStringList texts;
        for (int v : values)
            texts << QString::number(v);
        return texts.join(QLatin1Char(' '));
    }

    // Closed dialogs may still be children of the window, so only the visible ones count. The rate
    // test takes the last one as the newest.
    static QList<WDialog*> Dialogs(Win& win) {
        QList<WDialog*> open;
        for (WDialog* d : win.findChildren<WDialog*>())
            if (d->isVisible()) open << d;
        return open;
    }

    // Looks past Config into the table itself. An absent key and a failed query both give an empty
    // string, which then fails the comparison with the expected value.
    static QString Stored(const QString& key) {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT val FROM configs WHERE key = ?"));
        q.addBindValue(key);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

    QString Status() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kMpris, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        // Has to keep the event loop running, as the property is answered by the program in this
        // same process.
        const QDBusMessage reply = peers_->call(get, QDBus::BlockWithGui);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return reply.errorMessage(); // shown by the failing compare
        // The Get call wraps the property's value in a D-Bus variant, so it is unpacked twice. A
        // reply without arguments ends up as an empty string.
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    // Held by pointer, so that the connection can be dropped before the bus is told to close it.
    std::unique_ptr<QDBusConnection> peers_;
    Saver saver_;
    // The settings the windows work with: tests write to its fields before or while a window runs,
    // and read back what a key or click has changed.
    std::unique_ptr<Config> config_;
    MediaItem video_;
    MediaItem audio_;
    ShownItem videoShown_;
    ShownItem audioShown_;
};

// Makes the QApplication and runs the slots in turn. The moc file has to be included below because
// the classes with Q_OBJECT are declared in a source file and not in a header.
QTEST_MAIN(WinPlayTest)
#include "tst_win.moc"
