/*
 * Keeps the learner's courses in the database and removes their files from disk. The functions
 * share no state of their own: each runs its SQL on Qt's default connection, which must be open by
 * then. A course is found by lid and cid together, an enrolment by lid alone. Store writes a
 * course and its companion rows in one transaction, while the deletions run statement by
 * statement. DeleteFiles works from the outline's JSON, so a caller needs that text before the row
 * holding it is deleted.
 */
#include "library/CourseLibrary.h"

#include "app/Database.h"
#include "course/CourseJson.h"
#include "media/CacheName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// The companion tables (created by Database::Open):
//   course_access (lid, cid, digest)  one row per course row, the access digest;
//   enrolments (lid, user)            one row per enrolment, the user object as JSON text.
// A course_access row lives exactly as long as its course row; an enrolments row as long
// as the enrolment has a course.

namespace {
// Values are bound by position, so their order must be that of the question marks. On failure the
// reason stays in q for the caller to read.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    if (!q.prepare(sql)) return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// For statements that return no rows. The query ends here and its error with it, so the caller
// learns only whether it ran.
bool Run(const QString& sql, const QVariantList& values) {
    QSqlQuery q;
    return Run(q, sql, values);
}

// Removes path; a folder with everything under it. A symbolic link is removed as a link,
// never followed, so nothing outside the course folder is touched. Failures go to failed.
void Remove(const QString& path, QStringList* failed) {
    const QFileInfo info(path);
    // Depth first, since rmdir takes only an empty folder. One file that cannot be removed
    // therefore puts itself and each folder above it, up to the path first given, on the failed
    // list.
    if (info.isDir() && !info.isSymLink()) {
        // Hidden and system entries must be listed too: one that was missed would keep the folder
        // from being removed.
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            Remove(entry.filePath(), failed);
        if (!QDir().rmdir(path)) failed->append(path);
    } else if (!QFile::remove(path)) {
        failed->append(path);
    }
}

bool Present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link is there too
}
} // namespace

// Most recently used first. The outline and the sync stamp are not fetched; Read gets those. The
// left join keeps a course that has no access row, with an empty digest.
bool CourseLibrary::List(QVector<Row>* rows, QSqlError* error) {
    rows->clear();
    QSqlQuery q;
    if (!Run(q,
             QStringLiteral("SELECT c.lid, c.cid, c.path, c.info, a.digest FROM courses c "
                            "LEFT JOIN course_access a ON a.lid = c.lid AND a.cid = c.cid "
                            "ORDER BY c.last DESC"),
             {})) {
        if (error) *error = q.lastError();
        return false;
    }
    while (q.next()) {
        Row row;
        row.lid = q.value(0).toByteArray();
        row.cid = q.value(1).toByteArray();
        row.path = q.value(2).toString();
        row.info = q.value(3).toString();
        row.digest = q.value(4).toByteArray();
        rows->append(row);
    }
    if (error) *error = QSqlError();
    return true;
}

// False means either a failed query or no such course; only error tells them apart, as it holds no
// error when the row is merely absent. In both cases row is left untouched.
bool CourseLibrary::Read(const QByteArray& lid, const QByteArray& cid, Row* row, QSqlError* error) {
    QSqlQuery q;
    if (!Run(
            q,
            QStringLiteral("SELECT c.data, c.info, c.path, c.sync, c.last, a.digest FROM courses c "
                           "LEFT JOIN course_access a ON a.lid = c.lid AND a.cid = c.cid "
                           "WHERE c.lid = ? AND c.cid = ?"),
            {lid, cid})) {
        if (error) *error = q.lastError();
        return false;
    }
    if (error) *error = QSqlError();
    if (!q.next()) return false;
    row->lid = lid;
    row->cid = cid;
    row->data = q.value(0).toString();
    row->info = q.value(1).toString();
    row->path = q.value(2).toString();
    row->sync = q.value(3).toLongLong();
    row->last = q.value(4).toLongLong();
    row->digest = q.value(5).toByteArray();
    return true;
}

// All the rows go in or none do. REPLACE drops a course row already there, along with its outline
// and sync stamp, so the UPDATE has to follow within the same transaction.
bool CourseLibrary::Store(const Row& row, const QJsonObject& user) {
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) return false;
    const QString userText = QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact));
    // The row is added with the statement every part of the program expects a new course
    // to come from; the outline and the stamp then go in as a refresh stores them.
    bool ok =
        Run(QStringLiteral(
                "REPLACE INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)"),
            {row.lid, row.cid, row.info, row.path, row.last}) &&
        Run(QStringLiteral("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"),
            {row.info, row.data, row.sync, row.lid, row.cid});
    // An empty digest is stored as no row at all, so one left from an earlier store must be
    // deleted.
    if (ok && row.digest.isEmpty())
        ok = Run(QStringLiteral("DELETE FROM course_access WHERE lid = ? AND cid = ?"),
                 {row.lid, row.cid});
    else if (ok)
        ok = Run(QStringLiteral("REPLACE INTO course_access (lid, cid, digest) VALUES (?, ?, ?)"),
                 {row.lid, row.cid, row.digest});
    if (ok)
        ok = Run(QStringLiteral("REPLACE INTO enrolments (lid, user) VALUES (?, ?)"),
                 {row.lid, userText});
    // A commit that fails is rolled back like a failed statement, which leaves the connection free
    // for the next transaction.
    if (ok && db.commit()) return true;
    db.rollback();
    return false;
}

