#pragma once
#include "course/Outline.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// The main window's requests to the course server, and the queue of reports that keeps
// every report in the database until the server has taken it. No widgets: the window
// turns the results into what the learner sees. Interface thread only.
class CourseServer final : public QObject {
    Q_OBJECT
public:
    // net: the window's network client (60 s transfer time-out, TLS checked).
    explicit CourseServer(QNetworkAccessManager* net, QObject* parent = nullptr);

    struct Refreshed {
        // The HTTP status; 0 when the request failed on the way. Refused(status) tells
        // whether it ends the opening.
        int status = 0;
        bool stored = false; // a new course came and was stored
        QJsonObject info;    // the course to open: the new one, or the stored one
        QJsonArray data;
        // The course's access digest when the reply carried one ("digest", 32 hex digits),
        // 16 bytes; empty otherwise. The caller stores it with the course.
        QByteArray digest;
    };
    // Asks for a newer course than sync and stores it when one comes ("UPDATE courses SET
    // info=?, data=?, sync=? ..."). done runs once, with storedInfo/storedData passed back
    // when nothing new was stored.
    void Refresh(const QByteArray& lid, const QByteArray& cid, qint64 sync,
                 const QJsonObject& storedInfo, const QJsonArray& storedData,
                 const std::function<void(const Refreshed&)>& done);

    // Whether a refresh answered with this status ends the opening: the server turned the
    // course down (a 3xx, a 4xx, or a number past HTTP's range). Its own passing trouble, a 5xx
    // or 429 (too many requests), is no verdict on the course: the stored copy opens, as
    // when the connection fails.
    static bool Refused(int status);

    // The version check: done(0) nothing to say, done(1) a newer version exists,
    // done(550) this version is no longer supported.
    void CheckVersion(const std::function<void(int type)>& done);

    // Makes sure the picture name is in imageFolder, then runs done (also on failure). A
    // name that could lead outside imageFolder is refused and nothing is written.
    void Image(const QString& imageFolder, const QString& name, const std::function<void()>& done);
    // Fetches every picture a course outline names into imageFolder.
    void Images(const QString& imageFolder, const QJsonArray& data);
    // Fetches the caption files the outline's items name into imageFolder (the course's
    // data folder), from the pictures' address and by the pictures' rules (names that could
    // lead outside the folder refused, a file present never fetched again, written whole or
    // not at all). ready(item, lang) runs for each file that was missing and has arrived.
    void Captions(const QString& imageFolder, const Outline& outline,
                  const std::function<void(int item, const QString& lang)>& ready);

    // Queues a report (code -1 watched stretches, -2 an exam attempt) built from the open
    // course's key and payload, and sends it unless queueOnly.
    void Report(const QByteArray& lid, const QByteArray& cid, int code, const QByteArray& payload,
                bool queueOnly);
    // Sends every queued report; each is deleted once the server has taken it.
    void SendReports();

    // How long an exam's retake must still wait: done(network error, seconds).
    void ExamWait(const QByteArray& lid, const QByteArray& exam,
                  const std::function<void(int error, int seconds)>& done);

    // True when name is a plain file name whose path stays directly inside imageFolder.
    static bool SafeName(const QString& imageFolder, const QString& name);

private:
    void Send(qint64 id, const QByteArray& body);

    QNetworkAccessManager* net_;
    QSet<qint64> sent_;                                     // report rows sent in this run
    QHash<QString, QList<std::function<void()>>> pictures_; // pictures on the way, by path
};
