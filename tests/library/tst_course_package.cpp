// Course packages over the real database and real cache files (ffmpeg, then velq pack):
// a good package and its second import, bad packages that change nothing, and the
// publisher's velq course build followed by velq course import, run as commands; caption
// files among them.
#include "app/Database.h"
#include "course/CaptionFile.h"
#include "library/CourseLibrary.h"
#include "library/CoursePackage.h"
#include "media/CacheName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

namespace {
// Ids are 24 hex digits, which is 12 bytes, and the digest is 32 digits, which is 16 bytes.
// course.json carries them as text, while CoursePackage and CourseLibrary hand them over as bytes,
// so comparisons go through Bytes().
const QString kLid = QStringLiteral("e1000000000000000000000e");
const QString kCid = QStringLiteral("c1000000000000000000000c");
const QString kDigest = QStringLiteral("d1000000000000000000000000000d1d");
const QString kVideo = QStringLiteral("f1000000000000000000000a"); // media ids
const QString kAudio = QStringLiteral("f1000000000000000000000b");
// velq pack writes header variant 3, whose block is 184 bytes.
constexpr int kHeader = 184;

// Changes a copy of the good package: its course.json as an object, and its folder.
using Edit = std::function<void(QJsonObject&, const QString&)>;

// QByteArray::fromHex skips characters that are not hex digits instead of failing, so this is only
// for well-formed ids. The malformed ones in the tests below stay strings inside course.json.
QByteArray Bytes(const QString& hex) {
    return QByteArray::fromHex(hex.toLatin1());
}

// The code stays -1 when a program did not start, crashed or ran out of time. That differs from
// both values the tests expect, 0 for success and 1 for a refusal, so a crash cannot pass as a
// refusal.
struct Result {
    int code = -1;
    QString out, err;
};

Result Run(const QString& program, const QStringList& args) {
    QProcess p;
    // The arguments go to the program as a list without a shell between, so paths with spaces need
    // no quoting.
    p.start(program, args);
    Result r;
    // A program that cannot be started also makes waitForFinished return false. The limit is 120
    // seconds, after which p's destructor kills the process. The output is read only after a
    // normal end, when it is complete.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool Ffmpeg(const QStringList& args) {
    // With -nostdin and -y ffmpeg can neither wait for a key nor ask before replacing a file;
    // either would hold the test until the time limit in Run.
    QStringList all{"-nostdin", "-y", "-v", "error"};
    return Run("ffmpeg", all + args).code == 0;
}

// A file that is missing or does not parse gives an empty object, not an error. Callers see the
// failure when the fields they look for are absent.
QJsonObject ReadJson(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Opening for writing truncates what was there, so a test may call this again on the same
    // path. Comparing the count with the full size turns a short write into a failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool WriteJson(const QString& path, const QJsonObject& object) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(object).toJson()) > 0;
}

// Copies depth first and stops at the first failure. QFile::copy refuses to replace an existing
// file, so the target must be new or emptied beforehand, as Variant does.
bool CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + e.fileName();
        if (e.isDir() ? !CopyTree(e.filePath(), target) : !QFile::copy(e.filePath(), target))
            return false;
    }
    return true;
}

// Every file under folder with a digest of its bytes: what "unchanged" means on disk.
QStringList Files(const QString& folder) {
    QStringList out;
    // Folders and hidden entries are listed too, so an empty folder or a hidden temporary file
    // left behind by a refused import shows up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QString line = QDir(folder).relativeFilePath(path);
        // A folder cannot be opened as a file, so its line holds the relative path alone; a file's
        // line is its path, a space and the digest.
        if (f.open(QIODevice::ReadOnly))
            line += " " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
        out << line;
    }
    // QDirIterator promises no order, and two lists are only comparable once sorted.
    out.sort();
    return out;
}

