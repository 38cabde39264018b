#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The reference course server (courseserver.py) for one test, at the API host's address in
// the test's private network. Courses, version and exam waits come from its state file,
// faults from its script; it logs every request and every report it took.
class CourseServerProcess final {
public:
    struct Request {
        QString method;
        QString path;
        QString query;
        QString hostname; // the Host header the client sent
        QString kind;     // refresh, report, wait, version, img, other
        QString type;     // the Content-Type the client sent
        QByteArray body;
        int status = 0;
    };
    struct Report {
        QByteArray body;
        int count = 0; // how often these bytes had arrived by then (> 1: a repeat)
    };

    // images: the folder of pictures it serves.
    explicit CourseServerProcess(const QString& images);
    ~CourseServerProcess();
    CourseServerProcess(const CourseServerProcess&) = delete;
    CourseServerProcess& operator=(const CourseServerProcess&) = delete;

    // badCertificate: serve a self-signed certificate the test CA did not sign.
    bool Start(bool badCertificate = false);
    void Stop();
    bool Running() const { return process_.state() != QProcess::NotRunning; }

    // Replace the state and the fault script (see courseserver.py); the next request sees them.
    void State(const QJsonObject& state);
    void Script(const QJsonObject& script);
    QList<Request> Requests() const;
    QList<Report> Reports() const;
    void ClearLogs();

private:
    QString images_;
    QString state_;
    QString script_;
    QString log_;
    QString reports_;
    QProcess process_;
};
