// The course server client against the reference course server, under the API host's real
// name with TLS checked against the test CA, over the real database.
#include "BuildProfile.h"
#include "CourseServerProcess.h"
#include "app/Database.h"
#include "course/CourseJson.h"
#include "course/Outline.h"
#include "library/CourseLibrary.h"
#include "session/CourseServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
const QByteArray lid = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
const QByteArray cid = QByteArray::fromHex("c1c2c3c4c5c6c7c8c9cacbcc");
const int wait = 90000; // generous: a request ends within the 60 s transfer time-out

// JSON written with ' for " keeps the tables readable.
QJsonObject Json(QString text) {
    // The text comes by value because replace changes it in place. Every ' becomes ", so a value
    // cannot itself contain an apostrophe; text that does not parse gives an empty object.
    return QJsonDocument::fromJson(text.replace('\'', '"').toUtf8()).object();
}
QJsonArray Array(QString text) {
    return QJsonDocument::fromJson(text.replace('\'', '"').toUtf8()).array();
}

int Count(const QString& sql) {
    QSqlQuery q(sql);
    // A query that fails gives -1, which cannot be mistaken for an empty table.
    return q.next() ? q.value(0).toInt() : -1;
}

QByteArray Be16(int v) {
    QByteArray b(2, 0);
    // Writes the high byte first, whatever the machine's own order: Be16(20) gives the bytes 00
    // 14.
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

// Every file under folder, relative to it.
QStringList Files(const QString& folder) {
    QStringList out;
    // Hidden and system files are listed too, so a leftover temporary file shows up in the
    // comparisons.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The order of a directory walk is not fixed; sorting lets callers compare the list with a
    // literal one.
    out.sort();
    return out;
}
} // namespace

// One server process serves all tests, while the network manager, the course folder, the upload
// queue, the fault script and the logs start afresh for each. The server's state file is not reset
// between tests, so a test that depends on courses, version or waits sets it first. Each test then
// drives a CourseServer and checks three sides: what the callback got, what is on disk or in the
// database, and what the server logged.
class TestCourseServer : public QObject {
    Q_OBJECT
    QString tmp;
    QString served; // the server's pictures
    QString course; // the course folder
    QString images; // its image folder
    std::unique_ptr<CourseServerProcess> server;
    std::unique_ptr<QNetworkAccessManager> net;
    const QJsonObject storedInfo = Json("{'name':'Stored course','img':'cover.png'}");
    const QJsonArray storedData = Array("[{'type':'seg','items':[]}]");

