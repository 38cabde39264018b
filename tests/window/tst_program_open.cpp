// The whole program started as the file manager starts it: with a course package folder,
// or the folder's course.json, as its argument it adds the course to the library; with a
// folder that is no package it says so in a dialog and adds nothing; with no argument it
// starts as always.
#include "BuildProfile.h"
#include "app/Database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) p.kill(), p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString Query(const QString& sql) {
    return Run(QStringLiteral("sqlite3"), {Database::FilePath(), sql});
}
} // namespace

class ProgramOpenTest final : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString package_;

    // The program's visible windows: the main window, then any dialog it shows.
    static QStringList Windows(qint64 pid) {
        const QString out = Run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)});
        return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        // A learner who has chosen English already; the program's name gives the folder.
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        QSqlDatabase::database().close();
        QVERIFY(!Query(QStringLiteral("INSERT INTO configs(key, val) VALUES('plang', "
                                      "'English'); SELECT 'ok';"))
                     .isEmpty());

        // A one-item package as a publisher builds it.
        const QString source = tmp_.filePath(QStringLiteral("source"));
        QVERIFY(QDir().mkpath(source));
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=44100", "-t", "1", "-c:a",
                                    "aac", source + "/talk.m4a"}),
                 0);
        const QJsonObject course{
            {"lid", "e2000000000000000000000e"},
            {"cid", "c2000000000000000000000c"},
            {"digest", "d2000000000000000000000000000d2d"},
            {"info", QJsonObject{{"name", "Opened Course"}, {"desc", "From the file manager"}}},
            {"data", QJsonArray{QJsonObject{
                         {"type", "aud"}, {"stat", 1}, {"name", "Talk"}, {"file", "talk.m4a"}}}}};
        QFile f(source + "/course.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QJsonDocument(course).toJson()) > 0);
        f.close();
        package_ = tmp_.filePath(QStringLiteral("package"));
        QCOMPARE(QProcess::execute(QStringLiteral(VELQ_TOOL),
                                   {"course", "build", f.fileName(), package_}),
                 0);
        QVERIFY(QDir(tmp_.filePath(QStringLiteral("not a package"))).mkpath("."));
    }

    void init() { Query(QStringLiteral("DELETE FROM courses;")); }

    void argument_data() {
        QTest::addColumn<QString>("argument"); // relative to the temporary folder; "-": none
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("windows"); // visible windows once the argument is handled
        QTest::newRow("the package folder: added") << "package" << true << 1;
        QTest::newRow("the package's course.json: added") << "package/course.json" << true << 1;
        QTest::newRow("a folder that is no package: a dialog, nothing added")
            << "not a package" << false << 2;
        QTest::newRow("no argument: starts as always") << "-" << false << 1;
    }
    void argument() {
        QFETCH(QString, argument);
        QFETCH(bool, added);
        QFETCH(int, windows);

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(ORVANTIS_BIN),
                      argument == "-" ? QStringList() : QStringList{tmp_.filePath(argument)});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!Windows(program.processId()).isEmpty(), 30000);

        const QString count = QStringLiteral("SELECT count(*) FROM courses;");
        if (added) {
            QTRY_COMPARE_WITH_TIMEOUT(Query(count), QString("1"), 30000);
            QCOMPARE(Query(QStringLiteral("SELECT hex(cid) FROM courses;")).toLower(),
                     QString("c2000000000000000000000c"));
        } else if (windows == 2) {
            // The same message a drop gets, in a dialog over the window.
            QTRY_COMPARE_WITH_TIMEOUT(Windows(program.processId()).size(), 2, 30000);
            QCOMPARE(Query(count), QString("0"));
        } else {
            QCOMPARE(Query(count), QString("0"));
        }
        QCOMPARE(Windows(program.processId()).size(), windows);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ProgramOpenTest)
#include "tst_program_open.moc"