// Every row of the course tables and their companions, as text.
QStringList Rows() {
    QStringList out;
    for (const char* sql :
         {"SELECT * FROM courses", "SELECT * FROM course_access", "SELECT * FROM enrolments"}) {
        QSqlQuery q(sql);
        while (q.next()) {
            QStringList values;
            // Hex keeps binary ids readable in a failure report, and no value can contain the
            // comma that separates the columns. A sync of 12 becomes the text "12" and then
            // "3132".
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toByteArray().toHex();
            // The statement in front of each row keeps equal-looking rows of different tables
            // apart after the sort, and tells which table changed when a comparison fails.
            out << QString::fromLatin1(sql) + ": " + values.join(',');
        }
    }
    out.sort();
    return out;
}
} // namespace
// Lets QTest::addColumn<Edit> and QFETCH carry the function in a QVariant. The macro has to stand
// outside every namespace and before the first use of the type.
Q_DECLARE_METATYPE(Edit)

class TestCoursePackage : public QObject {
    Q_OBJECT
    QString work; // media and packages made here
    // Made once in initTestCase and shared by the tests, which edit copies from Variant. A test
    // that wrote into this folder would change the starting point of those after it.
    QString good; // the good package
    // Sizes of the packed files without their header block, which is what the first number of an
    // entry's "size" holds in the outline.
    qint64 videoSize = 0, audioSize = 0;

    void Close() {
        // The temporary handle is gone at the end of this statement, before removeDatabase runs.
        // Holding it in a variable would leave the connection in use, and Qt warns about removing
        // such a connection.
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }

