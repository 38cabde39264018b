// The course library over the real database file: the list order, a course with its
// companion record, an older database gaining the companion tables, the deletions, and
// Delete Files keeping whatever is not the course's.
#include "app/Database.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// a0 00 .. 00 n: distinct for n below 256 and easy to read as hex.
QByteArray Id(int n, int bytes = 12) {
    QByteArray id(bytes, '\0');
    id[0] = char(0xA0);
    id[bytes - 1] = char(n);
    return id;
}

QString Hex(const QByteArray& id) {
    return QString::fromLatin1(id.toHex());
}

// Derives the other fields from the last byte of cid, which must therefore have at least 12 bytes.
// For Id(2) the digest is Id(2, 16), the name "Course 2" and sync 42, so a test can work out the
// expected values from the number alone.
CourseLibrary::Row MakeRow(const QByteArray& lid, const QByteArray& cid, qint64 last) {
    CourseLibrary::Row row;
    row.lid = lid;
    row.cid = cid;
    row.digest = Id(cid.at(11), 16);
    row.path = QStringLiteral("/courses/") + Hex(cid);
    row.info = QStringLiteral("{\"name\":\"Course %1\"}").arg(int(cid.at(11)));
    row.data = QStringLiteral("[{\"type\":\"seg\",\"name\":\"One\",\"stat\":1}]");
    row.sync = 40 + cid.at(11);
    row.last = last;
    return row;
}

// Gives the first column of the first row, or -1 when the statement fails or has no row, so that a
// broken query cannot pass for a count of 0. The values are bound in the order of the
// placeholders.
int Count(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Creates the missing parent folders and overwrites an existing file. The result is false when the
// file cannot be opened or takes fewer bytes than given.
bool Touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every path under folder, relative to it, sorted; links are listed, never followed.
QStringList Tree(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // Hidden entries must show up, or a left-over such as .keep would be missed; System also
    // brings in links whose target is gone. Sorting by name gives the callers a fixed order to
    // compare with.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        out << e.fileName();
        if (e.isDir() && !e.isSymLink())
            for (const QString& sub : Tree(e.filePath()))
                out << e.fileName() + "/" + sub;
    }
    return out;
}

// Builds a course outline as DeleteFiles takes it: one segment, then one video item for each media
// id, carrying the id as hex text.
QJsonArray Outline(const QList<QByteArray>& mediaIds) {
    QJsonArray data;
    data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part"}});
    for (const QByteArray& id : mediaIds)
        data.append(QJsonObject{{"_id", Hex(id)},
                                {"type", "vid"},
                                {"stat", 1},
                                {"size", QJsonArray{1, 1}},
                                {"cdn", QJsonArray{1, 1}}});
    return data;
}
} // namespace

// Each test function, and each row of a table, starts with an empty scratch folder and a newly
// created database: init() wipes both folders and opens the database, cleanup() closes it. The
// tests can therefore run alone or in any order, and may reuse the same small ids.
class TestCourseLibrary : public QObject {
    Q_OBJECT
    QString folder;
    // Parent of the course folders that the tests create on disk, apart from the database's
    // folder.
    QString scratch;

    // The temporary handle from database() is gone by the end of its statement. That matters
    // because removeDatabase() must not run while a handle to the connection is still alive.
    void Close() {
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }

private Q_SLOTS:
    // Needs XDG_DATA_HOME and ORV_TEST_TMP to point at throwaway places, since init() deletes the
    // folders derived from them with all their contents. When a check fails here, Qt Test runs
    // none of the test functions.
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        folder = Database::Folder();
        QVERIFY(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        scratch = qEnvironmentVariable("ORV_TEST_TMP") + "/scratch";
    }
    // The folders go before the database is opened, so Open() has to create its file and tables
    // from nothing each time.
    void init() {
        QDir(folder).removeRecursively();
        QDir(scratch).removeRecursively();
        QVERIFY(Database::Open());
    }
    void cleanup() {
        // Also runs after a failed test. olderDatabaseGainsCompanionTables closes the default
        // connection itself and may fail before opening it again, hence the check that there is
        // one.
        if (QSqlDatabase::contains()) Close();
    }

