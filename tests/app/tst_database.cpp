/*
 * Checks what opening the database does to the files on disk: creating the tables, adding a
 * version row, copying courses from an older file and keeping committed rows when a process is
 * killed. Most tests first prepare files through a second, named connection, then call
 * Database::Open(), and inspect the result through the default connection it leaves behind. Each
 * test starts with the data folder deleted. To imitate another start of the program, a test closes
 * the default connection and opens it again. The last test uses a child process as the writer,
 * because the test itself cannot be killed.
 */
#include "app/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// Builds a 12-byte id from one repeated byte, so ids made from different arguments never collide
// and are easy to tell apart in hex.
QByteArray id12(char c) {
    return QByteArray(12, c);
}

// Runs statements on a separate SQLite file (the previous database, or a prepared vq5.db).
void runOn(const QString& path, const QStringList& statements,
           const QList<QVariantList>& binds = {}) {
    {
        // A named connection leaves the default one alone, so files can be prepared whether or not
        // Database::Open() has been called.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (int i = 0; i < statements.size(); ++i) {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(statements[i]), qPrintable(q.lastError().text()));
            // binds is matched to statements by position, and value(i) gives an empty list past
            // its end. Statements without placeholders therefore need an entry only when a later
            // one has values.
            for (const QVariant& v : binds.value(i))
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    // The database handle and the queries live in the inner block, so they are gone by now; Qt
    // requires that before a connection is removed. The name "prep" is then free for the next
    // call.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
}

QStringList schemaObjects() {
    // Names starting with sqlite_ are left out, as SQLite creates those itself, for example the
    // automatic index behind a primary key.
    QSqlQuery q(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master "
                               "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    // The query orders by name alone, while the expected lists are ordered by the whole text with
    // the type in front. Sorting again puts "index uniq" ahead of the tables.
    out.sort();
    return out;
}

// Returns -1 when the query fails or has no row, so a broken statement cannot be mistaken for a
// count of zero.
int count(const QString& sql) {
    QSqlQuery q(sql);
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
    QString folder;

    void close() {
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }

private Q_SLOTS:
    // The folder is remembered here because init() and most tests build their paths from it. If a
    // check in this function fails, QtTest runs none of the tests, so init() never gets to delete
    // anything.
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        folder = Database::Folder();
        QVERIFY(
            folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))); // never touch a real profile
    }
    void init() { QDir(folder).removeRecursively(); }
    void cleanup() {
        // Some tests close the connection themselves before they end, so it is looked for first.
        // The files must not be open when the next init() deletes them.
        if (QSqlDatabase::contains()) close();
    }

    void firstStartCreatesSchemaOnce() {
        QVERIFY(Database::Open());
        QVERIFY(QFile::exists(QDir(folder).filePath("vq5.db")));
        // The specified six objects, and the companion tables beside them.
        const QStringList objects{"index uniq",        "table configs",   "table course_access",
                                  "table courses",     "table downloads", "table enrolments",
                                  "table last_played", "table metas",     "table notes",
                                  "table opened",      "table uploads",   "table watched"};
        QCOMPARE(schemaObjects(), objects);
        QSqlQuery q(QStringLiteral("SELECT val FROM configs WHERE key='ver'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
        // Durable modes are in force.
        QSqlQuery mode(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
        QSqlQuery sync(QStringLiteral("PRAGMA synchronous"));
        QVERIFY(sync.next());
        QCOMPARE(sync.value(0).toInt(), 2);
        close();

        // A second start must find everything in place: the same objects, and still a single
        // configs row, so the version is not inserted again.
        QVERIFY(Database::Open());
        QCOMPARE(schemaObjects(), objects);
        QCOMPARE(count("SELECT count(*) FROM configs"), 1);
    }

    void missingVersionRowIsAdded() {
        // SQLite can create a file but not its directory, and init() has just removed the folder,
        // so it is made by hand before a file is prepared in it.
        QDir().mkpath(folder);
        runOn(QDir(folder).filePath("vq5.db"),
              {"CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
               "INSERT INTO configs (key, val) VALUES ('plang', 'Farsi')"});
        QVERIFY(Database::Open());
        QCOMPARE(count("SELECT count(*) FROM configs WHERE key='ver' AND val='1'"), 1);
        QCOMPARE(count("SELECT count(*) FROM configs WHERE key='plang'"), 1);
        // The prepared file had only the configs table. Open() adds what is missing around it,
        // reaching the 11 tables and one index of a fresh start, and keeps the plang row.
        QCOMPARE(schemaObjects().size(), 12);
    }

    void version2SkipsMigration() {
        QDir().mkpath(folder);
        runOn(QDir(folder).filePath("vq5.db"),
              {"CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
               "INSERT INTO configs (key, val) VALUES ('ver', '2')"});
        // The empty first entry stands for the CREATE statement, which binds nothing; the two ids
        // then belong to the INSERT.
        runOn(QDir(folder).filePath("vq.db"),
              {"CREATE TABLE courses (lid BLOB, cid BLOB, info TEXT, path TEXT)",
               "INSERT INTO courses VALUES (?, ?, '{}', '/x')"},
              {{}, {id12(1), id12(2)}});
        QVERIFY(Database::Open());
        QVERIFY(QFile::exists(QDir(folder).filePath("vq.db")));
        // With version 2 stored, Open() succeeds but creates no tables either, not just no copies:
        // configs is still alone and the older file keeps its name.
        QCOMPARE(schemaObjects(), QStringList{"table configs"});
    }

    void migrationCopiesCoursesOnce() {
        QDir().mkpath(folder);
        // The old rows carry values in data, sync and last on purpose. If any of these were copied
        // along with the ids, info and path, the row would be reported below as "set" instead of
        // "empty".
        runOn(QDir(folder).filePath("vq.db"),
              {"CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, "
               "sync INTEGER, last INTEGER)",
               "INSERT INTO courses VALUES (?, ?, 'old-data', '{\"n\":1}', '/c1', 7, 9)",
               "INSERT INTO courses VALUES (?, ?, 'old-data', '{\"n\":2}', '/c2', 7, 9)"},
              {{}, {id12(1), id12(2)}, {id12(3), id12(4)}});
        // The new file name contains the time to the minute, and the minute may change while
        // Open() runs. Taking the time on both sides allows either name; they are usually equal.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(Database::Open());
        const QDateTime after = QDateTime::currentDateTime();

        QSqlQuery q(QStringLiteral(
            "SELECT lid, cid, data, info, path, sync, last FROM courses ORDER BY path"));
        QStringList got;
        while (q.next())
            got << q.value(0).toByteArray().toHex() + " " + q.value(1).toByteArray().toHex() + " " +
                       q.value(3).toString() + " " + q.value(4).toString() + " " +
                       (q.value(2).isNull() && q.value(5).isNull() && q.value(6).isNull() ? "empty"
                                                                                          : "set");
        QCOMPARE(got,
                 (QStringList{
                     QString(id12(1).toHex() + " " + id12(2).toHex() + " {\"n\":1} /c1 empty"),
                     QString(id12(3).toHex() + " " + id12(4).toHex() + " {\"n\":2} /c2 empty")}));

        // The old file is renamed with the time of the start, so it is not copied again.
        QVERIFY(!QFile::exists(QDir(folder).filePath("vq.db")));
        const QStringList renamed = QDir(folder).entryList({"vq4@*.db"});
        QCOMPARE(renamed.size(), 1);
        const QStringList stamps{"vq4@" + before.toString("yyyy-MM-dd-hh-mm") + ".db",
                                 "vq4@" + after.toString("yyyy-MM-dd-hh-mm") + ".db"};
        QVERIFY2(stamps.contains(renamed[0]), qPrintable(renamed[0]));

        // With the table emptied, a repeated copy would show up as two rows after the next start.
        // Zero rows proves that the renamed file is no longer read.
        QSqlQuery().exec(QStringLiteral("DELETE FROM courses"));
        close();
        QVERIFY(Database::Open());
        QCOMPARE(count("SELECT count(*) FROM courses"), 0);
    }

    void migrationKeepsExistingRow() {
        QVERIFY(Database::Open());
        QSqlQuery add;
        add.prepare(QStringLiteral(
            "REPLACE INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)"));
        // This row has the same pair of ids as the one prepared in the older file below, but other
        // values, so whichever row survives can be recognised.
        add.addBindValue(id12(1));
        add.addBindValue(id12(2));
        add.addBindValue(QStringLiteral("{\"new\":true}"));
        add.addBindValue(QStringLiteral("/new"));
        add.addBindValue(1234);
        QVERIFY(add.exec());
        close();
        runOn(QDir(folder).filePath("vq.db"),
              {"CREATE TABLE courses (lid BLOB, cid BLOB, info TEXT, path TEXT)",
               "INSERT INTO courses VALUES (?, ?, '{\"old\":true}', '/old')"},
              {{}, {id12(1), id12(2)}});
        // The older file appears only after the new database exists. Its course is already known,
        // so the stored info, path and last value of 1234 stay, and no second row is added.
        QVERIFY(Database::Open());
        QSqlQuery q(QStringLiteral("SELECT info, path, last FROM courses"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("{\"new\":true}"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("/new"));
        QCOMPARE(q.value(2).toInt(), 1234);
        QVERIFY(!q.next());
    }

    void duplicateDownloadFails() {
        QVERIFY(Database::Open());
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)")));
        for (int i = 0; i < 3; ++i) {
            // The attempts use low = 0, 0 and 1. The first is accepted, the second repeats it and
            // is refused, and the third differs in low alone and is accepted, which leaves two
            // rows.
            const int low = i == 2 ? 1 : 0; // the other variant of the same item may be queued
            // The query is prepared once and used three times; after each exec() the binding
            // starts again at the first placeholder, even when the statement failed.
            q.addBindValue(id12(1));
            q.addBindValue(id12(2));
            q.addBindValue(id12(3));
            q.addBindValue(low);
            q.addBindValue(1000);
            q.addBindValue(QStringLiteral("Lesson"));
            QCOMPARE(q.exec(), i != 1);
        }
        QCOMPARE(count("SELECT count(*) FROM downloads"), 2);
    }

    void unopenableFolderFails() {
        // The data folder's place is taken by a plain file: nothing can be created there.
        QDir().mkpath(QFileInfo(folder).path());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!Database::Open());
        // The plain file must be gone before another test needs a folder at this path, as init()
        // is written to clear a directory.
        QFile::remove(folder);
    }

    // A committed row survives kill -9 of the writer.
    void committedRowsSurviveKill() {
        // init() does not run between rounds, so each later writer continues in the database that
        // the previous kill left behind, and recovery is tried on a file that has already been
        // through it.
        for (int round = 0; round < 4; ++round) {
            QProcess child;
            child.start(QStringLiteral(DB_WRITER), QStringList());
            QVERIFY(child.waitForStarted(10000));
            // Between 20 and 419 ids are awaited, a new number each round, so the kill falls at
            // varying points of the writer's work.
            const int wanted = 20 + int(QRandomGenerator::global()->bounded(400));
            QList<qint64> printed;
            QByteArray pending;
            while (printed.size() < wanted) {
                QVERIFY2(child.waitForReadyRead(20000), "writer printed nothing");
                pending += child.readAllStandardOutput();
                int nl;
                // A read may end in the middle of a line. From "12\n13\n1" the ids 12 and 13 are
                // taken and "1" waits for the next read; a piece still unfinished at the kill is
                // never counted as an id.
                while ((nl = pending.indexOf('\n')) >= 0) {
                    printed << pending.left(nl).toLongLong();
                    pending.remove(0, nl + 1);
                }
            }
            child.kill(); // SIGKILL
            // The database is opened only once the child has ended, so its locks are released and
            // the writer cannot add rows during the checks.
            QVERIFY(child.waitForFinished(10000));

            QVERIFY(Database::Open());
            QSqlQuery check(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            // The writer prints an id only after its insert has returned, so each id read here
            // must be present exactly once. It may have stored further rows that it had no time to
            // print, so the total is not compared.
            for (qint64 id : printed)
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM uploads WHERE id=%1").arg(id)),
                         1);
            close();
        }
    }
};

// The test needs an application object for its name and for QProcess, but no display, so the
// guiless main function is enough.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
