// The main window against the reference course server under the API host's real name:
// what the learner sees of the refresh, the version check, the course picture and the
// reports left from the last run. Lessons play into a PulseAudio null sink.
#include "CourseServerProcess.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WCueHits.h"
#include "course/WCueLine.h"
#include "library/CourseLibrary.h"
#include "media/MVideo.h"
#include "overlays/MError.h"
#include "player_ui/BButton.h"
#include "player_ui/WLogo.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kLid = QByteArray(12, '\x31');
const QByteArray kCid = QByteArray(12, '\x32');
const QByteArray kLessonCid = QByteArray(12, '\x35'); // a course whose lesson plays
QString Hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex());
}
QJsonObject Info(const QString& name, const QString& img = QString()) {
    QJsonObject info{{"_id", Hex(kCid)}, {"name", name}};
    if (!img.isEmpty()) info.insert("img", img);
    return info;
}
// Sees the program let go of its version reply. The reply's handler asks for the reply's
// deletion before it acts on the answer, and the deletion is delivered after the handler
// returns: once it arrives, the answer has been acted on.
class VersionReplyWatch final : public QObject {
public:
    VersionReplyWatch() { qApp->installEventFilter(this); }
    ~VersionReplyWatch() override { qApp->removeEventFilter(this); }
    bool Done() const { return done_; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete)
            if (auto* reply = qobject_cast<QNetworkReply*>(watched))
                if (reply->url().path() == QLatin1String("/player/")) done_ = true;
        return false;
    }

private:
    bool done_ = false;
};

// What is on top at the widget's centre, as the learner sees it.
bool OnTop(QWidget* window, QWidget* widget) {
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QWidget* top = window->childAt(centre);
    return top && (top == widget || widget->isAncestorOf(top));
}
QJsonArray Data(const QString& segment) {
    return {
        QJsonObject{
            {"_id", "5e0000000000000000000009"}, {"type", "seg"}, {"stat", 1}, {"name", segment}},
        QJsonObject{{"_id", "1e0000000000000000000009"},
                    {"type", "txt"},
                    {"stat", 1},
                    {"name", "Read me"},
                    {"text", "<p>x</p>"}}};
}
} // namespace

class WinServerTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(!qEnvironmentVariable("ORV_NET_DIR").isEmpty());
        const QString tmp = qEnvironmentVariable("ORV_TEST_TMP");
        served_ = tmp + "/served";
        folder_ = tmp + "/stored"; // the lesson's course lives in Rig::Folder()
        QVERIFY(QDir().mkpath(served_));
        QImage cover(64, 48, QImage::Format_RGB32);
        cover.fill(QColor(200, 30, 30));
        QVERIFY(cover.save(served_ + "/cover.png"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        server_ = std::make_unique<CourseServerProcess>(served_);
        QVERIFY(server_->Start());
        lesson_ = Rig::Make(71, Rig::Clip(30), false);
        QVERIFY(lesson_.size[0] > 0);
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kLessonCid;
        row.path = Rig::Folder();
        row.sync = 1;
        row.info = QString::fromUtf8(QJsonDocument(LessonInfo()).toJson());
        row.data = QString::fromUtf8(QJsonDocument(LessonData()).toJson());
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    void init() {
        server_->Script({});
        server_->ClearLogs();
        QSqlQuery().exec(QStringLiteral("DELETE FROM uploads"));
        QDir(folder_).removeRecursively();
        QVERIFY(QDir().mkpath(folder_));
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.path = folder_;
        row.sync = 1;
        row.info = QString::fromUtf8(QJsonDocument(Info("Stored course")).toJson());
        row.data = QString::fromUtf8(QJsonDocument(Data("Stored segment")).toJson());
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
        Serve("34-35", false); // no notice unless a test sets one
        Serve("30-33", true);
        QFile::remove(Rig::Folder() + "/data/cover.png");
    }

    void version_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message"); // empty: no notice
        QTest::addColumn<bool>("sidebar");
        QTest::newRow("newer exists") << "30-34"
                                      << "App UpNew." << true;
        QTest::newRow("no longer supported") << "34-35"
                                             << "App UpReq." << false;
        QTest::newRow("current") << "30-33"
                                 << "" << true;
        QTest::newRow("one part") << "34"
                                  << "" << true;
    }
    void version() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(bool, sidebar);
        Serve(reply, true);
        const VersionReplyWatch answered;
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTRY_VERIFY_WITH_TIMEOUT(Asked(QStringLiteral("version")), 20000);
        MError* error = win.Main()->Error();
        if (message.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(answered.Done(), 20000);
            QCOMPARE(win.Main()->Notice(), 0);
            QVERIFY(!error->isVisible());
        } else {
            // Seen, not merely shown: the notice lies above the logo.
            QTRY_VERIFY_WITH_TIMEOUT(OnTop(&win, error), 20000);
            QCOMPARE(error->Message(), message);
            QVERIFY(!win.Main()->Logo()->isVisible()); // the notice stands in its place
        }
        QCOMPARE(win.Side()->isVisible(), sidebar);
        if (!sidebar) {
            win.ToggleSidebar(); // a retired version keeps its sidebar away
            QVERIFY(!win.Side()->isVisible());
        }
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A notice that comes while a lesson plays waits: it shows once the learner has left the
    // lesson, over the logo, and stays there. A retired version keeps the sidebar away
    // from then on, also when the next lesson would bring it back.
    void noticeWaitsForTheLesson_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer exists") << "30-34"
                                      << "App UpNew.";
        QTest::newRow("no longer supported") << "34-35"
                                             << "App UpReq.";
    }
    void noticeWaitsForTheLesson() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        Serve(reply, true);
        server_->Script(
            QJsonObject{{"queue", QJsonArray{QJsonObject{{"kind", "version"}, {"delay", 4}}}}});
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QVERIFY(OpenLesson(root));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 1, 30000);
        MError* error = win.Main()->Error();
        QTRY_VERIFY_WITH_TIMEOUT(win.Main()->Notice() != 0, 20000);
        QTest::qWait(300);
        QVERIFY(!error->isVisible()); // the lesson goes on undisturbed
        QVERIFY(win.Side()->isVisible());
        root.Course().Leave();
        QVERIFY(OnTop(&win, error));
        QCOMPARE(error->Message(), message);
        QTest::qWait(500);
        QVERIFY(OnTop(&win, error));               // nothing takes it away again
        QVERIFY(!win.Main()->Logo()->isVisible()); // the notice stands in its place
        QCOMPARE(win.Side()->isVisible(), message == "App UpNew.");
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A lesson chosen before the course picture has come plays on its surface, built when
    // the course opened; the picture that comes afterwards does not cover it.
    void lessonBeforeThePicture() {
        server_->Script(
            QJsonObject{{"queue", QJsonArray{QJsonObject{{"kind", "img"}, {"delay", 4}}}}});
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QVERIFY(OpenLesson(root));
        WMain* main = win.Main();
        QVERIFY(main->Surface());
        QTRY_VERIFY_WITH_TIMEOUT(main->Surface()->Frame() != nullptr, 30000);
        QVERIFY(OnTop(&win, main->Surface()->Widget()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Rig::Folder() + "/data/cover.png"), 20000);
        QTest::qWait(500); // the picture's own answer has run
        QVERIFY(OnTop(&win, main->Surface()->Widget()));
        QVERIFY(root.Session().Playing());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the notices at start, and a
    // lesson chosen before the course picture came, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        config_->ltr = language == QLatin1String("English");
        for (const QString& reply : {QStringLiteral("30-34"), QStringLiteral("34-35")}) {
            Serve(reply, true);
            Root root;
            Win& win = root.Window();
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            QTRY_VERIFY_WITH_TIMEOUT(OnTop(&win, win.Main()->Error()), 20000);
            QTest::qWait(300);
            QVERIFY(win.grab().save(shot.Path("notice-" + reply)));
            root.Course().Stop(PlaySession::Why::Close);
        }
        Serve("30-33", true);
        server_->Script(
            QJsonObject{{"queue", QJsonArray{QJsonObject{{"kind", "img"}, {"delay", 3}}}}});
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QVERIFY(OpenLesson(root));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Rig::Folder() + "/data/cover.png"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 4, 30000);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("lesson-before-picture"))));
        root.Course().Stop(PlaySession::Why::Close);
        // An opening the server refused, with its Retry.
        server_->Script(QJsonObject{{"always", QJsonObject{{"kind", "refresh"}, {"status", 404}}}});
        Root refused;
        Win& again = refused.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        refused.Course().Open(kLid, kCid);
        QTRY_VERIFY_WITH_TIMEOUT(OnTop(&again, again.Main()->Error()), 20000);
        QTest::qWait(300);
        QVERIFY(again.grab().save(shot.Path(QStringLiteral("opening-refused"))));
        refused.Course().Stop(PlaySession::Why::Close);
        config_->ltr = true;
    }

    // A newer course from the server is what opens, with its picture fetched into the
    // image folder and shown; the stored copy is replaced.
    void refreshOpensTheNewerCourse() {
        Serve("30-33", true, true);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().Open(kLid, kCid);
        QTRY_VERIFY_WITH_TIMEOUT((root.Course().state() != OpenCourse::State::Idle) &&
                                     win.Side()->Course()->isVisible() && win.Side()->isEnabled(),
                                 30000);
        QCOMPARE(win.Side()->Course()->Title()->text(), QStringLiteral("Served course"));
        CourseLibrary::Row row;
        QSqlError error;
        QVERIFY(CourseLibrary::Read(kLid, kCid, &row, &error));
        QCOMPARE(row.sync, qint64(7));
        QVERIFY(row.info.contains(QStringLiteral("Served course")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_ + "/data/cover.png"), 20000);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A refreshed course's captions come with it into the data folder, and the course
    // search finds their words; a caption name that leads out of the folder is refused,
    // nothing asked and nothing written.
    void refreshBringsCaptions() {
        QFile served(served_ + "/lesson.en.vtt");
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write("WEBVTT\n\n00:04.000 --> 00:06.000\nthe lighthouse keeper\n");
        served.close();
        QFile bait(served_ + "/evil.vtt");
        QVERIFY(bait.open(QIODevice::WriteOnly));
        bait.write("WEBVTT\n\n00:01.000 --> 00:02.000\nlighthouse bait\n");
        bait.close();
        QJsonObject entry{
            {"_id", "1e000000000000000000000a"},
            {"type", "vid"},
            {"name", "Served lesson"},
            {"stat", 1},
            {"time", 30000},
            {"size", QJsonArray{1000, 0}},
            {"cdn", QJsonArray{1, 0}},
            {"caps", QJsonArray{QJsonObject{{"lang", "en"}, {"name", "lesson.en.vtt"}},
                                QJsonObject{{"lang", "fa"}, {"name", "../evil.vtt"}}}}};
        QJsonObject courses;
        courses.insert(
            Hex(kLid) + Hex(kCid),
            QJsonObject{{"info", Info("Served course")}, {"data", QJsonArray{entry}}, {"sync", 8}});
        server_->State(QJsonObject{{"courses", courses}, {"version", "30-33"}});

        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QSignalSpy ready(&root.Course(), &OpenCourse::CaptionReady);
        root.Course().Open(kLid, kCid);
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() == 1, 30000);
        QCOMPARE(ready.at(0).at(0).toInt(), 0);
        QCOMPARE(ready.at(0).at(1).toString(), QStringLiteral("en"));
        QCOMPARE(root.Course().CaptionPath(0, "en"), folder_ + "/data/lesson.en.vtt");
        QCOMPARE(root.Course().CaptionPath(0, "fa"), QString());
        QVERIFY(!QFile::exists(folder_ + "/evil.vtt"));
        QStringList asked;
        for (const auto& request : server_->Requests())
            if (request.kind == QLatin1String("img")) asked << request.path;
        QCOMPARE(asked, QStringList{"/img/lesson.en.vtt"});

        SCourse* screen = win.Side()->Course();
        QTest::mouseClick(screen->SearchButton(), Qt::LeftButton);
        QTest::keyClicks(screen->SearchField(), QStringLiteral("lighthouse"));
        WContent* row = screen->Rows().value(0);
        QTRY_VERIFY_WITH_TIMEOUT(row && row->CueHits() && row->CueHits()->Lines().size() == 1,
                                 30000);
        QCOMPARE(row->CueHits()->Lines().at(0)->Start(), qint64(4000));
        QCOMPARE(row->CueHits()->Lines().at(0)->TextLabel()->toolTip(),
                 QStringLiteral("the lighthouse keeper"));
        QVERIFY(!row->CueHits()->MoreLabel()); // the bait outside the folder is not read
        QCOMPARE(ready.count(), 1);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Without the server, or with the server's own passing trouble (a 5xx, 429), the stored
    // course opens and nothing is said; a 404 ends the opening with the catalogue's
    // unknown-error message and a Retry, which opens the course once the server answers.
    void refreshFailures_data() {
        QTest::addColumn<int>("status"); // 0: no server at all
        QTest::addColumn<bool>("opens");
        QTest::newRow("no server: the stored course") << 0 << true;
        QTest::newRow("500: the stored course") << 500 << true;
        QTest::newRow("503: the stored course") << 503 << true;
        QTest::newRow("429: the stored course") << 429 << true;
        QTest::newRow("404: the opening ends, Retry") << 404 << false;
    }
    void refreshFailures() {
        QFETCH(int, status);
        QFETCH(bool, opens);
        if (status == 0)
            server_->Stop();
        else
            server_->Script(
                QJsonObject{{"always", QJsonObject{{"kind", "refresh"}, {"status", status}}}});
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().Open(kLid, kCid);
        MError* error = win.Main()->Error();
        const auto opened = [&] {
            return root.Course().state() == OpenCourse::State::Open &&
                   win.Side()->Course()->isVisible() && win.Side()->isEnabled();
        };
        if (opens) {
            QTRY_VERIFY_WITH_TIMEOUT(opened() || error->isVisible(), 60000);
            QVERIFY2(!error->isVisible(), qPrintable(error->Message()));
            QVERIFY(opened());
            QCOMPARE(win.Side()->Course()->Title()->text(), QStringLiteral("Stored course"));
            if (status != 0) QVERIFY(Asked(QStringLiteral("refresh")));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(OnTop(&win, error), 30000);
            // The right-to-left interface keeps the numbers in order with direction marks,
            // which show nothing.
            QCOMPARE(error->Message().remove(QChar(0x200E)),
                     QStringLiteral("Unknown Error 404-0."));
            QVERIFY(root.Course().state() == OpenCourse::State::Idle);
            QVERIFY(win.Side()->isEnabled());
            // Retry is the one way on, and the learner's click on it opens the course.
            QPushButton* retry = error->Button(MError::kRetryCourse);
            QVERIFY(retry && retry->isVisible());
            for (QPushButton* other : error->findChildren<QPushButton*>())
                QVERIFY(other == retry || !other->isVisible());
            server_->Script({});
            QTest::mouseClick(retry, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(opened(), 30000);
            QCOMPARE(win.Side()->Course()->Title()->text(), QStringLiteral("Stored course"));
            QVERIFY(!error->isVisible());
        }
        root.Course().Stop(PlaySession::Why::Close);
        if (!server_->Running()) QVERIFY(server_->Start());
    }

    // A report left from the last run reaches the server at start and leaves the queue.
    void leftReportsGoAtStart() {
        const QByteArray body = QByteArray(1, char(110)) + QByteArray(1, char(1)) + kLid + kCid +
                                QByteArray(12, '\x44') + QByteArray::fromHex("00010003");
        QSqlQuery queue;
        queue.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
        queue.addBindValue(body);
        QVERIFY(queue.exec());
        Root root;
        QTRY_VERIFY_WITH_TIMEOUT(!server_->Reports().isEmpty(), 30000);
        QCOMPARE(server_->Reports().first().body.toHex(), body.toHex());
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QSqlQuery left(QStringLiteral("SELECT COUNT(*) FROM uploads"));
                return left.next() && left.value(0).toInt() == 0;
            }(),
            30000);
        root.Course().Stop(PlaySession::Why::Close);
    }