    void listIsMostRecentlyOpenedFirst() {
        QVERIFY(CourseLibrary::Store(MakeRow(Id(1), Id(1), 5), QJsonObject()));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(1), Id(2), 30), QJsonObject()));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(2), Id(3), 10), QJsonObject()));
        // Raises the first course from 5 to 50, which moves it from last place to first: the order
        // becomes 50, 30, 10. Without this the list would begin with Id(2).
        QVERIFY(CourseLibrary::SetLast(Id(1), Id(1), 50)); // opened just now

        QVector<CourseLibrary::Row> rows;
        QSqlError error;
        QVERIFY(CourseLibrary::List(&rows, &error));
        QCOMPARE(error.type(), QSqlError::NoError);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].cid, Id(1));
        QCOMPARE(rows[1].cid, Id(2));
        QCOMPARE(rows[2].cid, Id(3));
        // The list covers all enrolments, so each row must bring its own lid along.
        QCOMPARE(rows[2].lid, Id(2));
        QCOMPARE(rows[1].digest, Id(2, 16));
        QCOMPARE(rows[1].path, QStringLiteral("/courses/") + Hex(Id(2)));
        QCOMPARE(rows[1].info, MakeRow(Id(1), Id(2), 0).info);
        QVERIFY(rows[1].data.isEmpty()); // the list does not carry the outline
    }

    // Uses a different value in each field, so that swapped columns would be noticed, then checks
    // what a second Store and the single setters change.
    void storeAndReadRoundTrip() {
        const CourseLibrary::Row row = MakeRow(Id(1), Id(7), 99);
        const QJsonObject user{{"exams", QJsonArray{"a0000000000000000000000a"}}};
        QVERIFY(CourseLibrary::Store(row, user));

        CourseLibrary::Row read;
        QSqlError error;
        QVERIFY(CourseLibrary::Read(Id(1), Id(7), &read, &error));
        QCOMPARE(read.lid, row.lid);
        QCOMPARE(read.cid, row.cid);
        QCOMPARE(read.digest, row.digest);
        QCOMPARE(read.path, row.path);
        QCOMPARE(read.info, row.info);
        QCOMPARE(read.data, row.data);
        QCOMPARE(read.sync, row.sync);
        QCOMPARE(read.last, row.last);
        QCOMPARE(CourseLibrary::User(Id(1)), user);
        QCOMPARE(CourseLibrary::Digest(Id(1), Id(7)), row.digest);

        // Storing again replaces, and the user object is the enrolment's, for all its courses.
        CourseLibrary::Row second = MakeRow(Id(1), Id(8), 0);
        // A course may come without a digest; Digest() then answers with an empty array.
        second.digest.clear();
        QVERIFY(CourseLibrary::Store(second, QJsonObject{{"exams", QJsonArray()}}));
        QCOMPARE(CourseLibrary::User(Id(1)), (QJsonObject{{"exams", QJsonArray()}}));
        QVERIFY(CourseLibrary::Digest(Id(1), Id(8)).isEmpty());
        // Same lid and cid as the first row but another path and digest: Store must overwrite the
        // course instead of adding one.
        CourseLibrary::Row moved = row;
        moved.path = "/elsewhere";
        moved.digest = Id(9, 16);
        QVERIFY(CourseLibrary::Store(moved, user));
        // Three calls of Store used two different keys, hence two courses.
        QCOMPARE(Count("SELECT count(*) FROM courses"), 2);
        // Only course 7 has a digest, and only it has a row here; storing course 8 with an empty
        // digest left none.
        QCOMPARE(Count("SELECT count(*) FROM course_access"), 1);
        QVERIFY(CourseLibrary::Read(Id(1), Id(7), &read, &error));
        QCOMPARE(read.path, QStringLiteral("/elsewhere"));
        QCOMPARE(read.digest, Id(9, 16));

        // SetUser replaces the enrolment's object without a course being stored again.
        const QJsonObject passed{{"exams", QJsonArray{"a0000000000000000000000b"}}};
        QVERIFY(CourseLibrary::SetUser(Id(1), passed));
        QCOMPARE(CourseLibrary::User(Id(1)), passed);
        QVERIFY(CourseLibrary::SetPath(Id(1), Id(8), "/new"));
        QVERIFY(CourseLibrary::Read(Id(1), Id(8), &read, &error));
        QCOMPARE(read.path, QStringLiteral("/new"));

        // No such course: false with no error.
        QVERIFY(!CourseLibrary::Read(Id(3), Id(7), &read, &error));
        // The error is what tells a course that does not exist from a query that failed, as Read
        // returns false for the former too.
        QCOMPARE(error.type(), QSqlError::NoError);
        QVERIFY(CourseLibrary::User(Id(3)).isEmpty());
    }

    void olderDatabaseGainsCompanionTables() {
        // init() has already opened a current database; it must be closed and its files removed
        // before an older one can be built at the same path.
        Close();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        {
            // A connection with its own name, so that the default one stays free for
            // Database::Open(). The enclosing block destroys db and q before
            // removeDatabase("old"), which needs all handles to be gone.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
            db.setDatabaseName(Database::FilePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const char* sql :
                 {"CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, "
                  "sync INTEGER, star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
                  "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid "
                  "BLOB, mid BLOB, low INTEGER, size INTEGER, name TEXT)",
                  "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
                  "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
                  "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY "
                  "(id, key))",
                  "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
                  "INSERT INTO configs (key, val) VALUES ('ver', '1')"})
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            // Leaves data, sync and star NULL, so List() also has to cope with a row that was only
            // partly filled.
            q.prepare("REPLACE INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)");
            q.addBindValue(Id(1));
            q.addBindValue(Id(2));
            q.addBindValue("{\"name\":\"Old\"}");
            q.addBindValue("/old");
            q.addBindValue(3);
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase("old");

        // Opening must add the two companion tables to the existing file while the courses table
        // keeps its eight columns and its row.
        QVERIFY(Database::Open());
        QCOMPARE(Count("SELECT count(*) FROM sqlite_master WHERE name IN "
                       "('course_access', 'enrolments')"),
                 2);
        // The specified table is as it was.
        QCOMPARE(Count("SELECT count(*) FROM pragma_table_info('courses')"), 8);
        QVector<CourseLibrary::Row> rows;
        QSqlError error;
        QVERIFY(CourseLibrary::List(&rows, &error));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].digest.isEmpty()); // no digest stored yet
        // The old file held no enrolment for this lid, so SetUser has to work without an earlier
        // Store.
        QVERIFY(CourseLibrary::SetUser(Id(1), QJsonObject{{"exams", QJsonArray()}}));
    }

    // Deletes the two courses of one enrolment in turn: the user object must outlive the first
    // deletion and go with the second. The other enrolment is there to show that its rows are left
    // alone.
    void deleteCourseKeepsFilesAndOtherCourses() {
        const QString path = scratch + "/c1";
        QVERIFY(Touch(path + "/" + CacheName::File(Id(50), false)));
        CourseLibrary::Row one = MakeRow(Id(1), Id(1), 1);
        one.path = path;
        const QJsonObject user{{"exams", QJsonArray()}};
        QVERIFY(CourseLibrary::Store(one, user));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(1), Id(2), 2), user));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(2), Id(3), 3), user));

        CourseLibrary::DeleteCourse(Id(1), Id(1));
        CourseLibrary::Row read;
        QSqlError error;
        QVERIFY(!CourseLibrary::Read(Id(1), Id(1), &read, &error));
        QVERIFY(CourseLibrary::Digest(Id(1), Id(1)).isEmpty());
        QCOMPARE(CourseLibrary::User(Id(1)), user); // the enrolment still has a course
        // DeleteCourse works on the database only; removing files from disk is left to
        // DeleteFiles.
        QVERIFY(QFile::exists(path + "/" + CacheName::File(Id(50), false)));
        QCOMPARE(CourseLibrary::Digest(Id(1), Id(2)), Id(2, 16));

        CourseLibrary::DeleteCourse(Id(1), Id(2));
        QVERIFY(CourseLibrary::User(Id(1)).isEmpty()); // its last course went
        QCOMPARE(CourseLibrary::User(Id(2)), user);
        QCOMPARE(Count("SELECT count(*) FROM courses"), 1);
        // Of the three digests stored, only that of the other enrolment's course is left.
        QCOMPARE(Count("SELECT count(*) FROM course_access"), 1);
    }

    // Both enrolments hold course Id(1), so a deletion that went by cid instead of lid would take
    // rows of the second one and fail the counts below.
    void removeEnrolmentTakesOnlyItsRows() {
        const QJsonObject user{{"exams", QJsonArray()}};
        QVERIFY(CourseLibrary::Store(MakeRow(Id(1), Id(1), 1), user));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(1), Id(2), 2), user));
        QVERIFY(CourseLibrary::Store(MakeRow(Id(2), Id(1), 3), user)); // same course, other lid
        QSqlQuery q;
        q.prepare(
            "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)");
        // Two downloads for lid 1 and one for lid 2, all under the same cid. The statement is
        // prepared once; after each exec() the positional binding starts again at the first
        // placeholder.
        for (const auto& [lid, mid] : {std::pair{1, 60}, {1, 61}, {2, 62}}) {
            q.addBindValue(Id(lid));
            q.addBindValue(Id(1));
            q.addBindValue(Id(mid));
            q.addBindValue(0);
            q.addBindValue(100);
            q.addBindValue("item");
            QVERIFY(q.exec());
        }
        // This table has no lid column, so its rows cannot be assigned to an enrolment.
        QVERIFY(QSqlQuery().exec("REPLACE INTO metas (id, key, num) VALUES (x'01', 0, 42)"));

        CourseLibrary::RemoveEnrolment(Id(1));
        // The lid 1 counts must be exactly 0; a failed query would give -1 and not slip through.
        const QVariantList lid1{Id(1)}, lid2{Id(2)};
        QCOMPARE(Count("SELECT count(*) FROM courses WHERE lid = ?", lid1), 0);
        QCOMPARE(Count("SELECT count(*) FROM downloads WHERE lid = ?", lid1), 0);
        QCOMPARE(Count("SELECT count(*) FROM course_access WHERE lid = ?", lid1), 0);
        QCOMPARE(Count("SELECT count(*) FROM enrolments WHERE lid = ?", lid1), 0);
        QCOMPARE(Count("SELECT count(*) FROM courses WHERE lid = ?", lid2), 1);
        QCOMPARE(Count("SELECT count(*) FROM downloads WHERE lid = ?", lid2), 1);
        QCOMPARE(CourseLibrary::Digest(Id(2), Id(1)), Id(1, 16));
        QCOMPARE(CourseLibrary::User(Id(2)), user);
        QCOMPARE(Count("SELECT count(*) FROM metas"), 1); // progress stays
    }

    void deleteFiles_data() {
        QTest::addColumn<QStringList>("files");     // in the folder before
        QTest::addColumn<QStringList>("remaining"); // after; "-" when the folder is gone
        // The flag gives a second file name for the same media id, and both names belong to the
        // course.
        const QString a = CacheName::File(Id(70), false), aL = CacheName::File(Id(70), true);
        const QString b = CacheName::File(Id(71), false);
        const QString foreign = CacheName::File(Id(99), false);
        QTest::newRow("only the course's files: the folder goes")
            << QStringList{a, aL, b, "data/one.png", "data/sub/two.png"} << QStringList{"-"};
        // The foreign file is named like a media file, but Id(99) is not in the outline: ownership
        // goes by the outline's ids, not by the look of the name. The course's own files and its
        // data folder are still removed.
        QTest::newRow("a foreign file keeps the folder")
            << QStringList{a, b, "data/one.png", "notes.txt", foreign}
            << QStringList{foreign, "notes.txt"};
        QTest::newRow("a hidden file is foreign too")
            << QStringList{aL, ".keep"} << QStringList{".keep"};
        QTest::newRow("an empty folder goes") << QStringList{} << QStringList{"-"};
    }
    // The outline also names Id(72), for which no row creates a file, so an item that was never
    // downloaded must not count as a failure.
    void deleteFiles() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, remaining);
        const QString course = scratch + "/course";
        QVERIFY(QDir().mkpath(course));
        for (const QString& f : files)
            QVERIFY(Touch(course + "/" + f));
        const QStringList failed =
            CourseLibrary::DeleteFiles(course, Outline({Id(70), Id(71), Id(72)}));
        // Foreign files that are kept are not reported either; the list has to be empty for each
        // row.
        QCOMPARE(failed, QStringList());
        // The marker "-" stands for a removed folder, which an empty list could not tell from a
        // folder that is still there but empty.
        if (remaining == QStringList{"-"})
            QVERIFY(!QFileInfo::exists(course));
        else
            QCOMPARE(Tree(course), remaining);
    }

    void deleteFilesOnMissingFolderSaysNothing() {
        // With no folder there is nothing to delete: no failure is reported, and the folder is not
        // created by the call.
        QCOMPARE(CourseLibrary::DeleteFiles(scratch + "/nowhere", Outline({Id(70)})),
                 QStringList());
        QVERIFY(!QFileInfo::exists(scratch + "/nowhere"));
    }

    void deleteFilesNeverFollowsLinks() {
        // The learner's own files, reachable from the course folder only through links.
        const QString outside = scratch + "/documents";
        QVERIFY(Touch(outside + "/thesis.txt"));
        QVERIFY(Touch(outside + "/pictures/holiday.png"));
        const QString course = scratch + "/course";
        QVERIFY(QDir().mkpath(course));
        // The data folder, which is otherwise removed with its contents, is itself a link here.
        // Descending through it would delete the pictures outside.
        QVERIFY(QFile::link(outside + "/pictures", course + "/data"));
        QVERIFY(
            QFile::link(outside + "/thesis.txt", course + "/" + CacheName::File(Id(70), false)));

        QCOMPARE(CourseLibrary::DeleteFiles(course, Outline({Id(70)})), QStringList());
        // The links themselves must be gone, since the course folder can only be removed once it
        // is empty.
        QVERIFY(!QFileInfo::exists(course));
        QCOMPARE(Tree(outside), (QStringList{"pictures", "pictures/holiday.png", "thesis.txt"}));
    }

    void defaultStorageIsInTheDataFolder() {
        // The folder is named after the id in hex: 12 bytes give 24 digits, from a0 to 05.
        QCOMPARE(CourseLibrary::DefaultStorage(Id(5)),
                 QDir(folder).filePath("courses/a00000000000000000000005"));
    }
};

// The guiless main creates a QCoreApplication, which Qt needs for loading SQL drivers, without
// requiring a display.
QTEST_GUILESS_MAIN(TestCourseLibrary)
#include "tst_course_library.moc"