    // A copy of the good package, changed by edit.
    QString Variant(const QString& name, const Edit& edit) {
        const QString dir = work + "/" + name;
        // The data rows of one test reuse the name "bad". Without this, CopyTree would meet the
        // previous row's files and fail.
        QDir(dir).removeRecursively();
        if (!CopyTree(good, dir)) return QString();
        QJsonObject course = ReadJson(dir + "/course.json");
        // The edit gets both the parsed object and the folder, so it can change the outline, the
        // files beside it, or both. The object is written back only afterwards.
        edit(course, dir);
        // An edit that leaves the object empty has written course.json by itself, and that file
        // must not be overwritten; the "not JSON" row depends on this. An empty return value means
        // the copy or the write failed.
        if (!course.isEmpty() && !WriteJson(dir + "/course.json", course)) return QString();
        return dir;
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        // init() deletes Database::Folder() and everything in it before each test. When its path
        // does not begin with the value of XDG_DATA_HOME this check fails, and Qt Test then runs
        // none of the test functions.
        QVERIFY(Database::Folder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        work = qEnvironmentVariable("ORV_TEST_TMP") + "/work";
        QVERIFY(QDir().mkpath(work + "/media"));
        // Two seconds of video with sound, and three of sound alone.
        QVERIFY(Ffmpeg({"-f",        "lavfi",
                        "-i",        "testsrc2=size=160x90:rate=25",
                        "-f",        "lavfi",
                        "-i",        "sine=frequency=440:sample_rate=44100",
                        "-t",        "2",
                        "-c:v",      "libx264",
                        "-preset",   "veryfast",
                        "-bf",       "0",
                        "-pix_fmt",  "yuv420p",
                        "-c:a",      "aac",
                        "-shortest", work + "/media/clip.mp4"}));
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100", "-t", "3",
                        "-c:a", "aac", work + "/media/talk.m4a"}));
        // QImage works without a GUI application, which matters because this test runs with a
        // plain QCoreApplication. The cover is named by the course's info and the slide by an item
        // of the outline.
        QImage picture(16, 9, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(work + "/media/cover.png"));
        QVERIFY(picture.save(work + "/media/slide.png"));

        // The good package, made by hand as a publisher's tool would.
        good = work + "/good";
        QVERIFY(QDir().mkpath(good + "/data"));
        // The cache file's name is computed from the media id, so the file must be packed under
        // the same id that the outline gives as "_id". The false asks for the first of the two
        // variants of a media file.
        const QString videoFile = good + "/" + CacheName::File(Bytes(kVideo), false);
        const QString audioFile = good + "/" + CacheName::File(Bytes(kAudio), false);
        QCOMPARE(Run(VELQ_TOOL, {"pack", work + "/media/clip.mp4", videoFile}).code, 0);
        QCOMPARE(Run(VELQ_TOOL, {"pack", work + "/media/talk.m4a", audioFile}).code, 0);
        // Taken from the real files because the encoder's output size is not known beforehand. A
        // packed file of 10184 bytes, for example, gives 10184 - 184 = 10000.
        videoSize = QFileInfo(videoFile).size() - kHeader;
        audioSize = QFileInfo(audioFile).size() - kHeader;
        QVERIFY(QFile::copy(work + "/media/cover.png", good + "/data/cover.png"));
        QVERIFY(QFile::copy(work + "/media/slide.png", good + "/data/slide.png"));
        QVERIFY(WriteFile(good + "/data/clip.en.vtt",
                          "WEBVTT\n\n00:00.500 --> 00:01.500\nIn the clip\n"));
        // The positions matter: badPackageChangesNothing_data edits entry 1 as the video and entry
        // 2 as the sound. The 0 at the end of each "size" says there is no second variant, so no
        // file is needed for it.
        const QJsonArray data{
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "One"}},
            QJsonObject{{"_id", kVideo},
                        {"type", "vid"},
                        {"stat", 1},
                        {"name", "Clip"},
                        {"time", 2000},
                        {"size", QJsonArray{videoSize, 0}},
                        {"cdn", QJsonArray{1, 0}},
                        {"caps", QJsonArray{QJsonObject{{"lang", "en"}, {"name", "clip.en.vtt"}}}}},
            QJsonObject{{"_id", kAudio},
                        {"type", "aud"},
                        {"stat", 1},
                        {"name", "Talk"},
                        {"time", 3000},
                        {"img", "slide.png"},
                        {"size", QJsonArray{audioSize, 0}},
                        {"cdn", QJsonArray{1, 0}}}};
        QVERIFY(WriteJson(
            good + "/course.json",
            QJsonObject{
                {"lid", kLid},
                {"cid", kCid},
                {"digest", kDigest},
                {"sync", 12},
                {"user", QJsonObject{{"exams", QJsonArray()}}},
                {"info", QJsonObject{{"_id", kCid}, {"name", "Packaged"}, {"img", "cover.png"}}},
                {"data", data}}));
    }
    void init() {
        // Each test, and each data row, starts with an empty library. The first import in a test
        // therefore always adds the course and never updates one left from before.
        QDir(Database::Folder()).removeRecursively();
        QVERIFY(Database::Open());
    }
    void cleanup() {
        // Also runs when init() failed before a connection was made, and then there is nothing to
        // close.
        if (QSqlDatabase::contains()) Close();
    }

    void goodPackageThenUpdateInPlace() {
        QString error;
        QByteArray lid, cid;
        // Starts as true so that the check for false below proves that Import wrote the variable.
        bool updated = true;
        QVERIFY2(CoursePackage::Import(good, QString(), &error, &lid, &cid, &updated),
                 qPrintable(error));
        QVERIFY(error.isEmpty());
        QVERIFY(!updated);
        QCOMPARE(lid, Bytes(kLid));
        QCOMPARE(cid, Bytes(kCid));

        CourseLibrary::Row row;
        QSqlError sqlError;
        QVERIFY(CourseLibrary::Read(lid, cid, &row, &sqlError));
        // An empty storage argument to Import stands for this default folder, which is derived
        // from the course id alone.
        const QString storage = CourseLibrary::DefaultStorage(cid);
        QCOMPARE(row.path, storage);
        QCOMPARE(row.digest, Bytes(kDigest));
        QCOMPARE(row.sync, qint64(12));
        QCOMPARE(row.last, qint64(0));
        const QJsonObject course = ReadJson(good + "/course.json");
        // Both sides are compared as parsed JSON, so the spacing of the stored text does not
        // matter.
        QCOMPARE(QJsonDocument::fromJson(row.info.toUtf8()).object(), course["info"].toObject());
        QCOMPARE(QJsonDocument::fromJson(row.data.toUtf8()).array(), course["data"].toArray());
        QCOMPARE(CourseLibrary::User(lid), course["user"].toObject());
        QStringList expected = Files(good);
        // Files() gives "course.json" with a digest behind it, so filter finds that whole line and
        // removeAll takes it out. The outline goes into the database and is not expected in the
        // storage folder.
        expected.removeAll(expected.filter("course.json").value(0));
        QCOMPARE(Files(storage), expected); // the cache files and pictures, byte for byte

        // The learner opens it and passes an exam; the publisher then ships a new version.
        QVERIFY(CourseLibrary::SetLast(lid, cid, 1234));
        const QJsonObject passed{{"exams", QJsonArray{"e0000000000000000000000e"}}};
        QVERIFY(CourseLibrary::SetUser(lid, passed));
        // The ids stay the same, so this import has to find the existing course. The package still
        // carries an empty exams list, which would wipe out the passed exam if the import stored
        // it over the learner's record.
        const QString next = Variant("next", [](QJsonObject& c, const QString&) {
            // toObject returns a copy, so the changed object has to be put back under its key.
            QJsonObject info = c["info"].toObject();
            info["name"] = "Packaged, second edition";
            c["info"] = info;
            c["sync"] = 13;
        });
        QVERIFY(CoursePackage::Import(next, QString(), &error, &lid, &cid, &updated));
        QVERIFY(updated);
        QVERIFY(CourseLibrary::Read(lid, cid, &row, &sqlError));
        // Counts the rows directly: an update that added a second row could still satisfy the Read
        // above.
        QSqlQuery count("SELECT count(*) FROM courses");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        QVERIFY(row.info.contains("second edition"));
        QCOMPARE(row.sync, qint64(13));
        QCOMPARE(row.last, qint64(1234));           // still where the list had it
        QCOMPARE(CourseLibrary::User(lid), passed); // passed exams are kept
        QCOMPARE(row.path, storage);
        QCOMPARE(Files(storage), expected);

        // Into a folder the learner names: the course moves there.
        const QString chosen = work + "/chosen";
        // The same edition again, without the optional results, so the named folder is the only
        // thing that differs from the import before.
        QVERIFY(CoursePackage::Import(next, chosen, &error));
        QVERIFY(CourseLibrary::Read(lid, cid, &row, &sqlError));
        QCOMPARE(row.path, chosen);
        QCOMPARE(Files(chosen), expected);
    }

    void badPackageChangesNothing_data() {
        // Each row holds the edit that spoils the package, whether it poses as a new course, and a
        // piece of the error text that must come back. The text ties the refusal to the intended
        // cause and not to some other one.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("newCourse"); // a course not yet in the library
        QTest::addColumn<QString>("message");
        const QString video = CacheName::File(Bytes(kVideo), false);
        const QString audio = CacheName::File(Bytes(kAudio), false);
        // QJsonArray and QJsonObject are values, so the entry is copied out, changed and put back
        // level by level; leaving out either assignment would lose the edit.
        auto setData = [](QJsonObject& c, int entry, const char* key, const QJsonValue& value) {
            QJsonArray data = c["data"].toArray();
            QJsonObject e = data[entry].toObject();
            e[key] = value;
            data[entry] = e;
            c["data"] = data;
        };
        // The edits run after this function has returned, so they copy setData and the file names
        // instead of referring to locals. One byte more than the packed size is enough to be
        // refused.
        QTest::newRow("wrong size") << Edit([=](QJsonObject& c, const QString&) {
            setData(c, 1, "size", QJsonArray{videoSize + 1, 0});
        }) << false << "the outline's size is";
        // The file of the first variant is present and right. The 500 announces a second variant
        // that was never packed.
        QTest::newRow("a variant named but missing") << Edit([=](QJsonObject& c, const QString&) {
            setData(c, 2, "size", QJsonArray{audioSize, 500});
        }) << false << "is missing";
        // ReadWrite keeps the contents, where WriteOnly would empty the file. One byte is replaced
        // at offset 184 + 2 = 186, so the size still matches the outline and only a look at the
        // contents can find the damage.
        QTest::newRow("corrupt cache file") << Edit([=](QJsonObject&, const QString& dir) {
            QFile f(dir + "/" + audio);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(kHeader + 2));
            f.write("X"); // inside the magic "mp4s"
        }) << false << "not a valid velq container";
        QTest::newRow("cache file missing")
            << Edit([=](QJsonObject&, const QString& dir) { QFile::remove(dir + "/" + video); })
            << true << "is missing";
        // 23 digits, one short of a 12-byte id.
        QTest::newRow("bad enrolment id")
            << Edit([](QJsonObject& c, const QString&) { c["lid"] = "e1000000000000000000000"; })
            << true << "\"lid\"";
        QTest::newRow("course id not hex")
            << Edit([](QJsonObject& c, const QString&) { c["cid"] = "c10000000000000000000zzz"; })
            << false << "\"cid\"";
        // 30 digits make 15 bytes, one fewer than a digest has.
        QTest::newRow("bad digest")
            << Edit([](QJsonObject& c, const QString&) { c["digest"] = kDigest.left(30); }) << false
            << "\"digest\"";
        QTest::newRow("data not an array")
            << Edit([](QJsonObject& c, const QString&) { c["data"] = QJsonObject(); }) << false
            << "\"data\"";
        QTest::newRow("picture missing") << Edit([](QJsonObject&, const QString& dir) {
            QFile::remove(dir + "/data/slide.png");
        }) << true << "data/slide.png";
        // Seen from the data folder this path leads to the package's own course.json, which
        // exists. A check for existence alone would accept it, so the name itself must be refused.
        QTest::newRow("picture name leaves the folder")
            << Edit([=](QJsonObject& c, const QString&) { setData(c, 2, "img", "../course.json"); })
            << false << "not a plain file name";
        QTest::newRow("caption file missing") << Edit([](QJsonObject&, const QString& dir) {
            QFile::remove(dir + "/data/clip.en.vtt");
        }) << true << "data/clip.en.vtt (en) are missing";
        QTest::newRow("caption file not captions") << Edit([](QJsonObject&, const QString& dir) {
            QVERIFY(WriteFile(dir + "/data/clip.en.vtt", "<html>hello</html>"));
        }) << false << "do not read as WebVTT or SubRip";
        QTest::newRow("caption name leaves the folder")
            << Edit([=](QJsonObject& c, const QString&) {
                   setData(c, 1, "caps",
                           QJsonArray{QJsonObject{{"lang", "en"}, {"name", "../course.json"}}});
               })
            << false << "not a plain file name";
        // Emptying the object tells Variant to leave the file alone, so the cut-off text written
        // here is what Import reads.
        QTest::newRow("not JSON") << Edit([](QJsonObject& c, const QString& dir) {
            c = QJsonObject();
            QFile f(dir + "/course.json");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"lid\": ");
        }) << false << "not valid JSON";
    }
    void badPackageChangesNothing() {
        QFETCH(Edit, edit);
        QFETCH(bool, newCourse);
        QFETCH(QString, message);
        QString error;
        // The course is in the library before the bad package arrives, so there is a row and a
        // folder of files that a half-done import could damage.
        QVERIFY2(CoursePackage::Import(good, QString(), &error), qPrintable(error));
        QVERIFY(CourseLibrary::SetLast(Bytes(kLid), Bytes(kCid), 77));
        const QString otherCid = "c2000000000000000000000c";
        const QString bad = Variant("bad", [&](QJsonObject& c, const QString& dir) {
            // The changed name makes a partial write visible in Rows(). The row's own edit comes
            // last, so that a spoiled "cid" is not overwritten by otherCid.
            QJsonObject info = c["info"].toObject();
            info["name"] = "Changed";
            if (newCourse) {
                c["cid"] = otherCid;
                info["_id"] = otherCid;
            }
            c["info"] = info;
            edit(c, dir);
        });
        QVERIFY(!bad.isEmpty());
        // Taken after the good import and SetLast and just before the refused one, so each
        // difference found later comes from the refused import.
        const QStringList rows = Rows();
        const QStringList files = Files(Database::Folder() + "/courses");

        QVERIFY(!CoursePackage::Import(bad, QString(), &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(Rows(), rows);
        QCOMPARE(Files(Database::Folder() + "/courses"), files);
        // For rows that pose as a new course this is the default folder of that course; a refusal
        // must not leave even an empty one behind.
        QVERIFY(!QFileInfo::exists(CourseLibrary::DefaultStorage(Bytes(otherCid))));
    }

    void buildThenImportThroughTheCommands() {
        // A publisher's description: media by file, no ids, no sizes, no durations.
        const QString source = work + "/source";
        QVERIFY(QDir().mkpath(source + "/pictures"));
        QVERIFY(QFile::copy(work + "/media/clip.mp4", source + "/clip.mp4"));
        QVERIFY(QFile::copy(work + "/media/talk.m4a", source + "/talk.m4a"));
        QVERIFY(QFile::copy(work + "/media/cover.png", source + "/pictures/cover.png"));
        QVERIFY(QFile::copy(work + "/media/slide.png", source + "/pictures/slide.png"));
        QVERIFY(WriteFile(source + "/clip.en.vtt", "WEBVTT\n\n00:00.500 --> 00:01.500\nHello\n"));
        // The escapes are the UTF-8 bytes of a four-letter Persian word, so the test does not
        // depend on how the compiler reads this source file. The cue starts at one second, read
        // back as 1000 below.
        QVERIFY(WriteFile(source + "/clip.fa.srt",
                          "1\n00:00:01,000 --> 00:00:02,000\n\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\n"));
        // Neither the exam nor its question has an "_id"; the build has to supply both.
        const QJsonArray questions{QJsonObject{{"desc", "Which?"}, {"opts", QJsonArray{"a", "b"}}}};
        // The clip gives no "cdn" and the talk gives its own, so the checks below can tell the
        // build's default from a value it must keep.
        QVERIFY(WriteJson(
            source + "/course.json",
            QJsonObject{
                {"lid", kLid},
                {"cid", "c3000000000000000000000c"},
                {"digest", kDigest},
                {"pictures", "pictures"},
                {"info", QJsonObject{{"name", "Built"}, {"img", "cover.png"}}},
                {"data", QJsonArray{QJsonObject{{"type", "vid"},
                                                {"stat", 1},
                                                {"name", "Clip"},
                                                {"file", "clip.mp4"},
                                                {"captions", QJsonObject{{"fa", "clip.fa.srt"},
                                                                         {"en", "clip.en.vtt"}}}},
                                    QJsonObject{{"type", "aud"},
                                                {"stat", 1},
                                                {"name", "Talk"},
                                                {"file", "talk.m4a"},
                                                {"cdn", QJsonArray{3, 0}}},
                                    QJsonObject{{"type", "txt"},
                                                {"stat", 1},
                                                {"name", "Read"},
                                                {"text", "<img src=\"/img/slide.png\">"},
                                                {"imgs", QJsonArray{"slide.png"}}},
                                    QJsonObject{{"type", "exm"},
                                                {"stat", 1},
                                                {"name", "Check"},
                                                {"exam", QJsonObject{{"preq", 1}}},
                                                {"items", questions}}}}}));
        const QString package = work + "/built";
        const Result built = Run(VELQ_TOOL, {"course", "build", source + "/course.json", package});
        QVERIFY2(built.code == 0, qPrintable(built.err));

        const QString storage = work + "/learner";
        // The command is a separate process that inherits this test's environment, XDG_DATA_HOME
        // included.
        const Result imported = Run(VELQ_TOOL, {"course", "import", package, "--storage", storage});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        QVERIFY2(imported.out.contains("\"Built\""), qPrintable(imported.out));

        // The command wrote to the same database this test has open.
        CourseLibrary::Row row;
        QSqlError sqlError;
        QVERIFY(
            CourseLibrary::Read(Bytes(kLid), Bytes("c3000000000000000000000c"), &row, &sqlError));
        QCOMPARE(row.path, storage);
        QCOMPARE(row.digest, Bytes(kDigest));
        const QJsonArray data = QJsonDocument::fromJson(row.data.toUtf8()).array();
        QCOMPARE(data.size(), 4);
        const QJsonObject vid = data[0].toObject(), aud = data[1].toObject();
        // The source gave no durations, so these milliseconds were measured by the build from two
        // and three seconds of media.
        QCOMPARE(vid["time"].toInt(), 2000);
        QCOMPARE(aud["time"].toInt(), 3000);
        QCOMPARE(vid["cdn"].toArray(), (QJsonArray{1, 0}));
        QCOMPARE(aud["cdn"].toArray(), (QJsonArray{3, 0})); // the publisher's own stays
        QVERIFY(!vid.contains("file"));
        for (const QJsonObject& media : {vid, aud}) {
            // The ids were made up by the build, so the file name is worked out from the id in the
            // stored outline. This ties together the id, the file in the learner's folder and the
            // announced size.
            const QString name = CacheName::File(Bytes(media["_id"].toString()), false);
            QCOMPARE(media["_id"].toString().size(), 24);
            QCOMPARE(QFileInfo(storage + "/" + name).size() - kHeader,
                     qint64(media["size"].toArray()[0].toDouble()));
            QCOMPARE(media["size"].toArray()[1].toInt(), 0);
        }
        QCOMPARE(vid["_id"].toString() == aud["_id"].toString(), false);
        const QJsonObject exam = data[3].toObject();
        QCOMPARE(exam["_id"].toString().size(), 24);
        QCOMPARE(exam["items"].toArray()[0].toObject()["_id"].toString().size(), 24);
        QVERIFY(QFileInfo(storage + "/data/cover.png").isFile());
        QVERIFY(QFileInfo(storage + "/data/slide.png").isFile());
        // The captions named by the item's id, read back from the learner's folder.
        const QString id = vid["_id"].toString();
        QVERIFY(!vid.contains("captions"));
        // The source lists "fa" first, but QJsonObject keeps its keys sorted, so "en" comes first
        // in the array.
        QCOMPARE(vid["caps"].toArray(),
                 (QJsonArray{QJsonObject{{"lang", "en"}, {"name", id + ".en.vtt"}},
                             QJsonObject{{"lang", "fa"}, {"name", id + ".fa.srt"}}}));
        const CaptionFile en = CaptionFile::Read(storage + "/data/" + id + ".en.vtt");
        QCOMPARE(en.Cues().size(), 1);
        QCOMPARE(en.Cues()[0].text, QStringLiteral("Hello"));
        const CaptionFile fa = CaptionFile::Read(storage + "/data/" + id + ".fa.srt");
        QCOMPARE(fa.Cues().size(), 1);
        QCOMPARE(fa.Cues()[0].start, qint64(1000));
        QCOMPARE(fa.Cues()[0].text, QString::fromUtf8("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"));

        // A caption file that is not captions stops the build, saying which.
        QVERIFY(WriteFile(source + "/clip.en.vtt", "Hello, no header"));
        const Result badBuild =
            Run(VELQ_TOOL, {"course", "build", source + "/course.json", work + "/built2"});
        QCOMPARE(badBuild.code, 1);
        QVERIFY2(badBuild.err.contains("clip.en.vtt (en) do not read as WebVTT"),
                 qPrintable(badBuild.err));

        // A broken package: a non-zero exit, the reason, and the library as it was.
        const QString broken = work + "/broken";
        // The package is copied so that only the picture is missing and the rest is known to
        // import.
        QVERIFY(CopyTree(package, broken));
        QFile::remove(broken + "/data/slide.png");
        // The library holds the course built above at this point, so the comparison covers a real
        // row and not an empty table.
        const QStringList rows = Rows();
        const Result refused = Run(VELQ_TOOL, {"course", "import", broken});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("data/slide.png is missing"), qPrintable(refused.err));
        QCOMPARE(Rows(), rows);
    }
};

// Creates a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestCoursePackage)
#include "tst_course_package.moc"
