/*
 * Runs the Linux media player service on a real session bus, with the player and the desktop that
 * calls it in one process and one thread. Tests publish the player through Grab, call it from a
 * second connection with Call and Get, and compare the answers with the signals of
 * Platform::Get(). PropertiesChanged signals are gathered in view_ and changes_, which LoadView
 * seeds and SetStatus then moves on. The platform, the window and the cache outlive a single test
 * function, so the order of declaration matters: the first test needs the name still free, and
 * nothingPlaysYet needs that no title has been set.
 */
#include "BuildProfile.h"
#include "platform/PlatformLinux.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QWidget>
#include <QtTest>

namespace {
const QString playerName = QStringLiteral("org.mpris.MediaPlayer2.orvantis");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Reading a property and hearing of its change both go through this standard interface, with the
// interface that owns the property named in the first argument.
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A nested a{sv} arrives as a D-Bus argument; anything else as itself.
QVariant Plain(const QVariant& value) {
    // QtDBus leaves a map nested in a variant undecoded. Without this cast toMap() on Metadata
    // would give an empty map, and a title could not be found in it.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value;
}
} // namespace

// The player as a desktop sees it: from a second connection on the session bus that
// run-with.sh --dbus provides, calling the player and keeping a cache of its properties
// up to date from PropertiesChanged alone, like a panel applet does.
class MprisTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run with --dbus");
        // A connection of its own, apart from the shared sessionBus() one, so that calls and
        // signals really cross the bus as they would between two programs.
        desktop_ = new QDBusConnection(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop")));
        QVERIFY(desktop_->isConnected());
        // The empty service name accepts the signal from whichever sender uses this path, so the
        // subscription can be made before the player has its name. SLOT matches by text: a change
        // to the parameters of OnPropertiesChanged has to be made here too.
        QVERIFY(desktop_->connect(QString(), path, propertiesInterface,
                                  QStringLiteral("PropertiesChanged"), this,
                                  SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList))));
    }

    void cleanupTestCase() {
        // The object is a handle on the named connection. The connection closes only once the name
        // is dropped and no handle is left, so the handle goes first.
        delete desktop_;
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void playerAppearsWhenTheWindowGrabsTheKey() {
        // Holds only while no earlier test has called Grab, since no test gives the name back
        // afterwards.
        QVERIFY(!desktop_->interface()->isServiceRegistered(playerName).value());
        Grab();
        QTRY_VERIFY(desktop_->interface()->isServiceRegistered(playerName).value());
        auto* platform = qobject_cast<PlatformLinux*>(Platform::Get());
        QVERIFY(platform);
        QCOMPARE(platform->PlayerName(), playerName);
    }

    void propertiesAsTheDesktopReadsThem_data() {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // Names each row after its property, so a failure tells at once which one is wrong.
        const auto row = [](const QString& interface, const char* property, QVariant expected) {
            QTest::newRow(property) << interface << QString::fromLatin1(property) << expected;
        };
        row(rootInterface, "Identity", QStringLiteral("Orvantis"));
        row(rootInterface, "CanQuit", false);
        row(rootInterface, "CanRaise", true);
        row(rootInterface, "HasTrackList", false);
        row(rootInterface, "SupportedUriSchemes", QStringList());
        row(rootInterface, "SupportedMimeTypes", QStringList());
        row(playerInterface, "PlaybackStatus", QStringLiteral("Stopped"));
        row(playerInterface, "CanPlay", true);
        row(playerInterface, "CanPause", true);
        row(playerInterface, "CanControl", true);
        // These three agree with desktopControlsReachThePlayer, where Next, Previous and Seek are
        // answered but emit no signal.
        row(playerInterface, "CanGoNext", false);
        row(playerInterface, "CanGoPrevious", false);
        row(playerInterface, "CanSeek", false);
        row(playerInterface, "Rate", 1.0);
        row(playerInterface, "Volume", 1.0);
        // MPRIS carries a position as a signed 64-bit count of microseconds, hence qlonglong and
        // not int.
        row(playerInterface, "Position", qlonglong(0));
    }
    void propertiesAsTheDesktopReadsThem() {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        Grab();
        QVariant value;
        QVERIFY(Get(interface, property, &value));
        QCOMPARE(value, expected);
    }

    void nothingPlaysYet() {
        Grab();
        QVariant metadata;
        QVERIFY(Get(playerInterface, QStringLiteral("Metadata"), &metadata));
        const QVariantMap map = metadata.toMap();
        // The track id is an object path and not a string, so it is taken out through
        // QDBusObjectPath. NoTrack is the path MPRIS reserves for having no current track.
        QCOMPARE(map.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        QVERIFY(!map.contains(QStringLiteral("xesam:title")));
    }

    void desktopControlsReachThePlayer_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<int>("plays");
        QTest::addColumn<int>("pauses");
        // The three numbers are signal counts. PlayPause must give one MediaKey and neither of the
        // explicit requests, so the receiver can tell a toggle from a plain Play or Pause.
        QTest::newRow("PlayPause") << "PlayPause" << QVariantList() << 1 << 0 << 0;
        QTest::newRow("Play") << "Play" << QVariantList() << 0 << 1 << 0;
        QTest::newRow("Pause") << "Pause" << QVariantList() << 0 << 0 << 1;
        // The rest answers and changes nothing: the course decides what comes next.
        QTest::newRow("Stop") << "Stop" << QVariantList() << 0 << 0 << 0;
        QTest::newRow("Next") << "Next" << QVariantList() << 0 << 0 << 0;
        QTest::newRow("Previous") << "Previous" << QVariantList() << 0 << 0 << 0;
        // The offset is in microseconds, so 5000000 asks for five seconds forward. As a qlonglong
        // it goes out in the 64-bit type that Seek takes.
        QTest::newRow("Seek") << "Seek" << QVariantList{qlonglong(5000000)} << 0 << 0 << 0;
        QTest::newRow("SetPosition") << "SetPosition"
                                     << QVariantList{QVariant::fromValue(QDBusObjectPath(
                                                         QStringLiteral("/org/orvantis/track/1"))),
                                                     qlonglong(0)}
                                     << 0 << 0 << 0;
        QTest::newRow("OpenUri") << "OpenUri" << QVariantList{QStringLiteral("file:///tmp/x.mp4")}
                                 << 0 << 0 << 0;
    }
    void desktopControlsReachThePlayer() {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(int, toggles);
        QFETCH(int, plays);
        QFETCH(int, pauses);
        Grab();
        Platform* platform = Platform::Get();
        // The platform is the same object in every row. Spies made anew for each row start at
        // zero, so signals from earlier rows are not counted.
        QSignalSpy toggled(platform, &Platform::MediaKey);
        QSignalSpy played(platform, &Platform::PlayRequested);
        QSignalSpy paused(platform, &Platform::PauseRequested);
        QDBusMessage call =
            QDBusMessage::createMethodCall(playerName, path, playerInterface, method);
        call.setArguments(arguments);
        QDBusMessage reply;
        QVERIFY(Call(call, &reply));
        // Call also returns true for an error reply, such as one for an unknown method, so the
        // type needs its own check.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The player acts before it answers.
        QCOMPARE(toggled.size(), toggles);
        QCOMPARE(played.size(), plays);
        QCOMPARE(paused.size(), pauses);
    }

    void statusIsPublished_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("playbackStatus");
        // The enum travels as an int and is cast back in the test, which spares it a meta-type
        // declaration.
        QTest::newRow("a lesson plays") << int(Platform::Status::Playing) << "Lesson 1"
                                        << "Playing";
        QTest::newRow("paused") << int(Platform::Status::Paused) << "Lesson 1"
                                << "Paused";
        // An empty title passes whether the player leaves the key out or sends it empty: the
        // lookup gives an empty string either way.
        QTest::newRow("stopped, no item") << int(Platform::Status::Stopped) << ""
                                          << "Stopped";
        QTest::newRow("stopped on an item") << int(Platform::Status::Stopped) << "Lesson 2"
                                            << "Stopped";
    }
    void statusIsPublished() {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, playbackStatus);
        Grab();
        Platform* platform = Platform::Get();
        // The cache is filled by asking because a signal may carry only what changed. In the
        // "paused" row the status is Paused before and after the second SetStatus, so only the
        // title has to be announced.
        QVERIFY(LoadView());
        // From a state that differs from every row in its title at least.
        platform->SetStatus(Platform::Status::Paused, QStringLiteral("Before"));
        QTRY_COMPARE(ViewTitle(), QStringLiteral("Before"));
        // Counted after "Before" has reached the cache, so the signal that brought it is not taken
        // for one caused by the row.
        const int before = changes_;

        platform->SetStatus(Platform::Status(status), title);
        // The desktop's cache, fed by PropertiesChanged only, follows...
        QTRY_COMPARE(ViewTitle(), title);
        QTRY_COMPARE(view_.value(QStringLiteral("PlaybackStatus")).toString(), playbackStatus);
        QVERIFY(changes_ > before);
        // ...and agrees with what the player answers when asked.
        QVariant value;
        QVERIFY(Get(playerInterface, QStringLiteral("PlaybackStatus"), &value));
        QCOMPARE(value.toString(), playbackStatus);
        QVERIFY(Get(playerInterface, QStringLiteral("Metadata"), &value));
        const QVariantMap metadata = value.toMap();
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), title);
        // Looks at the type and not the value: MPRIS prescribes an object path here, and the text
        // of a plain string could look just the same.
        QCOMPARE(metadata.value(QStringLiteral("mpris:trackid")).userType(),
                 qMetaTypeId<QDBusObjectPath>());
    }

    // Setting what is already shown announces nothing; a new title is a new track.
    void onlyChangesAreAnnounced() {
        Grab();
        Platform* platform = Platform::Get();
        QVERIFY(LoadView());
        platform->SetStatus(Platform::Status::Playing, QStringLiteral("Lesson 3"));
        QTRY_COMPARE(ViewTitle(), QStringLiteral("Lesson 3"));
        QTRY_COMPARE(view_.value(QStringLiteral("PlaybackStatus")).toString(),
                     QStringLiteral("Playing"));
        const QString track = ViewTrack();
        // Both waits above come first, so the signal for Playing is already counted and the number
        // stands still.
        const int before = changes_;
        for (int i = 0; i < 3; ++i)
            platform->SetStatus(Platform::Status::Playing, QStringLiteral("Lesson 3"));
        // A marker after the repeats: signals from one sender arrive in order.
        platform->SetStatus(Platform::Status::Paused, QStringLiteral("Lesson 3"));
        QTRY_COMPARE(view_.value(QStringLiteral("PlaybackStatus")).toString(),
                     QStringLiteral("Paused"));
        // Four calls, one signal. Had a repeat been announced, its signal would have come before
        // the marker's and the count would be at least before + 2.
        QCOMPARE(changes_, before + 1);
        // Pausing with the same title stays on the same track, so the id must not move.
        QCOMPARE(ViewTrack(), track);

        platform->SetStatus(Platform::Status::Paused, QStringLiteral("Lesson 4"));
        QTRY_COMPARE(ViewTitle(), QStringLiteral("Lesson 4"));
        // The title and the track id sit in the same Metadata map, so once the new title is seen
        // the id belongs to it as well.
        QVERIFY(ViewTrack() != track);
    }

    void raiseBringsTheWindowForward() {
        Grab();
        window_.showMinimized();
        QTRY_VERIFY(window_.isMinimized());
        QDBusMessage reply;
        QVERIFY(Call(QDBusMessage::createMethodCall(playerName, path, rootInterface,
                                                    QStringLiteral("Raise")),
                     &reply));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The window system reports these states through later events, so they are polled and not
        // read straight after the reply.
        QTRY_VERIFY(window_.isVisible() && !window_.isMinimized());
        QTRY_VERIFY(window_.isActiveWindow());
        // window_ is a member and lives on into the next test, so it is not left on screen.
        window_.hide();
    }

    // A second running copy is offered under its own name and answers there.
    void secondCopyTakesAnInstanceName() {
        Grab();
        // A bus name belongs to a connection. With its own connection the second player competes
        // for the name as another process would, though it lives in this one.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        QVERIFY(bus.isConnected());
        // With process id 4711 the name ends in ".orvantis.instance4711".
        const QString instance =
            playerName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        {
            // The block sets the lifetime of the copy: the checks after it wait for its end to
            // take the instance name off the bus.
            PlatformLinux second(bus);
            QWidget window;
            second.GrabMediaKey(&window);
            QCOMPARE(second.PlayerName(), instance);
            QTRY_VERIFY(desktop_->interface()->isServiceRegistered(instance).value());

            QSignalSpy secondPlays(&second, &Platform::PlayRequested);
            // Both players answer at the same path in the same process, so this spy shows that the
            // bus name alone decides which of them acts.
            QSignalSpy firstPlays(Platform::Get(), &Platform::PlayRequested);
            QDBusMessage reply;
            QVERIFY(Call(QDBusMessage::createMethodCall(instance, path, playerInterface,
                                                        QStringLiteral("Play")),
                         &reply));
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(secondPlays.size(), 1);
            QCOMPARE(firstPlays.size(), 0);
        }
        // Gone with the copy; the first keeps its name.
        QTRY_VERIFY(!desktop_->interface()->isServiceRegistered(instance).value());
        QVERIFY(desktop_->interface()->isServiceRegistered(playerName).value());
        // This drops only the name; bus still holds the connection, which can close when the
        // function returns.
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    // QtTest runs private slots without parameters as tests, so the parameters keep this one from
    // being run as a test.
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList&) {
        if (interface != playerInterface) return;
        // Counts signals, not properties: one signal that brings both status and metadata adds
        // one.
        ++changes_;
        // Merges into the cache, so a key missing from the signal keeps its last value. The list
        // of invalidated names is ignored, so a property announced only there would stay stale.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            view_[it.key()] = Plain(*it);
    }