// True says that the statement ran, not that the course exists: an update that matches no row
// succeeds as well. The same goes for SetLast.
bool CourseLibrary::SetPath(const QByteArray& lid, const QByteArray& cid, const QString& path) {
    return Run(QStringLiteral("UPDATE courses SET path = ? WHERE lid = ? AND cid = ?"),
               {path, lid, cid});
}

bool CourseLibrary::SetLast(const QByteArray& lid, const QByteArray& cid, qint64 msSinceEpoch) {
    return Run(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"),
               {msSinceEpoch, lid, cid});
}

// The course row must go first, because the last statement looks at what is left. With two courses
// under one lid, deleting the first keeps the enrolment and deleting the second removes it.
void CourseLibrary::DeleteCourse(const QByteArray& lid, const QByteArray& cid) {
    Run(QStringLiteral("DELETE FROM courses WHERE lid=? AND cid=?"), {lid, cid});
    Run(QStringLiteral("DELETE FROM course_access WHERE lid = ? AND cid = ?"), {lid, cid});
    Run(QStringLiteral("DELETE FROM enrolments WHERE lid = ? AND "
                       "NOT EXISTS (SELECT 1 FROM courses WHERE lid = ?)"),
        {lid, lid});
}

// Takes every course under lid at once, so the enrolment needs no check for others. The rows in
// downloads go too, which DeleteCourse does not touch.
void CourseLibrary::RemoveEnrolment(const QByteArray& lid) {
    Run(QStringLiteral("DELETE FROM courses WHERE lid = ?"), {lid});
    Run(QStringLiteral("DELETE FROM downloads WHERE lid = ?"), {lid});
    Run(QStringLiteral("DELETE FROM course_access WHERE lid = ?"), {lid});
    Run(QStringLiteral("DELETE FROM enrolments WHERE lid = ?"), {lid});
}

// No row, a failed query and text that is not a JSON object all give an empty object.
QJsonObject CourseLibrary::User(const QByteArray& lid) {
    QSqlQuery q;
    if (!Run(q, QStringLiteral("SELECT user FROM enrolments WHERE lid = ?"), {lid}) || !q.next())
        return QJsonObject();
    return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
}

bool CourseLibrary::SetUser(const QByteArray& lid, const QJsonObject& user) {
    return Run(QStringLiteral("REPLACE INTO enrolments (lid, user) VALUES (?, ?)"),
               {lid, QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))});
}

bool CourseLibrary::SetDigest(const QByteArray& lid, const QByteArray& cid,
                              const QByteArray& digest) {
    return Run(QStringLiteral("REPLACE INTO course_access (lid, cid, digest) VALUES (?, ?, ?)"),
               {lid, cid, digest});
}

// An empty result stands for a missing row as well as for a failed query.
QByteArray CourseLibrary::Digest(const QByteArray& lid, const QByteArray& cid) {
    QSqlQuery q;
    if (!Run(q, QStringLiteral("SELECT digest FROM course_access WHERE lid = ? AND cid = ?"),
             {lid, cid}) ||
        !q.next())
        return QByteArray();
    return q.value(0).toByteArray();
}

QStringList CourseLibrary::MediaFiles(const QJsonArray& data) {
    QStringList names;
    QSet<QByteArray> seen;
    for (const QJsonValue& value : data) {
        const QJsonObject entry = CourseJson::Object(value);
        const QString type = CourseJson::Text(entry.value(QLatin1String("type")));
        if (type != QLatin1String("vid") && type != QLatin1String("aud")) continue;
        const QByteArray id = CourseJson::Id(entry.value(QLatin1String("_id")));
        // An id of any other length than 12 bytes names no file here. A repeated id is skipped, so
        // that its files are not listed twice.
        if (id.size() != 12 || seen.contains(id)) continue;
        seen.insert(id);
        // Two names for each id, whether or not the files exist: three entries with two different
        // ids give four names.
        names << CacheName::File(id, false) << CacheName::File(id, true);
    }
    return names;
}

QStringList CourseLibrary::DeleteFiles(const QString& folder, const QJsonArray& data) {
    QStringList failed;
    const QFileInfo info(folder);
    // An empty path must stop here, because QDir would take it for the current directory. A folder
    // that is already gone counts as done, not as a failure.
    if (folder.isEmpty() || !info.isDir()) return failed;
    const QDir dir(folder);
    QStringList own = MediaFiles(data);
    own << QStringLiteral("data");
    for (const QString& name : own) {
        const QString path = dir.filePath(name);
        // Names come from the outline, not from the disk, so an absent file is normal and is not
        // reported.
        if (Present(path)) Remove(path, &failed);
    }
    // Whatever else is in the folder is not the course's; the folder goes only when empty.
    // A folder that is a link stays: the link is the learner's, not the course's.
    if (!info.isSymLink() &&
        dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
        !QDir().rmdir(folder))
        failed.append(folder);
    return failed;
}

// Only builds the path and creates nothing. In hex, two digits to a byte, no byte of the id can
// act as a separator or another special character in the folder name.
QString CourseLibrary::DefaultStorage(const QByteArray& cid) {
    return QDir(Database::Folder())
        .filePath(QStringLiteral("courses/") + QString::fromLatin1(cid.toHex()));
}
