// The reading rules of the course document: what a malformed key reads as.
#include "course/CourseJson.h"

#include <QJsonDocument>
#include <QtTest>
#include <limits>

namespace {
// The value of "v" in a one-key object written as JSON; absent when the text is "{}".
QJsonValue Value(const QByteArray& objectText) {
    // Text that doesn't parse, or isn't an object, gives an empty object here, so its value reads
    // as absent too.
    return QJsonDocument::fromJson(objectText).object().value(QLatin1String("v"));
}
} // namespace

class TestCourseJson : public QObject {
    Q_OBJECT
private slots:
    void number_data();
    void number();
    void identifier_data();
    void identifier();
    void otherTypesReadAsDefaults();
    void storedTexts_data();
    void storedTexts();
};

// Each row gives one JSON value and what it reads as in 32 and in 64 bits; the two differ only
// where the value fits just the wider type.
void TestCourseJson::number_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("number64");
    QTest::newRow("whole") << QByteArray(R"({"v": 5})") << 5 << qint64(5);
    QTest::newRow("whole written with a fraction") << QByteArray(R"({"v": 5.0})") << 5 << qint64(5);
    // A fraction is refused, not rounded or cut: 5.5 reads as 0, not as 5 or 6.
    QTest::newRow("fraction") << QByteArray(R"({"v": 5.5})") << 0 << qint64(0);
    // Digits in a string are not converted; only a JSON number counts.
    QTest::newRow("string") << QByteArray(R"({"v": "5"})") << 0 << qint64(0);
    QTest::newRow("true") << QByteArray(R"({"v": true})") << 0 << qint64(0);
    QTest::newRow("absent") << QByteArray("{}") << 0 << qint64(0);
    QTest::newRow("null") << QByteArray(R"({"v": null})") << 0 << qint64(0);
    QTest::newRow("negative") << QByteArray(R"({"v": -3})") << -3 << qint64(-3);
    // Out of range reads as 0 rather than as the nearest limit, and the same holds on the negative
    // side.
    QTest::newRow("huge") << QByteArray(R"({"v": 1e300})") << 0 << qint64(0);
    QTest::newRow("huge negative") << QByteArray(R"({"v": -1e300})") << 0 << qint64(0);
    // A byte size above 2 GiB: too big for an int, exact over 64 bits.
    QTest::newRow("above int") << QByteArray(R"({"v": 3000000000})") << 0 << qint64(3000000000);
    // The lowest int is itself in range, so the lower bound has to be inclusive.
    QTest::newRow("int minimum") << QByteArray(R"({"v": -2147483648})")
                                 << std::numeric_limits<int>::min() << qint64(-2147483648LL);
    // The largest qint64 is about 9.22e18, so 1e19 is past it. Converting such a double without a
    // range check is undefined behaviour in C++.
    QTest::newRow("above 64 bits") << QByteArray(R"({"v": 1e19})") << 0 << qint64(0);
}

void TestCourseJson::number() {
    QFETCH(QByteArray, json);
    QFETCH(int, number);
    QFETCH(qint64, number64);
    QCOMPARE(CourseJson::Number(Value(json)), number);
    QCOMPARE(CourseJson::Number64(Value(json)), number64);
}

void TestCourseJson::identifier_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("hex"); // the bytes, re-encoded
    QTest::newRow("lower case") << QByteArray(R"({"v": "5f0e3a9c2b7d41e8a6c09d13"})")
                                << QByteArray("5f0e3a9c2b7d41e8a6c09d13");
    QTest::newRow("upper case") << QByteArray(R"({"v": "5F0E3A9C2B7D41E8A6C09D13"})")
                                << QByteArray("5f0e3a9c2b7d41e8a6c09d13");
    // Dashes, spaces, colons, "x" and "_" drop out, and the 24 digits left pair up into the same
    // 12 bytes as in the rows above.
    QTest::newRow("other characters skipped")
        << QByteArray(R"({"v": "5f0e-3a9c 2b7d:41e8xa6c0_9d13"})")
        << QByteArray("5f0e3a9c2b7d41e8a6c09d13");
    // An odd count of digits: the first digit stands alone in the first byte.
    QTest::newRow("odd count") << QByteArray(R"({"v": "abc"})") << QByteArray("0abc");
    // A number is not read as its digits: 12 gives no bytes, not the byte 0x12.
    QTest::newRow("a number") << QByteArray(R"({"v": 12})") << QByteArray();
    QTest::newRow("absent") << QByteArray("{}") << QByteArray();
}

void TestCourseJson::identifier() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, hex);
    // toHex() writes lower case, so the upper case row expects lower case digits; it is the bytes
    // that are compared, not the spelling.
    QCOMPARE(CourseJson::Id(Value(json)).toHex(), hex);
}

void TestCourseJson::otherTypesReadAsDefaults() {
    // One key of each type, read below by the reader that fits it and by ones that don't; a wrong
    // type gives an empty value instead of a conversion.
    const QJsonObject o =
        QJsonDocument::fromJson(R"({"s": "x", "n": 1, "a": [1], "o": {"k": 1}})").object();
    QCOMPARE(CourseJson::Text(o.value(QLatin1String("s"))), QStringLiteral("x"));
    QCOMPARE(CourseJson::Text(o.value(QLatin1String("n"))), QString());
    QCOMPARE(CourseJson::Array(o.value(QLatin1String("a"))).size(), 1);
    QVERIFY(CourseJson::Array(o.value(QLatin1String("o"))).isEmpty());
    // An absent key gives an empty array, just as a wrong type does, so a caller can loop over the
    // result without checking first.
    QVERIFY(CourseJson::Array(o.value(QLatin1String("none"))).isEmpty());
    QCOMPARE(CourseJson::Object(o.value(QLatin1String("o"))).size(), 1);
    QVERIFY(CourseJson::Object(o.value(QLatin1String("a"))).isEmpty());
}

// Each text goes through both readers: Info wants an object at the top and Data an array, so at
// most one of them can accept it.
void TestCourseJson::storedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("infoValid");
    QTest::addColumn<int>("infoKeys");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<int>("dataEntries");
    QTest::newRow("object") << R"({"name": "C", "img": "a.png"})" << true << 2 << false << 0;
    // The empty object counts as an entry: Data doesn't drop entries for lacking keys.
    QTest::newRow("array") << R"([{"type": "seg"}, {}])" << false << 0 << true << 2;
    QTest::newRow("not JSON") << R"({"name": )" << false << 0 << false << 0;
    // Empty text is invalid for both readers, not a valid document with nothing in it.
    QTest::newRow("empty") << "" << false << 0 << false << 0;
}

void TestCourseJson::storedTexts() {
    QFETCH(QString, text);
    QFETCH(bool, infoValid);
    QFETCH(int, infoKeys);
    QFETCH(bool, dataValid);
    QFETCH(int, dataEntries);
    // Starts as the opposite of what is expected, so a reader that leaves the flag untouched fails
    // the row.
    bool valid = !infoValid;
    QCOMPARE(CourseJson::Info(text, &valid).size(), infoKeys);
    QCOMPARE(valid, infoValid);
    // Set again because the flag still holds the answer from Info, which could pass for the one
    // from Data, as in the "empty" row where both are false.
    valid = !dataValid;
    QCOMPARE(CourseJson::Data(text, &valid).size(), dataEntries);
    QCOMPARE(valid, dataValid);
}

QTEST_GUILESS_MAIN(TestCourseJson)
#include "tst_course_json.moc"
