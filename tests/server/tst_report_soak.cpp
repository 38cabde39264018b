// Reports are never lost: the real window, driven by a seeded script (soak_driver), plays
// the demo course against the reference course server and is killed with SIGKILL at random
// moments: while it starts and sends what is queued, while it opens, plays, stops, leaves
// and closes. After the last run a clean start sends what is left. Every report that ever
// reached the queue must then have reached the server or still be queued. A trigger of the
// test's own records each insert into the queue as it happens, so that a report queued and
// wrongly dropped within one run is counted too.
#include "CourseServerProcess.h"
#include "app/Database.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>

namespace {
const QByteArray kLid = QByteArray::fromHex("de00000000000000000000e1");
const QByteArray kCid = QByteArray::fromHex("de00000000000000000000c1");

bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return ok;
}

// Runs statements on the program's database through a connection of our own, opened and
// closed around them (the program holds the file too), and returns the first column of
// the last statement's rows.
QSet<QByteArray> OnDatabase(const QStringList& statements, bool* ok = nullptr) {
    QSet<QByteArray> rows;
    bool done = true;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("soak"));
        db.setDatabaseName(Database::FilePath());
        done = db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements)
            done = done && q.exec(sql);
        while (done && q.next())
            rows.insert(q.value(0).toByteArray());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("soak"));
    if (ok) *ok = done;
    return rows;
}

// The report bodies in the queue now.
QSet<QByteArray> Queued() {
    return OnDatabase({QStringLiteral("SELECT body FROM uploads")});
}
} // namespace

class ReportSoakTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAnywhereLosesNothing() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QString package;
        QVERIFY(Run(QStringLiteral("bash"),
                    {QStringLiteral(DEMO_SCRIPT), QStringLiteral(BUILD_DIR)}, &package));
        package = package.section(QLatin1Char('\n'), -1);
        QVERIFY(Run(QStringLiteral(VELQ_TOOL),
                    {QStringLiteral("course"), QStringLiteral("import"), package}));
        // Every insert into the queue, as it happens, into a table the program never touches.
        bool audited = false;
        OnDatabase({QStringLiteral("CREATE TABLE soak_audit (body BLOB)"),
                    QStringLiteral("CREATE TRIGGER soak_audit_insert AFTER INSERT ON uploads "
                                   "BEGIN INSERT INTO soak_audit (body) VALUES (NEW.body); END")},
                   &audited);
        QVERIFY(audited);
        const QString served = qEnvironmentVariable("ORV_TEST_TMP") + QStringLiteral("/served");
        QVERIFY(QDir().mkpath(served));
        CourseServerProcess server(served);
        QVERIFY(server.Start());
        // The server knows the course and has nothing newer: the stored course opens.
        server.State(QJsonObject{
            {"courses",
             QJsonObject{
                 {QString::fromLatin1(kLid.toHex() + kCid.toHex()),
                  QJsonObject{{"info", QJsonObject{}}, {"data", QJsonArray{}}, {"sync", 0}}}}},
            {"version", "30-33"}});

        // Under a sanitizer the window runs several times slower (ORV_TEST_SLOWDOWN, set by
        // tools/tsan.sh): each run's kill moment stretches by as much, so that runs still get
        // as far as playing, and fewer runs fit the test's time.
        const int slowdown = qMax(1, qEnvironmentVariableIntValue("ORV_TEST_SLOWDOWN"));
        const int runs = qEnvironmentVariableIntValue("ORV_SOAK_RUNS") > 0
                             ? qEnvironmentVariableIntValue("ORV_SOAK_RUNS")
                             : qMax(8, 50 / slowdown);
        const quint32 base = qEnvironmentVariableIsSet("ORV_SOAK_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ORV_SOAK_SEED"))
                                 : quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffff);
        qInfo("soak: %d runs from seed %u (ORV_SOAK_SEED=%u repeats them), slowdown %d", runs, base,
              base, slowdown);
        QSet<QByteArray> seen; // the reports found in the queue between runs
        int closed = 0;
        for (int run = 0; run < runs; ++run) {
            const quint32 seed = base + quint32(run);
            QRandomGenerator random(seed);
            QProcess driver;
            driver.start(QStringLiteral(SOAK_DRIVER), {QString::number(seed)});
            QVERIFY(driver.waitForStarted());
            // Anywhere from the start (sending the queue, opening) to deep into the plays.
            const int ms = random.bounded(300, 20000) * slowdown;
            if (!driver.waitForFinished(ms)) {
                ::kill(pid_t(driver.processId()), SIGKILL);
                QVERIFY(driver.waitForFinished(30000));
            } else {
                QCOMPARE(driver.exitCode(), 0); // it ended by closing the window
                ++closed;
            }
            seen += Queued();
        }
        // A clean start sends everything left.
        QVERIFY(Run(QStringLiteral(SOAK_DRIVER), {QStringLiteral("send")}));
        const QSet<QByteArray> queued = Queued();
        QSet<QByteArray> received;
        int repeats = 0;
        for (const auto& report : server.Reports()) {
            if (report.count > 1)
                ++repeats;
            else
                received.insert(report.body);
        }
        const QSet<QByteArray> created =
            OnDatabase({QStringLiteral("SELECT body FROM soak_audit")});
        // The record holds only while the trigger stood through every run.
        QCOMPARE(
            OnDatabase({QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")}),
            QSet<QByteArray>{"soak_audit_insert"});
        QVERIFY2((seen - created).isEmpty(), "a report between runs was recorded");
        QVERIFY2((received - created).isEmpty(), "every delivered report was queued first");
        const QSet<QByteArray> lost = created - received - queued;
        qInfo("soak: runs %d (closed by the window %d), reports created %d, delivered %d, "
              "still queued %d, lost %d, repeats %d",
              runs, closed, int(created.size()), int(received.size()), int(queued.size()),
              int(lost.size()), repeats);
        for (const QByteArray& body : created) {
            QVERIFY(body.size() >= 38);
            QCOMPARE(body.mid(2, 24), kLid + kCid);
        }
        QVERIFY2(created.size() >= 3, "the soak made reports");
        QCOMPARE(int(lost.size()), 0);
        QVERIFY(queued.isEmpty());
    }
};

QTEST_MAIN(ReportSoakTest)
#include "tst_report_soak.moc"
