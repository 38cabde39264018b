// The settings screen's restarts, run as programs: the instance the screen starts is not
// our child, so it reports through a file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class SettingsRestartTest final : public QObject {
    Q_OBJECT
private:
    QString tmp_;

    // Runs the app in a data folder of its own with the trigger set and returns the lines
    // of both instances once the second has written its own.
    QStringList Run(const QString& what, int lines) {
        const QString dir = tmp_ + QLatin1Char('/') + what;
        QDir().mkpath(dir);
        const QString trigger = dir + QStringLiteral("/trigger");
        const QString out = dir + QStringLiteral("/out.txt");
        QFile(trigger).open(QIODevice::WriteOnly);
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir);
        env.insert(QStringLiteral("ORV_SETTINGS_DO"), what);
        env.insert(QStringLiteral("ORV_SETTINGS_TRIGGER"), trigger);
        env.insert(QStringLiteral("ORV_SETTINGS_OUT"), out);
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(SETTINGS_APP), QStringList());
        if (!first.waitForFinished(120000)) {
            first.kill();
            first.waitForFinished();
            return {QStringLiteral("first instance did not end")};
        }
        if (first.exitStatus() != QProcess::NormalExit || first.exitCode() != 0)
            return {QStringLiteral("first instance failed")};
        QStringList found;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000) {
            QFile f(out);
            if (f.open(QIODevice::ReadOnly))
                found = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (found.size() >= lines) break;
            QTest::qWait(100);
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        tmp_ = qEnvironmentVariable("ORV_TEST_TMP");
        QVERIFY(!tmp_.isEmpty());
    }

    // "Restart" closes the window the normal way (rate stored), and the new instance,
    // started without arguments, comes up in the new language.
    void restartInTheNewLanguage() {
        const QStringList lines = Run(QStringLiteral("restart"), 3);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("ended code=0"));
        QCOMPARE(lines[1], QString("run args=0 plang=Farsi prate=12 courses=0 ver=1"));
        QCOMPARE(lines[2], QString::fromUtf8("title=تنظیمات ltr=0"));
    }

    // "Reset DB" deletes the database with its logs: the new instance starts as on a first
    // start, without the course that was still in the -wal file.
    void resetLeavesNothing() {
        const QStringList lines = Run(QStringLiteral("reset"), 3);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("before courses=1 wal="), qPrintable(lines[0]));
        QVERIFY2(lines[0].section('=', 2).toLongLong() > 0, qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("ended code=0"));
        QCOMPARE(lines[2], QString("run args=0 plang=- prate=- courses=0 ver=1"));
    }
};

QTEST_MAIN(SettingsRestartTest)
#include "tst_settings_restart.moc"