private:
    static QJsonObject LessonInfo() {
        return QJsonObject{{"_id", Hex(kLessonCid)}, {"name", "Lessons"}, {"img", "cover.png"}};
    }
    QJsonArray LessonData() const {
        return {QJsonObject{{"_id", Hex(lesson_.id)},
                            {"type", "vid"},
                            {"name", "Lesson"},
                            {"stat", 1},
                            {"time", 30000},
                            {"size", QJsonArray{double(lesson_.size[0]), 0}},
                            {"cdn", QJsonArray{1, 0}}}};
    }
    // Opens the lesson course and chooses its lesson at once.
    bool OpenLesson(Root& root) {
        root.Course().Open(kLid, kLessonCid);
        if (!QTest::qWaitFor([&] { return root.Course().state() == OpenCourse::State::Open; },
                             30000))
            return false;
        root.Course().Select(0);
        return root.Course().Current() == 0;
    }

    // The server's state: the version reply, and whether it holds a newer course.
    void Serve(const QString& version, bool keep, bool newer = false) {
        if (!keep) return;
        QJsonObject courses;
        courses.insert(Hex(kLid) + Hex(kLessonCid),
                       QJsonObject{{"info", LessonInfo()}, {"data", LessonData()}, {"sync", 1}});
        if (newer)
            courses.insert(Hex(kLid) + Hex(kCid),
                           QJsonObject{{"info", Info("Served course", "cover.png")},
                                       {"data", Data("Served segment")},
                                       {"sync", 7}});
        else
            courses.insert(Hex(kLid) + Hex(kCid), QJsonObject{{"info", Info("Stored course")},
                                                              {"data", Data("Stored segment")},
                                                              {"sync", 1}});
        server_->State(QJsonObject{{"courses", courses}, {"version", version}});
    }

    bool Asked(const QString& kind) const {
        for (const auto& request : server_->Requests())
            if (request.kind == kind) return true;
        return false;
    }

    QString served_;
    QString folder_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<CourseServerProcess> server_;
    MediaItem lesson_;
};

QTEST_MAIN(WinServerTest)
#include "tst_win_server.moc"
