// The main window against the reference course server under the API host's real name:
// what the learner sees of the refresh, the version check, the course picture and the
// reports left from the last run.
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/Win.h"
#include "tests/window/SessionRig.h"

#include "CourseServerProcess.h"
#include "app/Config.h"
#include "app/Database.h"
#include "course/SCourse.h"
#include "library/CourseLibrary.h"
#include "overlays/MError.h"
#include "player_ui/WMain.h"
#include "window/WSide.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kLid = QByteArray(12, '\x31');
const QByteArray kCid = QByteArray(12, '\x32');
QString Hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex());
}
QJsonObject Info(const QString& name, const QString& img = QString()) {
    QJsonObject info{{"_id", Hex(kCid)}, {"name", name}};
    if (!img.isEmpty()) info.insert("img", img);
    return info;
}
QJsonArray Data(const QString& segment) {
    return {QJsonObject{{"_id", "5e0000000000000000000009"}, {"type", "seg"}, {"stat", 1},
                        {"name", segment}},
            QJsonObject{{"_id", "1e0000000000000000000009"}, {"type", "txt"}, {"stat", 1},
                        {"name", "Read me"}, {"text", "<p>x</p>"}}};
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
        folder_ = tmp + "/course";
        QVERIFY(QDir().mkpath(served_));
        QImage cover(64, 48, QImage::Format_RGB32);
        cover.fill(QColor(200, 30, 30));
        QVERIFY(cover.save(served_ + "/cover.png"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        server_ = std::make_unique<CourseServerProcess>(served_);
        QVERIFY(server_->Start());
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
    }

    void version_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message"); // empty: no notice
        QTest::addColumn<bool>("sidebar");
        QTest::newRow("newer exists") << "30-34" << "App UpNew." << true;
        QTest::newRow("no longer supported") << "34-35" << "App UpReq." << false;
        QTest::newRow("current") << "30-33" << "" << true;
        QTest::newRow("one part") << "34" << "" << true;
    }
    void version() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(bool, sidebar);
        Serve(reply, true);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTRY_VERIFY_WITH_TIMEOUT(Asked(QStringLiteral("version")), 20000);
        MError* error = win.Main()->Error();
        if (message.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(!error->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 20000);
            QCOMPARE(error->Message(), message);
        }
        QCOMPARE(win.Side()->isVisible(), sidebar);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A newer course from the server is what opens, with its picture fetched into the
    // image folder and shown; the stored copy is replaced.
    void refreshOpensTheNewerCourse() {
        Serve("30-33", true, true);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Course(kLid, kCid, false);
        QTRY_VERIFY_WITH_TIMEOUT((root.Course().state() != OpenCourse::State::Idle) && win.Side()->Course()->isVisible() &&
                                     win.Side()->isEnabled(),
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

    // Without the server the stored course opens; a status of 404 ends the opening with the
    // catalogue's unknown-error message.
    void refreshFailures_data() {
        QTest::addColumn<int>("status"); // 0: no server at all
        QTest::addColumn<bool>("opens");
        QTest::newRow("no server: the stored course") << 0 << true;
        QTest::newRow("404: the opening ends") << 404 << false;
    }
    void refreshFailures() {
        QFETCH(int, status);
        QFETCH(bool, opens);
        if (status == 0)
            server_->Stop();
        else
            server_->Script(QJsonObject{{"always", QJsonObject{{"kind", "refresh"}, {"status", status}}}});
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Course(kLid, kCid, false);
        if (opens) {
            QTRY_VERIFY_WITH_TIMEOUT((root.Course().state() != OpenCourse::State::Idle) && win.Side()->Course()->isVisible(), 60000);
            QCOMPARE(win.Side()->Course()->Title()->text(), QStringLiteral("Stored course"));
        } else {
            MError* error = win.Main()->Error();
            QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 30000);
            QCOMPARE(error->Message(), QStringLiteral("Unknown Error 404-0."));
            QVERIFY(!(root.Course().state() != OpenCourse::State::Idle));
            QVERIFY(win.Side()->isEnabled());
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
        Win& win = root.Window();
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
    // The server's state: the version reply, and whether it holds a newer course.
    void Serve(const QString& version, bool keep, bool newer = false) {
        if (!keep) return;
        QJsonObject courses;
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
};

QTEST_MAIN(WinServerTest)
#include "tst_win_server.moc"
