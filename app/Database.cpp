#include "app/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {
const char* const createStatements[] = {
    "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
    "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
    "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
    "low INTEGER, size INTEGER, name TEXT)",
    "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
    "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
    "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
    "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
    "INSERT INTO configs (key, val) VALUES ('ver', '1')",
};

// Companion tables: what the course server sends along with a course and that the course
// rows have no column for. Kept apart so the tables above stay exactly as every version
// of the program knows them; created on every open, so an older file gains them too.
// The digest belongs to one course, the user object to the enrolment (it must survive the
// removal of one of its courses and is updated once for all of them), hence two tables.
// CourseLibrary keeps their rows in step with the course rows.
const char* const companionStatements[] = {
    "CREATE TABLE IF NOT EXISTS course_access (lid BLOB, cid BLOB, digest BLOB, "
    "PRIMARY KEY (lid, cid))",
    "CREATE TABLE IF NOT EXISTS enrolments (lid BLOB PRIMARY KEY, user TEXT)",
    // What the learner has taken in (WatchedStore): per item the watched intervals, in
    // units of 5 seconds, and the text items opened; per course the item played last.
    "CREATE TABLE IF NOT EXISTS watched (id BLOB, lo INTEGER, hi INTEGER, PRIMARY KEY (id, lo))",
    "CREATE TABLE IF NOT EXISTS opened (id BLOB PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS last_played (lid BLOB, cid BLOB, item BLOB, PRIMARY KEY (lid, "
    "cid))",
    // The learner's notes at a second of an item (NoteStore).
    "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, "
    "cid BLOB, item BLOB, second INTEGER, text TEXT)",
};

// A committed row must survive kill -9 and power loss: write-ahead log with full sync.
// Returns false when SQLite does not accept the modes (for example a read-only file).
bool makeDurable(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return false;
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !q.exec(QStringLiteral("PRAGMA synchronous")) || !q.next())
        return false;
    return q.value(0).toInt() == 2; // FULL
}
} // namespace

QString Database::Folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString Database::FilePath() {
    return QDir(Folder()).filePath(QStringLiteral("vq5.db"));
}

bool Database::Open() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    const QString folder = Folder();
    QDir().mkpath(folder);
    db.setDatabaseName(QDir(folder).filePath(QStringLiteral("vq5.db")));
    if (!db.open()) return false;
    // SQLite opens lazily: an unusable file shows up only at the first statement.
    if (!makeDurable(db)) {
        db.close();
        return false;
    }

    int version = 0;
    QSqlQuery q;
    if (q.exec(QStringLiteral("SELECT val FROM configs WHERE key='ver'")) && q.next())
        version = q.value(0).toString().toInt();
    q.finish();

    if (version == 0) {
        for (const char* sql : createStatements)
            QSqlQuery().exec(QString::fromLatin1(sql)); // failures are expected on a partial schema
    }
    // A newer schema is not ours to extend.
    if (version != 0 && version != 1) return true;
    for (const char* sql : companionStatements)
        QSqlQuery().exec(QString::fromLatin1(sql));
    Migrate(folder);
    return true;
}

void Database::Migrate(const QString& folder) {
    const QString oldPath = QDir(folder).filePath(QStringLiteral("vq.db"));
    if (!QFile::exists(oldPath)) return;
    {
        QSqlDatabase old =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vq4"));
        old.setDatabaseName(oldPath);
        if (!old.open()) {
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("vq4"));
            return;
        }
        QSqlQuery rows(old);
        if (rows.exec(QStringLiteral("SELECT * FROM courses"))) {
            QSqlQuery insert;
            insert.prepare(
                QStringLiteral("INSERT INTO courses (lid, cid, info, path) VALUES (?, ?, ?, ?)"));
            while (rows.next()) {
                insert.addBindValue(rows.value(QStringLiteral("lid")).toByteArray());
                insert.addBindValue(rows.value(QStringLiteral("cid")).toByteArray());
                insert.addBindValue(rows.value(QStringLiteral("info")).toString());
                insert.addBindValue(rows.value(QStringLiteral("path")).toString());
                insert.exec(); // a course already present keeps its row
            }
        }
        rows.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vq4"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm"));
    QFile::rename(oldPath,
                  QDir(folder).filePath(QStringLiteral("vq4@") + stamp + QStringLiteral(".db")));
}

void Database::ResetDatabase() {
    {
        QSqlDatabase db =
            QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    const QString path = FilePath();
    QFile::remove(path);
    // Left-over log files would be replayed into the new, empty database.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    QCoreApplication::quit();
}
