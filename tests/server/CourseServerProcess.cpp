/*
 * Runs the Python course server as a child process and exchanges data with it only through files.
 * State and Script each replace a JSON file that the server is pointed to, while Requests and
 * Reports parse its two line-by-line logs afresh at each call, so their results grow as the server
 * works. Start fills in missing input files, launches the process and blocks until it prints
 * "ready". Stop, also called by Start and the destructor, ends it but leaves the files in place.
 */
#include "CourseServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
void WriteJson(const QString& path, const QJsonObject& object) {
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a server reading at that
    // moment gets the old or the new JSON, not half of one.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        f.commit();
    }
}

// Whole lines only: the last one may still be being written.
QList<QJsonObject> ReadLines(const QString& path) {
    QList<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.endsWith('\n')) break;
        out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}
} // namespace

CourseServerProcess::CourseServerProcess(const QString& images) : images_(images) {
    const QString tmp = qEnvironmentVariable("ORV_TEST_TMP", QDir::tempPath());
    // Numbers the files per instance, so two servers in one test program do not share them; the
    // first instance gets crslog1.jsonl.
    static int serial = 0;
    ++serial;
    state_ = tmp + QStringLiteral("/crsstate%1.json").arg(serial);
    script_ = tmp + QStringLiteral("/crsscript%1.json").arg(serial);
    log_ = tmp + QStringLiteral("/crslog%1.jsonl").arg(serial);
    reports_ = tmp + QStringLiteral("/crsreports%1.jsonl").arg(serial);
}

CourseServerProcess::~CourseServerProcess() {
    Stop();
}

bool CourseServerProcess::Start(bool badCertificate) {
    Stop();
    // Existing files are kept, so a state or script set earlier survives a restart.
    if (!QFile::exists(state_)) State(QJsonObject());
    if (!QFile::exists(script_)) Script(QJsonObject());
    QStringList args{QStringLiteral(COURSESERVER),
                     "--images",
                     images_,
                     "--state",
                     state_,
                     "--script",
                     script_,
                     "--log",
                     log_,
                     "--reports",
                     reports_};
    const QString net = qEnvironmentVariable("ORV_NET_DIR");
    if (badCertificate)
        args << "--bad-cert";
    else if (!net.isEmpty())
        args << "--cert" << net + "/server.pem"
             << "--key" << net + "/server.key";
    // Only stderr goes through to the test's own output; stdout stays readable here for the
    // "ready" check.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), args);
    if (!process_.waitForStarted(10000)) return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // The output is collected because "ready" may come in two reads, such as "rea" and "dy". The
    // short waits let an early exit end the loop before the 30 s are over.
    while (timer.elapsed() < 30000) {
        if (process_.waitForReadyRead(200)) out += process_.readAll();
        if (out.contains("ready")) return true;
        if (process_.state() == QProcess::NotRunning) return false;
    }
    return false;
}

void CourseServerProcess::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void CourseServerProcess::State(const QJsonObject& state) {
    WriteJson(state_, state);
}

void CourseServerProcess::Script(const QJsonObject& script) {
    WriteJson(script_, script);
}

QList<CourseServerProcess::Request> CourseServerProcess::Requests() const {
    QList<Request> out;
    for (const QJsonObject& o : ReadLines(log_)) {
        Request r;
        r.method = o.value("method").toString();
        r.path = o.value("path").toString();
        r.query = o.value("query").toString();
        r.hostname = o.value("hostname").toString();
        r.kind = o.value("kind").toString();
        r.type = o.value("type").toString();
        r.body = QByteArray::fromHex(o.value("body").toString().toLatin1());
        r.status = o.value("status").toInt();
        out.append(r);
    }
    return out;
}

QList<CourseServerProcess::Report> CourseServerProcess::Reports() const {
    QList<Report> out;
    for (const QJsonObject& o : ReadLines(reports_))
        out.append(
            {QByteArray::fromHex(o.value("hex").toString().toLatin1()), o.value("count").toInt()});
    return out;
}

void CourseServerProcess::ClearLogs() {
    for (const QString& path : {log_, reports_}) {
        QFile f(path);
        // Opening with Truncate empties the log in place, or creates it.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
}
