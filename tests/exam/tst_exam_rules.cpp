// The arithmetic and texts of an exam attempt: scores, wait texts, clocks, the report.
#include "exam/ExamRules.h"

#include <QtTest>

// Runs the static functions of ExamRules against fixed inputs, with no state shared between the
// slots. Qt Test pairs a slot ending in _data with the slot of the same name: the first declares
// typed columns and named rows, the second runs once per row and reads the columns back through
// QFETCH. Column types are checked only at run time, so the addColumn type, the streamed value and
// the QFETCH type have to agree. payload() has no table and runs once.
class ExamRulesTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whether a score passes is the exam screen's to tell (tst_exam); here the score alone.
    void score_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("percent");
        QTest::newRow("none right") << 0 << 3 << 0;
        QTest::newRow("2 of 4") << 2 << 4 << 50;
        QTest::newRow("1 of 3 rounds down") << 1 << 3 << 33;
        QTest::newRow("2 of 3 rounds up") << 2 << 3 << 67;
        // 100 * 1 / 8 is 12.5, which tells half-up rounding (13) from truncation and from rounding
        // half to even (both 12).
        QTest::newRow("1 of 8 is 12.5, half up") << 1 << 8 << 13;
        QTest::newRow("all right") << 8 << 8 << 100;
        // A count of 0 must give 0 rather than divide by zero.
        QTest::newRow("no questions score 0") << 0 << 0 << 0;
    }
    void score() {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, percent);
        QCOMPARE(ExamRules::Percent(correct, count), percent);
    }

    void waitWords_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("60 stays minutes") << 60 << QStringLiteral("60 دقیقه");
        // 90 / 60 is 1.5 hours, shown as 2; the unit has already changed from minutes by here,
        // while 60 above still keeps it.
        QTest::newRow("90 rounds up to 2 hours") << 90 << QStringLiteral("2 ساعت");
        QTest::newRow("1440 is 24 hours") << 1440 << QStringLiteral("24 ساعت");
        QTest::newRow("2160 rounds up to 2 days") << 2160 << QStringLiteral("2 روز");
    }
    void waitWords() {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(ExamRules::WaitWords(minutes), text);
    }

    void countdown_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds only") << 59 << "59";
        QTest::newRow("a minute") << 60 << "1:0";
        // 3725 = 1 * 3600 + 2 * 60 + 5; the parts carry no leading zeros, unlike those of Clock.
        QTest::newRow("3725") << 3725 << "1:2:5";
        QTest::newRow("a day, an hour, a minute, a second") << 90061 << "1d/1:1:1";
        // Once there is a day part, the hours, minutes and seconds are all written, even when they
        // are 0.
        QTest::newRow("exactly a day") << 86400 << "1d/0:0:0";
        QTest::newRow("ten days") << 864000 + 5 << "10d/0:0:5";
    }
    void countdown() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamRules::Countdown(seconds), text);
    }

    void clock_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("a minute") << 60 << "00:01:00";
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("just under a day") << 86399 << "23:59:59";
        QTest::newRow("a day does not wrap") << 86400 << "24:00:00";
        // 432061 seconds are 120 whole hours and 61 seconds, so the hours field grows to three
        // digits.
        QTest::newRow("five days") << 5 * 86400 + 61 << "120:01:01";
    }
    void clock() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamRules::Clock(seconds), text);
    }

    // Unanswered questions are left out; the correct count keeps its low 8 bits.
    void payload() {
        const QByteArray exam = QByteArray::fromHex("e00000000000000000000001");
        const QByteArray q1 = QByteArray::fromHex("9e0000000000000000000001");
        const QByteArray q3 = QByteArray::fromHex("9e0000000000000000000003");
        // Expected layout: the 12 bytes of the exam id, one byte for the correct count, then for
        // each answer the 12 bytes of the question id and one byte for the chosen option.
        QCOMPARE(ExamRules::Payload(exam, 1, {{q1, 0}, {q3, 2}}).toHex(),
                 QByteArray("e00000000000000000000001"
                            "01"
                            "9e0000000000000000000001"
                            "00"
                            "9e0000000000000000000003"
                            "02"));
        // 257 is 0x101, so only 01 is written; without answers the payload ends after that byte.
        QCOMPARE(ExamRules::Payload(exam, 257, {}).toHex(), QByteArray("e00000000000000000000001"
                                                                       "01"));
    }

    void remaining_data() {
        QTest::addColumn<int>("wait");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<qint64>("remaining");
        QTest::newRow("just failed") << 10 << qint64(0) << qint64(600);
        QTest::newRow("599 s ago") << 10 << qint64(599) << qint64(1);
        QTest::newRow("600 s ago") << 10 << qint64(600) << qint64(0);
        // A negative age puts the failure a day after now; the result is held at the full wait of
        // 10 * 60 = 600 seconds instead of growing to 87000.
        QTest::newRow("clock set back a day") << 10 << qint64(-86400) << qint64(600);
        QTest::newRow("no wait") << 0 << qint64(0) << qint64(0);
    }
    void remaining() {
        QFETCH(int, wait);
        QFETCH(qint64, age);
        QFETCH(qint64, remaining);
        // A fixed now keeps the rows independent of the real clock; the failure time is derived
        // from it as now - age.
        const qint64 now = 1'800'000'000;
        QCOMPARE(ExamRules::Remaining(wait, now - age, now), remaining);
    }
};

QTEST_APPLESS_MAIN(ExamRulesTest)
#include "tst_exam_rules.moc"
