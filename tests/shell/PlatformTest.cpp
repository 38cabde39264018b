/*
 * Runs the platform layer against fake desktop services and checks what arrives on each side of
 * the session bus. The fakes are exported on a second bus connection, so a request goes out
 * through the platform object, lands in a fake's slot and is recorded there for the test to
 * compare. Replies and signals arrive asynchronously, so the checks poll, or wait a fixed time
 * when they must prove that nothing more happens. The platform object and the fakes live through
 * the whole run and their records are not cleared between tests, which makes the order of the test
 * functions matter.
 */
#include "platform/Platform.h"

#include "BuildProfile.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QWidget>
#include <QtTest>

// The desktop services a session has, played by small peers on the private session bus
// that run-with.sh --dbus provides: this machine runs no screen saver or settings daemon.
class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList applications;
    // Cookies handed out and not yet given back; empty means that nothing keeps the screen awake.
    QSet<uint> held;
    // Running totals over the whole test run. The first test compares them with exact numbers, so
    // a test that inhibits must not be placed before it.
    int inhibits = 0;
    int uninhibits = 0;
public Q_SLOTS:
    uint Inhibit(const QString& application, const QString&) {
        applications << application;
        ++inhibits;
        held.insert(next_);
        return next_++;
    }
    void UnInhibit(uint cookie) {
        ++uninhibits;
        // An unknown cookie removes nothing yet is still counted above, so a release with the
        // wrong cookie shows up as an entry left in held.
        held.remove(cookie);
    }

private:
    // The first call returns 7, the second 8: no two inhibitions share a cookie.
    uint next_ = 7;
};

class FakeMediaKeys final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SettingsDaemon.MediaKeys")
public:
    // One entry for each grab call received, duplicates included.
    QStringList grabbedBy;
public Q_SLOTS:
    void GrabMediaPlayerKeys(const QString& application, uint) { grabbedBy << application; }
Q_SIGNALS:
    // Emitting this sends it over the bus, because the object is registered with ExportAllSignals.
    void MediaPlayerKeyPressed(const QString& application, const QString& key);
};

class PlatformTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run with --dbus");
        // A named connection of its own, separate from the default sessionBus() connection.
        peers_ = new QDBusConnection(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peers")));
        QVERIFY(peers_->isConnected());
        QVERIFY(peers_->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver_,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so whoever sees the service can
        // already reach the object.
        QVERIFY(peers_->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QVERIFY(peers_->registerObject(
            QStringLiteral("/org/gnome/SettingsDaemon/MediaKeys"), &keys_,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(peers_->registerService(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")));
    }

    void cleanupTestCase() {
        // The connection closes only when no QDBusConnection object refers to it, so this one goes
        // before the disconnect.
        delete peers_;
        QDBusConnection::disconnectFromBus(QStringLiteral("peers"));
    }

    void keepAwakeHoldsOneInhibitionWhilePlaying() {
        Platform* platform = Platform::Get();
        platform->KeepAwake(Platform::Awake::Display);
        QTRY_COMPARE(saver_.held.size(), 1);
        QCOMPARE(saver_.applications.last(), QStringLiteral("Orvantis"));
        platform->KeepAwake(Platform::Awake::System); // audio after video: still one
        platform->KeepAwake(Platform::Awake::Display);
        // A second call would need time to arrive; comparing at once would pass without proving
        // anything.
        QTest::qWait(200);
        QCOMPARE(saver_.inhibits, 1);
        platform->KeepAwake(Platform::Awake::Off);
        QTRY_VERIFY(saver_.held.isEmpty());
        QCOMPARE(saver_.uninhibits, 1);
        // Off when already off must not release a second time.
        platform->KeepAwake(Platform::Awake::Off);
        QTest::qWait(200);
        QCOMPARE(saver_.uninhibits, 1);
    }

    // Play and pause faster than the bus answers: nothing stays held.
    void quickTogglesLeaveNothingHeld() {
        Platform* platform = Platform::Get();
        for (int i = 0; i < 5; ++i) {
            platform->KeepAwake(Platform::Awake::Display);
            platform->KeepAwake(Platform::Awake::Off);
        }
        // The set is also empty before the first request arrives, so the check below could pass
        // too early without this pause.
        QTest::qWait(300);
        QTRY_VERIFY(saver_.held.isEmpty());
        // After the quick toggles a new request must still get through and be released.
        platform->KeepAwake(Platform::Awake::System);
        QTRY_COMPARE(saver_.held.size(), 1);
        platform->KeepAwake(Platform::Awake::Off);
        QTRY_VERIFY(saver_.held.isEmpty());
    }

    void mediaKeyReachesThePlayer_data() {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("presses");
        QTest::newRow("play") << "Orvantis"
                              << "Play" << 1;
        QTest::newRow("pause") << "Orvantis"
                               << "Pause" << 1;
        QTest::newRow("next is not ours") << "Orvantis"
                                          << "Next" << 0;
        QTest::newRow("other player") << "Other"
                                      << "Play" << 0;
    }
    void mediaKeyReachesThePlayer() {
        QFETCH(QString, application);
        QFETCH(QString, key);
        QFETCH(int, presses);
        Platform* platform = Platform::Get();
        QWidget window;
        platform->GrabMediaKey(&window);
        // Each of the four data rows calls GrabMediaKey with a new window and the list is never
        // cleared, so a single entry means the grab was sent once for all rows.
        QTRY_COMPARE(keys_.grabbedBy, QStringList{QStringLiteral("Orvantis")});
        QSignalSpy spy(platform, &Platform::MediaKey);
        Q_EMIT keys_.MediaPlayerKeyPressed(application, key);
        // A marker after the key: once it has arrived, the key has too.
        Q_EMIT keys_.MediaPlayerKeyPressed(QStringLiteral("Orvantis"), QStringLiteral("Play"));
        // The marker itself counts as one: "pause" expects 2 signals, "next is not ours" only 1.
        QTRY_COMPARE(spy.size(), presses + 1);
    }

    void topmostKeepsGeometry() {
        QWidget window;
        window.setGeometry(120, 90, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Platform::Get()->SetTopmost(&window, true);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        // Changing window flags through QWidget hides the widget, so visibility is checked after
        // each switch as well as the geometry.
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), QRect(120, 90, 400, 300));
        Platform::Get()->SetTopmost(&window, false);
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), QRect(120, 90, 400, 300));
    }

private:
    QDBusConnection* peers_ = nullptr;
    FakeScreenSaver saver_;
    FakeMediaKeys keys_;
};

// Creates a full QApplication, which the QWidget tests need.
QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