private:
    // Called at the start of each test that needs the player, so one can also be run by itself.
    // Repeated grabs with the same window must therefore leave the name and the state alone.
    void Grab() { Platform::Get()->GrabMediaKey(&window_); }

    // Calls the player from the desktop's connection and waits for the answer; the
    // player's side runs on this thread's event loop meanwhile.
    bool Call(const QDBusMessage& message, QDBusMessage* reply) {
        // A blocking call would stop the event loop on which the player has to answer, and would
        // wait in vain until its timeout.
        QDBusPendingCall pending = desktop_->asyncCall(message);
        // After 20 seconds without an answer the caller gets false and its reply stays untouched.
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 20000)) return false;
        *reply = pending.reply();
        return true;
    }

    // Reads one property and strips both wrappers, the D-Bus variant and a nested map. On a
    // timeout or an error reply it returns false and leaves value as it was.
    bool Get(const QString& interface, const QString& property, QVariant* value) {
        QDBusMessage call = QDBusMessage::createMethodCall(playerName, path, propertiesInterface,
                                                           QStringLiteral("Get"));
        call << interface << property;
        QDBusMessage reply;
        if (!Call(call, &reply) || reply.type() != QDBusMessage::ReplyMessage) return false;
        *value = Plain(reply.arguments().value(0).value<QDBusVariant>().variant());
        return true;
    }

    // Fills the desktop's cache the way a desktop starts: by asking once.
    bool LoadView() {
        QVariant status;
        QVariant metadata;
        // Both answers are in hand before either is stored, so a failed call leaves the cache
        // unchanged.
        if (!Get(playerInterface, QStringLiteral("PlaybackStatus"), &status) ||
            !Get(playerInterface, QStringLiteral("Metadata"), &metadata))
            return false;
        view_[QStringLiteral("PlaybackStatus")] = status;
        view_[QStringLiteral("Metadata")] = metadata;
        return true;
    }

    // A missing step on the way gives an empty string, so "nothing received yet" and "no title"
    // look alike here.
    QString ViewTitle() const {
        return view_.value(QStringLiteral("Metadata"))
            .toMap()
            .value(QStringLiteral("xesam:title"))
            .toString();
    }
    QString ViewTrack() const {
        return view_.value(QStringLiteral("Metadata"))
            .toMap()
            .value(QStringLiteral("mpris:trackid"))
            .value<QDBusObjectPath>()
            .path();
    }

    // A pointer because QDBusConnection has no default constructor and the connection is opened
    // only in initTestCase. Owned here and deleted in cleanupTestCase.
    QDBusConnection* desktop_ = nullptr;
    // A widget needs a QApplication first; QTEST_MAIN creates one before it constructs this
    // object.
    QWidget window_;
    QVariantMap view_; // the desktop's cache of the player's properties
    int changes_ = 0;  // PropertiesChanged signals of the player interface seen
};

QTEST_MAIN(MprisTest)
#include "MprisTest.moc"
