/*
 * Runs the download server as a python3 child process and exchanges two files with it: a JSON
 * fault script written here, and a log of one JSON object per line read back here. Start has to
 * succeed before requests can be served; it begins with an empty log and an empty script. No
 * request state is kept in the object, since Requests parses the whole log again at each call and
 * WaitForRequests polls it.
 */
#include "DlServer.h"

#include "BuildProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSaveFile>
#include <QThread>

DlServer::DlServer(const QString& folder, const QString& hosts) : folder_(folder), hosts_(hosts) {
    const QString tmp = qEnvironmentVariable("ORV_TEST_TMP", QDir::tempPath());
    static int serial = 0;
    ++serial;
    script_ = tmp + QStringLiteral("/dlscript%1.json").arg(serial);
    log_ = tmp + QStringLiteral("/dllog%1.jsonl").arg(serial);
}

DlServer::~DlServer() {
    Stop();
}

bool DlServer::Start() {
    // The file names repeat from one test run to the next, so an old log would show up as requests
    // of this run.
    QFile::remove(log_);
    Script(QJsonObject());
    QStringList args{QStringLiteral(DLSERVER),
                     "--root",
                     folder_,
                     "--hosts",
                     hosts_,
                     "--script",
                     script_,
                     "--log",
                     log_};
    const QString net = qEnvironmentVariable("ORV_NET_DIR");
    if (!net.isEmpty())
        args << "--cert" << net + "/server.pem"
             << "--key" << net + "/server.key";
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), args);
    if (!process_.waitForStarted(10000)) return false;
    QElapsedTimer timer;
    timer.start();
    // Output is collected across reads because "ready" may arrive in pieces. On a timeout the
    // process is left running until Stop or the destructor ends it.
    QByteArray out;
    while (timer.elapsed() < 20000) {
        if (process_.waitForReadyRead(200)) out += process_.readAll();
        if (out.contains("ready")) return true;
        if (process_.state() == QProcess::NotRunning) return false;
    }
    return false;
}

void DlServer::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void DlServer::Script(const QJsonObject& script) {
    // QSaveFile replaces the script in one step at commit, so a reader never meets a half-written
    // one.
    QSaveFile f(script_);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(script).toJson(QJsonDocument::Compact));
        f.commit();
    }
}

QList<DlServer::Request> DlServer::Requests() const {
    QList<Request> out;
    // Maps a request id to its position in the list; a position stays valid when append moves the
    // elements.
    QMap<int, int> index;
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.endsWith('\n')) break; // still being written
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const int id = o.value("id").toInt();
        if (o.value("ev").toString() == "req") {
            Request r;
            r.id = id;
            r.host = o.value("host").toInt();
            r.scheme = o.value("scheme").toString();
            r.hostname = o.value("hostname").toString();
            r.path = o.value("path").toString();
            r.query = o.value("query").toObject();
            r.rawQuery = o.value("raw_query").toString();
            r.status = o.value("status").toInt();
            r.t = o.value("t").toDouble();
            index.insert(id, out.size());
            out.append(r);
        } else if (index.contains(id)) {
            // A later line with the same id fills in the end. If ClearLog removed the request's
            // first line, its end is skipped.
            Request& r = out[index.value(id)];
            r.end = o.value("t").toDouble();
            r.how = o.value("how").toString();
            r.sent = qint64(o.value("sent").toDouble());
        }
    }
    return out;
}

bool DlServer::WaitForRequests(int n, int ms, bool ended) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QList<Request> all = Requests();
        // With ended, only the nth request is checked: for n = 2 that is all.at(1), and the first
        // may still be running. It needs n of at least 1.
        if (all.size() >= n && (!ended || all.at(n - 1).end >= 0)) return true;
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void DlServer::ClearLog() {
    QFile f(log_);
    // Empties the log in place, so the path keeps naming the same file.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

QString DlServer::Domain() {
    return QString::fromLatin1(Profile::DownloadDomain);
}

// The base must end with "/", as the name is appended directly.
QString DlServer::PathOf(const QString& base, const QString& name) {
    // The base starts with ".<domain>"; the path on the host follows the domain.
    return base.mid(1 + Domain().size()) + name + QStringLiteral(".velq");
}