    // Reads the log again at each call and keeps its order, so call it only after the reply in
    // question has arrived.
    QList<CourseServerProcess::Request> Of(const QString& kind) const {
        QList<CourseServerProcess::Request> out;
        for (const auto& r : server->Requests())
            if (r.kind == kind) out << r;
        return out;
    }
    void StoreCourse(qint64 sync) {
        CourseLibrary::Row row;
        row.lid = lid;
        row.cid = cid;
        row.path = course;
        row.info = QString::fromUtf8(QJsonDocument(storedInfo).toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(storedData).toJson(QJsonDocument::Compact));
        row.sync = sync;
        // The exam ending in a1 is stored as the user's own; refreshUserAndDigest relies on it. A
        // failing check here leaves only this helper, and the calling test runs on.
        QVERIFY(CourseLibrary::Store(row, Json("{'exams':['0000000000000000000000a1']}")));
    }
    // Turns the callback into a return value by running the event loop until it fires. The client
    // and the captured locals live in this frame, so the call must be over before it returns.
    CourseServer::Refreshed Refresh(qint64 sync) {
        CourseServer cs(net.get());
        CourseServer::Refreshed got;
        int calls = 0;
        cs.Refresh(lid, cid, sync, storedInfo, storedData, [&](const CourseServer::Refreshed& r) {
            got = r;
            ++calls;
        });
        // On failure the QtTest macros execute a bare return, which does not compile in a function
        // that returns a value. The lambda takes that return, so got is handed back even after a
        // failed check.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(calls > 0, wait); }();
        // Leaves time for a wrong second callback, which the count below would show.
        QTest::qWait(50);
        [&] { QCOMPARE(calls, 1); }();
        return got;
    }
    void ExpectStoredCourse(qint64 sync) {
        CourseLibrary::Row row;
        QSqlError error;
        QVERIFY(CourseLibrary::Read(lid, cid, &row, &error));
        // Compares parsed JSON, so the spacing or key order of the stored text does not matter.
        QCOMPARE(CourseJson::Info(row.info), storedInfo);
        QCOMPARE(CourseJson::Data(row.data), storedData);
        QCOMPARE(row.sync, sync);
    }
    // Waits until every reply of net has finished and been handled.
    void Settle(QSignalSpy& finished, int n) {
        // n is a lower bound; a test that allows no further request must compare the count itself
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= n, wait);
        QTest::qWait(50);
    }

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        // Without this folder Start would pass no certificate to the server, and the TLS checks
        // would have nothing to stand on.
        QVERIFY(!qEnvironmentVariable("ORV_NET_DIR").isEmpty());
        tmp = qEnvironmentVariable("ORV_TEST_TMP");
        served = tmp + "/served";
        course = tmp + "/course";
        images = course + "/data";
        QVERIFY(QDir().mkpath(served));
        QVERIFY(Database::Open());
        // QSignalSpy records the arguments of finished, for which the reply pointer has to be a
        // known meta type.
        qRegisterMetaType<QNetworkReply*>();
        server = std::make_unique<CourseServerProcess>(served);
        QVERIFY(server->Start());
    }
    void init() {
        net = std::make_unique<QNetworkAccessManager>();
        net->setTransferTimeout(60000);
        // refreshFails leaves the server stopped in some rows; this brings it back with the
        // regular certificate.
        if (!server->Running()) QVERIFY(server->Start());
        server->Script({});
        // Of and Reports read whole files, so the tests' exact counts hold only if earlier entries
        // are gone.
        server->ClearLogs();
        QSqlQuery().exec("DELETE FROM uploads");
        // Pictures left by an earlier test would count as present and not be asked for again.
        QDir(course).removeRecursively();
        QVERIFY(QDir().mkpath(images));
    }
    void cleanup() { net.reset(); }

    // A scripted answer: status (0: the server's own) and a body in place of its own.
    void refresh_data() {
        QTest::addColumn<qint64>("serverSync");
        QTest::addColumn<int>("faultStatus");
        QTest::addColumn<QString>("faultBody");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");
        // The stored course has stamp 5. A server stamp of 9 is newer and replaces it; an equal 5,
        // in the next row, does not.
        QTest::newRow("newer course") << qint64(9) << 0 << "" << 200 << true;
        QTest::newRow("no newer course") << qint64(5) << 0 << "" << 200 << false;
        // In this and the next three rows the status is a good 200, so only the check of the body
        // can keep the stored course from being overwritten.
        QTest::newRow("crs info not an object")
            << qint64(9) << 200 << "{'crs':{'info':[],'data':[]},'sync':9}" << 200 << false;
        QTest::newRow("crs data not an array")
            << qint64(9) << 200 << "{'crs':{'info':{},'data':{}},'sync':9}" << 200 << false;
        QTest::newRow("crs without stamp")
            << qint64(9) << 200 << "{'crs':{'info':{},'data':[]}}" << 200 << false;
        QTest::newRow("not json") << qint64(9) << 200 << "<html>" << 200 << false;
        QTest::newRow("404") << qint64(9) << 404 << "" << 404 << false;
        // Here the body is a complete, newer course, so only the status can be the reason to
        // refuse it.
        QTest::newRow("503 with a course")
            << qint64(9) << 503 << "{'crs':{'info':{},'data':[]},'sync':9}" << 503 << false;
        QTest::newRow("302 with a course")
            << qint64(9) << 302 << "{'crs':{'info':{},'data':[]},'sync':9}" << 302 << false;
    }
    void refresh() {
        QFETCH(qint64, serverSync);
        QFETCH(int, faultStatus);
        QFETCH(QString, faultBody);
        QFETCH(int, status);
        QFETCH(bool, stored);
        // With faultStatus 0 the script stays empty, as init left it, and the server answers from
        // the state set below.
        if (faultStatus != 0)
            server->Script({{"always", QJsonObject{{"status", faultStatus},
                                                   {"body", faultBody.replace('\'', '"')}}}});
        StoreCourse(5);
        const QJsonObject newInfo = Json("{'name':'New course','img':'n.png'}");
        const QJsonArray newData = Array("[{'type':'seg','items':[{'img':'x.png'}]}]");
        QJsonObject entry{{"info", newInfo}, {"data", newData}, {"sync", serverSync}};
        // The state names a course by the hex of both ids joined, 24 + 24 = 48 characters.
        server->State({{"courses", QJsonObject{{QString((lid + cid).toHex()), entry}}}});

        const CourseServer::Refreshed got = Refresh(5);
        QCOMPARE(got.status, status);
        QCOMPARE(got.stored, stored);
        // When nothing new is stored, the caller gets back the very course it passed in, so it has
        // one to open either way.
        QCOMPARE(got.info, stored ? newInfo : storedInfo);
        QCOMPARE(got.data, stored ? newData : storedData);
        if (stored) {
            CourseLibrary::Row row;
            QSqlError error;
            QVERIFY(CourseLibrary::Read(lid, cid, &row, &error));
            QCOMPARE(CourseJson::Info(row.info), newInfo);
            QCOMPARE(CourseJson::Data(row.data), newData);
            QCOMPARE(row.sync, serverSync);
        } else {
            // The database row is checked as well as the answer, including its stamp, which must
            // still be 5.
            ExpectStoredCourse(5);
        }
        // What the server received: one POST of the refresh layout to the API address.
        const auto sent = Of("refresh");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        QCOMPARE(sent[0].path, QStringLiteral("/"));
        QCOMPARE(sent[0].query, QStringLiteral("p=1&v=33&u=") + Profile::PublisherId);
        QCOMPARE(sent[0].hostname, QString::fromLatin1(Profile::ApiHost));
        QCOMPARE(sent[0].type, QStringLiteral("application/octet-stream"));
        // The body is two leading bytes, the two 12-byte ids and the caller's stamp as eight
        // bytes, high byte first: 2 + 12 + 12 + 8 = 34 bytes.
        QCOMPARE(sent[0].body.toHex(),
                 QByteArray("0b01" + lid.toHex() + cid.toHex() + "0000000000000005"));
    }

    // Which refresh statuses end the opening: the server's verdict on the course does; its
    // own passing trouble does not.
    void refused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("refused");
        QTest::newRow("0, failed on the way") << 0 << false;
        QTest::newRow("200") << 200 << false;
        QTest::newRow("302") << 302 << true;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("428") << 428 << true;
        QTest::newRow("429, too many requests") << 429 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
        // This row and the next hold the upper edge: 599 still counts as passing trouble, 600 no
        // longer does.
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600, past HTTP") << 600 << true;
    }
    void refused() {
        QFETCH(int, status);
        QFETCH(bool, refused);
        QCOMPARE(CourseServer::Refused(status), refused);
    }

    // The server's stamp equals the stored one, so the course is not replaced, yet the user and
    // the digest in the same answer must still be taken. The exam lists are merged: a1 from the
    // database and b2 from the server give both.
    void refreshUserAndDigest() {
        StoreCourse(5);
        // The server knows one exam; the one passed here (still queued) must survive.
        QJsonObject entry{{"info", storedInfo},
                          {"data", storedData},
                          {"sync", 5},
                          {"user", Json("{'name':'L','exams':['0000000000000000000000b2']}")},
                          {"digest", "00112233445566778899aabbccddeeff"}};
        server->State({{"courses", QJsonObject{{QString((lid + cid).toHex()), entry}}}});
        const CourseServer::Refreshed got = Refresh(5);
        QCOMPARE(got.status, 200);
        QVERIFY(!got.stored);
        QCOMPARE(got.digest.toHex(), QByteArray("00112233445566778899aabbccddeeff"));
        const QJsonObject user = CourseLibrary::User(lid);
        QCOMPARE(user.value("name").toString(), QStringLiteral("L"));
        QStringList exams;
        for (const QJsonValue& e : user.value("exams").toArray())
            exams << e.toString();
        // The order of the merged list is not part of what is tested.
        exams.sort();
        QCOMPARE(exams, QStringList({"0000000000000000000000a1", "0000000000000000000000b2"}));
    }

    // Failures on the way open the stored course: nothing stored, status 0.
    void refreshFails_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("no server listening") << "down";
        QTest::newRow("certificate not from the CA") << "badcert";
        QTest::newRow("reset in the body") << "reset";
        QTest::newRow("truncated body") << "truncate";
    }
    void refreshFails() {
        QFETCH(QString, how);
        StoreCourse(5);
        // The server holds a newer course, stamp 9 against 5, so a failure wrongly treated as an
        // answer would change the stored one.
        QJsonObject entry{{"info", Json("{'name':'New'}")}, {"data", QJsonArray()}, {"sync", 9}};
        server->State({{"courses", QJsonObject{{QString((lid + cid).toHex()), entry}}}});
        if (how == "down") server->Stop();
        // Start stops the running server itself and keeps the state file, so the newer course is
        // still on offer behind the bad certificate.
        if (how == "badcert") QVERIFY(server->Start(true));
        if (how == "reset") server->Script(Json("{'always':{'reset_after':10}}"));
        if (how == "truncate") server->Script(Json("{'always':{'truncate':10}}"));
        const CourseServer::Refreshed got = Refresh(5);
        // A reply that breaks off in its body also counts as 0, the same as no connection at all.
        QCOMPARE(got.status, 0);
        QVERIFY(!got.stored);
        QCOMPARE(got.info, storedInfo);
        QCOMPARE(got.data, storedData);
        ExpectStoredCourse(5);
        if (how == "badcert") {
            QVERIFY(Of("refresh").isEmpty()); // the request never got past the handshake
            // init starts a server only when none is running. Left up, this one would keep its bad
            // certificate and the following tests would fail at the handshake.
            server->Stop();
        }
    }

    // The reply reads oldest-newest and is held against the v=33 the client sends. With 30-34, 33
    // is allowed but not the latest: 1. With 34-35 it is below the oldest: 550. With 30-33 it is
    // current: 0.
    void version_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("type");
        QTest::newRow("30-34 newer") << "30-34" << 200 << 1;
        QTest::newRow("34-35 unsupported") << "34-35" << 200 << 550;
        QTest::newRow("30-33 current") << "30-33" << 200 << 0;
        QTest::newRow("lone 34") << "34" << 200 << 0;
        QTest::newRow("three parts") << "30-34-35" << 200 << 0;
        // An oldest part that is no number does not lock the client out, but the newer 34 is still
        // announced.
        QTest::newRow("oldest not a number") << "x-34" << 200 << 1;
        QTest::newRow("34-35 in a 302") << "34-35" << 302 << 0;
        QTest::newRow("34-35 in a 500") << "34-35" << 500 << 0;
    }
    void version() {
        QFETCH(QString, reply);
        QFETCH(int, status);
        QFETCH(int, type);
        // The state can set only the version text; a status other than 200 has to be forced
        // through the script.
        if (status == 200)
            server->State({{"version", reply}});
        else
            server->Script({{"always", QJsonObject{{"status", status}, {"body", reply}}}});
        CourseServer cs(net.get());
        // -1 marks that no answer has come; the expected results are 0, 1 and 550, so it cannot be
        // confused with one.
        int got = -1;
        cs.CheckVersion([&](int t) { got = t; });
        QTRY_VERIFY_WITH_TIMEOUT(got != -1, wait);
        QCOMPARE(got, type);
        const auto sent = Of("version");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("GET"));
        QCOMPARE(sent[0].query, QStringLiteral("p=1&v=33&u=") + Profile::PublisherId);
    }

    void pictures() {
        for (const char* name : {"a.png", "b.png", "c d.png", "e.png", "kept.png"}) {
            QFile f(served + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each picture contains its own name, so one saved under another's name would be
            // noticed.
            f.write(QByteArray("picture ") + name);
        }
        {
            QFile f(images + "/kept.png");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Differs from the served kept.png, so a download over the local file would show in
            // its content.
            f.write("already here");
        }
        // The names sit on the segment itself and on its items, in img as well as in the imgs
        // list. Of the six mentions, a.png is a repeat and kept.png is already there, which leaves
        // four to fetch.
        const QJsonArray data = Array("[ {'type':'seg','img':'e.png','items':[ "
                                      "{'img':'a.png','imgs':['b.png','c "
                                      "d.png','a.png']}, {'img':'kept.png'}]}]");
        CourseServer cs(net.get());
        QSignalSpy finished(net.get(), &QNetworkAccessManager::finished);
        cs.Images(images, data);
        Settle(finished, 4);
        for (const char* name : {"a.png", "b.png", "c d.png", "e.png"}) {
            QFile f(images + "/" + name);
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            QCOMPARE(f.readAll(), QByteArray("picture ") + name);
        }
        QFile kept(images + "/kept.png");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("already here"));
        QStringList paths;
        for (const auto& r : Of("img"))
            paths << r.path;
        paths.sort();
        // Each missing picture asked for once (a.png is named twice), the present one never;
        // the name goes percent-encoded into the address.
        QCOMPARE(paths, QStringList({"/img/a.png", "/img/b.png", "/img/c%20d.png", "/img/e.png"}));
        // Settle waited for at least four replies; this rules out a fifth.
        QCOMPARE(finished.count(), 4);
        // Four fetched and one kept make five, so no temporary file is left behind.
        QCOMPARE(Files(images).size(), 5);
    }

    // Caption files named by the outline's media items come the pictures' way: hostile
    // names are refused unasked, present files are kept, each arrival is told once.
    void captions() {
        // x.vtt really is on the server, so a bad name that was cut down to it and asked for would
        // bring a file.
        for (const char* name : {"a.en.vtt", "a.fa.vtt", "b.en.vtt", "x.vtt"}) {
            QFile f(served + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n") + name + "\n");
        }
        {
            QFile f(images + "/a.fa.vtt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("already here");
        }
        const QString outside = tmp + "/x.vtt";
        const Outline outline = Outline::Build(
            Array("[{'_id':'01','type':'vid','stat':1,'cdn':[1],'size':[9],'caps':["
                  "{'lang':'en','name':'a.en.vtt'},{'lang':'fa','name':'a.fa.vtt'}]},"
                  "{'_id':'02','type':'seg','stat':1},"
                  "{'_id':'03','type':'aud','stat':1,'cdn':[1],'size':[9],'caps':["
                  "{'lang':'en','name':'b.en.vtt'},{'lang':'de','name':'gone.vtt'},"
                  "{'lang':'ku','name':'../x.vtt'},{'lang':'ar','name':'" +
                  outside + "'}]}]"),
            {});
        // The segment is not a media item and takes no number: the video is item 0 and the audio
        // item 1, the numbers the callback reports below.
        QCOMPARE(outline.items.size(), 2);
        CourseServer cs(net.get());
        QSignalSpy finished(net.get(), &QNetworkAccessManager::finished);
        QStringList ready;
        cs.Captions(images, outline, [&](int item, const QString& lang) {
            ready << QStringLiteral("%1 %2").arg(item).arg(lang);
        });
        // Seven names lead to three requests or fewer only if a.fa.vtt, which is present, and the
        // two names with a path are skipped.
        Settle(finished, 3);
        ready.sort();
        // Only arrivals are told: neither the kept a.fa.vtt nor gone.vtt, which the server does
        // not have, leads to a call.
        QCOMPARE(ready, QStringList({"0 en", "1 en"}));
        QStringList paths;
        for (const auto& r : Of("img"))
            paths << r.path;
        paths.sort();
        QCOMPARE(paths, QStringList({"/img/a.en.vtt", "/img/b.en.vtt", "/img/gone.vtt"}));
        QCOMPARE(Files(images), QStringList({"a.en.vtt", "a.fa.vtt", "b.en.vtt"}));
        QFile got(images + "/b.en.vtt");
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nb.en.vtt\n"));
        QFile kept(images + "/a.fa.vtt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("already here"));
        QVERIFY(!QFile::exists(outside));
        // This is where ../x.vtt would land when resolved from the image folder.
        QVERIFY(!QFile::exists(course + "/x.vtt"));
    }

    void maliciousName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x";
        QTest::newRow("absolute") << "@TMP@/x";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dots") << "..";
        QTest::newRow("drive") << "c:x";
        QTest::newRow("control character") << "x\ny";
    }
    void maliciousName() {
        QFETCH(QString, name);
        // Puts the real temporary folder into the row's name, which makes it a true absolute path.
        name.replace("@TMP@", tmp);
        QFile bait(served + "/x");
        QVERIFY(bait.open(QIODevice::WriteOnly));
        bait.write("bait");
        bait.close();
        // Taken after the bait is written, so the bait itself does not count as a change.
        const QStringList before = Files(tmp);
        CourseServer cs(net.get());
        bool done = false;
        cs.Image(images, name, [&] { done = true; });
        // The callback comes for a refused name too, so a caller waiting for it does not hang.
        QTRY_VERIFY_WITH_TIMEOUT(done, wait);
        // Gives a request sent in spite of the refusal time to reach the server's log.
        QTest::qWait(200);
        QVERIFY(Of("img").isEmpty());
        QVERIFY(!QFile::exists(tmp + "/x"));
        QStringList after = Files(tmp);
        // The log is dropped from both lists. Its name has the number 1 because this program's one
        // server is the first instance made.
        after.removeAll(QStringLiteral("crslog1.jsonl")); // the server's own log may grow
        QStringList was = before;
        was.removeAll(QStringLiteral("crslog1.jsonl"));
        QCOMPARE(after, was);
    }

    // A picture that did not arrive whole is not there afterwards, so it is asked again.
    void pictureCut_data() {
        QTest::addColumn<QString>("fault");
        // The served picture has 100000 bytes, so a cut at 3000 falls well inside it.
        QTest::newRow("reset mid-body") << "{'always':{'reset_after':3000}}";
        QTest::newRow("truncated body") << "{'always':{'truncate':3000}}";
        QTest::newRow("302 with a page") << "{'always':{'status':302,'body':'moved'}}";
        QTest::newRow("404") << "{'always':{'status':404,'body':'none'}}";
    }
    void pictureCut() {
        QFETCH(QString, fault);
        QFile f(served + "/big.png");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'p'));
        f.close();
        server->Script(Json(fault));
        CourseServer cs(net.get());
        bool done = false;
        cs.Image(images, "big.png", [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, wait);
        // A failed picture is not tried again by itself; the second request below comes from the
        // second call.
        QCOMPARE(Of("img").size(), 1);
        QCOMPARE(Files(images), QStringList()); // no picture, no temporary file left
        // With the fault gone the next ask fetches it whole.
        server->Script({});
        // The same client is asked again, so it must not remember the failed name as already
        // fetched.
        done = false;
        cs.Image(images, "big.png", [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, wait);
        QCOMPARE(QFileInfo(images + "/big.png").size(), qint64(100000));
    }

    void examWait_data() {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("seconds");
        // The state set in the test holds a wait for this exam only; the exam of the next row is
        // not in it and gives 0 seconds without an error.
        QTest::newRow("x-wait 120") << "e1e2e3e4e5e6e7e8e9eaebec"
                                    << "{}" << false << 120;
        QTest::newRow("no header") << "000000000000000000000001"
                                   << "{}" << false << 0;
        // This exam has a wait of 120 in the state, but a failed request must report 0 seconds
        // with its error.
        QTest::newRow("500") << "e1e2e3e4e5e6e7e8e9eaebec"
                             << "{'always':{'status':500}}" << true << 0;
    }
    void examWait() {
        QFETCH(QString, exam);
        QFETCH(QString, script);
        QFETCH(bool, error);
        QFETCH(int, seconds);
        server->State({{"waits", QJsonObject{{"e1e2e3e4e5e6e7e8e9eaebec", 120}}}});
        server->Script(Json(script));
        CourseServer cs(net.get());
        int gotError = -1, gotSeconds = -1;
        cs.ExamWait(lid, QByteArray::fromHex(exam.toLatin1()), [&](int e, int s) {
            gotError = e;
            gotSeconds = s;
        });
        QTRY_VERIFY_WITH_TIMEOUT(gotError != -1, wait);
        // Only zero or not zero is fixed for the error; its exact value is left open.
        QCOMPARE(gotError != 0, error);
        QCOMPARE(gotSeconds, seconds);
        const auto sent = Of("wait");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, QStringLiteral("application/octet-stream"));
        // Two leading bytes and the two 12-byte ids, 26 bytes in all.
        QCOMPARE(sent[0].body.toHex(), "3201" + lid.toHex() + exam.toLatin1());
    }

    void reportBody() {
        // Watched from 0 s to 42 s and from 30 s to 100 s of one item.
        const QByteArray item = QByteArray::fromHex("1112131415161718191a1b1c");
        // Times are counted in steps of 5 s and cut down: 30 / 5 = 6, 100 / 5 = 20, and 42 / 5 =
        // 8.4 becomes 8. Each watched span is a pair of start and end after the item's id.
        const QByteArray payload = item + Be16(0) + Be16(8) + Be16(6) + Be16(20);
        CourseServer cs(net.get());
        // The third argument decides the two leading bytes: -1 gives 6e01 here, -2 gives 6f01 in
        // reportKept. The last one, when true, stores the report without sending it.
        cs.Report(lid, cid, -1, payload, false);
        // No event loop runs between the two lines, so no reply can have removed the row yet;
        // Report must have written it before returning.
        QCOMPARE(Count("SELECT count(*) FROM uploads"), 1); // stored before it is sent
        QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT count(*) FROM uploads"), 0, wait);
        const auto reports = server->Reports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].body.toHex(), "6e01" + lid.toHex() + cid.toHex() + item.toHex() +
                                              "0000"
                                              "0008"
                                              "0006"
                                              "0014");
        const auto sent = Of("report");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, QStringLiteral("application/octet-stream"));
        QCOMPARE(sent[0].path, QStringLiteral("/"));
    }

    // Only a 2xx answer takes a report off the queue.
    void reportKept_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("taken"); // the server took it, but its answer was lost
        QTest::newRow("500") << "{'always':{'status':500}}" << false;
        QTest::newRow("302") << "{'always':{'status':302,'location':'https://elsewhere/'}}"
                             << false;
        // The report reaches the server but its answer does not reach the client, which cannot
        // tell this from a report that was never taken.
        QTest::newRow("answer reset") << "{'always':{'reset_after':0}}" << true;
    }
    void reportKept() {
        QFETCH(QString, script);
        QFETCH(bool, taken);
        server->Script(Json(script));
        // Each row its own attempt, so the server's repeat count is this row's alone.
        const QByteArray payload =
            QByteArray::fromHex("e1e2e3e4e5e6e7e8e9eaebec01") + QByteArray(QTest::currentDataTag());
        CourseServer cs(net.get());
        QSignalSpy finished(net.get(), &QNetworkAccessManager::finished);
        cs.Report(lid, cid, -2, payload, false);
        Settle(finished, 1);
        QCOMPARE(Count("SELECT count(*) FROM uploads"), 1);
        QSqlQuery q("SELECT body FROM uploads");
        QVERIFY(q.next());
        // The queue holds the complete request body, leading bytes and ids included, so a later
        // run can send it without knowing the course.
        QCOMPARE(q.value(0).toByteArray().toHex(),
                 "6f01" + lid.toHex() + cid.toHex() + payload.toHex());
        // The same run does not send it again; the next run does, and then it goes.
        cs.SendReports();
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
        server->Script({});
        // A new client stands for the next run: which reports were already tried is remembered per
        // object, not in the database.
        CourseServer next(net.get());
        next.SendReports();
        QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT count(*) FROM uploads"), 0, wait);
        // A report the server took before its answer was lost arrives twice: a repeat.
        const auto reports = server->Reports();
        // With the lost answer, both the first attempt and the resend are in the server's list,
        // and the second copy has count 2. In the other rows only the resend was taken.
        QCOMPARE(reports.size(), taken ? 2 : 1);
        QCOMPARE(reports.last().count, taken ? 2 : 1);
    }

    void sendReports() {
        CourseServer closing(net.get());
        QSignalSpy finished(net.get(), &QNetworkAccessManager::finished);
        // Closing the window: stored only. Two of them happen to be byte for byte the same.
        closing.Report(lid, cid, -1, QByteArray(12, 'a') + Be16(1) + Be16(2), true);
        closing.Report(lid, cid, -1, QByteArray(12, 'b') + Be16(3) + Be16(4), true);
        closing.Report(lid, cid, -1, QByteArray(12, 'b') + Be16(3) + Be16(4), true);
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        // The two equal reports keep a row each; the queue does not merge them.
        QCOMPARE(Count("SELECT count(*) FROM uploads"), 3);

        CourseServer start(net.get());
        start.SendReports();
        start.SendReports(); // a second call in the same run sends nothing more
        QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT count(*) FROM uploads"), 0, wait);
        Settle(finished, 3);
        // Three replies for three rows: neither the second SendReports call nor the equal bytes
        // change the number sent.
        QCOMPARE(finished.count(), 3);
        const auto reports = server->Reports();
        QCOMPARE(reports.size(), 3);
        QList<int> counts;
        for (const auto& r : reports)
            counts << r.count;
        // The order of arrival is not tested, so the counts are sorted: 1 for the a report, 1 and
        // 2 for the equal b reports.
        std::sort(counts.begin(), counts.end());
        QCOMPARE(counts, QList<int>({1, 1, 2})); // the server counts the repeat
    }
};

// The tests need an event loop for the network but no window system, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestCourseServer)
#include "tst_course_server.moc"
