// The error overlay's way on from a broken cache file, in the real window: "Redownload"
// deletes the item's files and plays it again from the reference download server, under
// the download hosts' real names; "Support" opens the open course's support page.
#include "BuildProfile.h"
#include "DlServer.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Downloader.h"
#include "overlays/MError.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/overlays/UrlCatcher.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {
// Each id is one byte value repeated, and the three fills differ, so an id used in the wrong place
// shows up in the addresses compared below. In hex, kLid is "61" twelve times over, 24 digits.
const QByteArray kLid(12, '\x61');
const QByteArray kCid(12, '\x62');
const QByteArray kDigest(16, '\x63');

// Gives an empty array when the file can't be opened. A poll that compares the result with known
// content therefore keeps waiting while the file is absent.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Both tests rely on the course row, the item and the server that initTestCase sets up once. Each
// builds its own Root on top of them, so window and session start anew.
class WinRedownloadTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<Config> config_;
    std::unique_ptr<DlServer> server_;
    MediaItem lesson_;
    QString store_;

    // Reports failure as a bool because QVERIFY can't be used here: it leaves the function with a
    // plain return. Callers must wrap the call in QVERIFY.
    bool Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().Open(kLid, kCid);
        return Rig::WaitFor(
            [&] {
                // One row is expected because the stored course holds a single entry. Waiting for
                // the enabled side panel as well keeps a test from selecting a row too early.
                return root.Course().state() == OpenCourse::State::Open &&
                       win.Side()->Course()->Rows().size() == 1 && win.Side()->isEnabled();
            },
            30000);
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        lesson_ = Rig::Make(81, Rig::Clip(10), false);
        QVERIFY(lesson_.size[0] > 0);
        server_ = std::make_unique<DlServer>(Rig::Folder());
        QVERIFY2(server_->Start(), "the download server did not start (run under --net)");
        // ORV_TEST_TMP has to be set by whoever runs the test; the media folder is made below it.
        store_ = qEnvironmentVariable("ORV_TEST_TMP") + "/store";
        QVERIFY(QDir().mkpath(store_));
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.digest = kDigest;
        row.path = store_;
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(kCid.toHex())},
                                                        {"name", "Fixes"}})
                                  .toJson(QJsonDocument::Compact));
        // The array has exactly one entry, the item that Select(0) picks later.
        row.data =
            QString::fromUtf8(QJsonDocument(QJsonArray{Rig::MediaEntry(lesson_, "Lesson", 10)})
                                  .toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    // A whole cache file whose media is garbage: the play fails at a stage, the overlay
    // offers Redownload, and that fetches the file afresh and plays it.
    void redownloadReplacesABrokenFile() {
        // The file has to sit in the folder given as the row's path, under the name CacheName
        // gives the item, to be taken for its cache file.
        const QString cache = store_ + "/" + CacheName::File(lesson_.id, false);
        const QByteArray good = Read(Rig::PathOf(lesson_));
        QVERIFY(good.size() > Rig::kHeader);
        QFile broken(cache);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The header stays and every byte after it becomes 0xFF, with the total length unchanged:
        // with a header of h bytes and a file of n, h + (n - h) = n. A shorter file would count as
        // unfinished and be fetched at once, without the overlay.
        broken.write(good.left(Rig::kHeader) + QByteArray(good.size() - Rig::kHeader, '\xff'));
        broken.close();
        // From here on the log holds only this test's requests, which the check for an empty log
        // needs.
        server_->ClearLog();

        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        MError* error = win.Main()->Error();
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 30000);
        // A play stage's code, "6xx-<result>".
        QVERIFY2(error->Message().contains(QRegularExpression(QStringLiteral("6\\d\\d-\\d"))),
                 qPrintable(error->Message()));
        QVERIFY(server_->Requests().isEmpty()); // the file was whole: nothing was asked for
        QPushButton* redownload = error->Button(MError::kRedownload);
        QVERIFY(redownload);
        QTRY_VERIFY(redownload->isVisible() && !redownload->rect().isEmpty()); // laid out

        QTest::mouseClick(redownload, Qt::LeftButton, {}, redownload->rect().center());
        // Reaching second 2 shows that playback moves on, not merely that it started. The result
        // is kept in a variable so that the overlay and the request log can be printed before
        // QVERIFY ends the test.
        const bool plays = Rig::WaitFor([&] { return root.Session().Second() >= 2; }, 60000);
        if (!plays) {
            qWarning() << "overlay" << error->isVisible() << error->Message();
            for (const DlServer::Request& r : server_->Requests())
                qWarning() << r.host << r.path << r.rawQuery << r.status << r.how;
        }
        QVERIFY(plays);
        QVERIFY(!error->isVisible());
        QCOMPARE(CurrentRow(root), win.Side()->Course()->Rows().value(0));
        // The play may get going before the last bytes are on disk, so the comparison with the
        // source file is repeated for up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(Read(cache) == good, 60000);
        const QList<DlServer::Request> requests = server_->Requests();
        QVERIFY(!requests.isEmpty());
        // The first request counts from byte 0, so nothing of the broken file was kept as a part
        // already fetched.
        QCOMPARE(requests[0].query.value("bytes").toString(), QStringLiteral("0"));
        QCOMPARE(requests[0].path, DlServer::PathOf(Downloader::Base(kLid, kDigest, kCid),
                                                    QString::fromLatin1(lesson_.id.toHex())));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Support leads to the open course's page on the web host.
    void supportOpensTheCoursePage() {
        UrlCatcher browser;
        QDesktopServices::setUrlHandler("https", &browser, "open");
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        MError* error = win.Main()->Error();
        // The message is put up directly, so no play has to fail to bring the Support button on.
        error->ShowMessage("Ask us.", MError::kSupport);
        QPushButton* support = error->Button(MError::kSupport);
        QTRY_VERIFY(support->isVisible() && !support->rect().isEmpty()); // laid out
        QTest::mouseClick(support, Qt::LeftButton, {}, support->rect().center());
        // The handler goes before the comparison: a failing QCOMPARE returns at once, and the
        // local browser object would be destroyed while still registered.
        QDesktopServices::unsetUrlHandler("https");
        // Comparing the whole list also demands that exactly one page was opened.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://" + QLatin1String(Profile::WebHost) +
                                                  "/" + QString::fromLatin1(kLid.toHex()) + "/" +
                                                  QString::fromLatin1(kCid.toHex()))});
        root.Course().Stop(PlaySession::Why::Close);
    }
};

QTEST_MAIN(WinRedownloadTest)
#include "tst_win_redownload.moc"
