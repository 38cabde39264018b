#pragma once
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The reference download server (dlserver.py) for one test, in the test's private
// network: host N answers as dlN.<download domain> on 127.0.0.(10 + N). Serves the
// complete cache files of its folder, follows the fault script and logs every request.
class DlServer final {
public:
    struct Request {
        int id = 0;
        int host = 0; // server number
        QString scheme;
        QString hostname; // the Host header the client sent
        QString path;
        QJsonObject query;
        QString rawQuery;
        int status = 0;
        double t = 0;    // when it arrived, seconds of CLOCK_MONOTONIC
        double end = -1; // when it ended, or -1 while it runs
        QString how;     // how it ended: done, client_closed, closed, reset
        qint64 sent = 0; // body bytes sent
        qint64 Bytes() const { return query.value("bytes").toString().toLongLong(); }
        int Attempt() const { return query.value("r").toString().toInt(); }
    };

    // folder: where the complete cache files are; hosts: e.g. "0-19".
    explicit DlServer(const QString& folder, const QString& hosts = QStringLiteral("0-19"));
    ~DlServer();
    DlServer(const DlServer&) = delete;
    DlServer& operator=(const DlServer&) = delete;

    bool Start();
    void Stop();
    // Replaces the fault script (see dlserver.py); the next request uses it.
    void Script(const QJsonObject& script);
    // Every request so far, with its end when it has ended.
    QList<Request> Requests() const;
    // Turns the event loop until n requests have arrived (and, with ended, ended).
    bool WaitForRequests(int n, int ms, bool ended = false) const;
    // Clears the log.
    void ClearLog();

    static QString Domain();
    // The file's path on every host for a course and a file name (without extension).
    static QString PathOf(const QString& base, const QString& name);

private:
    QString folder_;
    QString hosts_;
    QString script_;
    QString log_;
    QProcess process_;
};
