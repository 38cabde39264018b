#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QSqlError;

// The learner's courses as the database holds them: the course rows, and beside each the
// companion record with what the course server sends along with a course (the access
// digest of the course, the user object of the enrolment). Interface thread only.
class CourseLibrary final {
public:
    struct Row {
        QByteArray lid;    // enrolment identifier, 12 bytes
        QByteArray cid;    // course identifier, 12 bytes
        QByteArray digest; // access digest, 16 bytes (empty when none is stored)
        QString path;      // the storage folder
        QString info;      // the course record, JSON text as stored
        QString data;      // the outline, JSON text as stored (only from Read)
        qint64 sync = 0;
        qint64 last = 0;
    };

    // Every course, most recently opened first (data left empty). False on a database
    // error, which is left in error.
    static bool List(QVector<Row>* rows, QSqlError* error);
    // One course with all its columns. False on a database error (error set) or when
    // there is no such row (error left empty).
    static bool Read(const QByteArray& lid, const QByteArray& cid, Row* row, QSqlError* error);
    // Creates or replaces a course row and its companion record (an import or a refresh).
    static bool Store(const Row& row, const QJsonObject& user);

    static bool SetPath(const QByteArray& lid, const QByteArray& cid, const QString& path);
    static bool SetLast(const QByteArray& lid, const QByteArray& cid, qint64 msSinceEpoch);
    // The course row and its companion record; files, downloads and progress stay.
    static void DeleteCourse(const QByteArray& lid, const QByteArray& cid);
    // Every course row, download row and companion record of an enrolment.
    static void RemoveEnrolment(const QByteArray& lid);

    // The user object of an enrolment (empty when none is stored) and its replacement.
    static QJsonObject User(const QByteArray& lid);
    static bool SetUser(const QByteArray& lid, const QJsonObject& user);
    static QByteArray Digest(const QByteArray& lid, const QByteArray& cid);
    // A new access digest for a course (the course server sends one with a refresh).
    static bool SetDigest(const QByteArray& lid, const QByteArray& cid, const QByteArray& digest);

    // Deletes the course's own files in folder: the cache files of the outline's media
    // items in both variants and the "data" folder; then the folder itself only if it is
    // left empty. Anything else in the folder stays. Returns the paths that could not be
    // deleted (empty when all went, or when the folder is missing).
    static QStringList DeleteFiles(const QString& folder, const QJsonArray& data);
    // The cache file names of every "vid" and "aud" entry of an outline (hidden ones too),
    // the main file and the low-complexity variant of each.
    static QStringList MediaFiles(const QJsonArray& data);

    // Where an imported course's files go when no folder is given.
    static QString DefaultStorage(const QByteArray& cid);

    CourseLibrary() = delete;
};
