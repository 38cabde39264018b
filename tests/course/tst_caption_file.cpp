// Caption files through the reading path (FFmpeg's WebVTT and SubRip readers): the cues
// each file gives, or none, always within a time bound; and which cue shows at a time.
#include "course/CaptionFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every read, even of a hostile file, ends within this (generous, for a loaded machine).
constexpr qint64 kBoundMs = 15000;

// A cue as "start end text" with "|" for a line break, to compare in one string.
QString Text(const Cue& cue) {
    return QStringLiteral("%1 %2 %3")
        .arg(cue.start)
        .arg(cue.end)
        .arg(QString(cue.text).replace(QLatin1Char('\n'), QLatin1Char('|')));
}

QStringList Texts(const CaptionFile& file) {
    QStringList texts;
    for (const Cue& cue : file.Cues())
        texts << Text(cue);
    return texts;
}

// A WebVTT file of about `bytes` bytes: cue i shows "wi" for half a second from i s.
QByteArray ManyCues(qint64 bytes) {
    QByteArray out("WEBVTT\n\n");
    out.reserve(int(bytes + 100));
    for (int i = 0; out.size() < bytes; ++i)
        out += QStringLiteral("%1:%2:%3.000 --> %1:%2:%3.500\nw%4\n\n")
                   .arg(i / 3600, 2, 10, QLatin1Char('0'))
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toLatin1();
    return out;
}
} // namespace

class TestCaptionFile : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void big_data();
    void big();
    void missingFile();
    void at_data();
    void at();
};

void TestCaptionFile::read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cues"); // empty: not Ok

    QTest::newRow("plain") << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.500\nHello there\n\n"
                                         "00:03.000 --> 00:04.000\nSecond\n")
                           << QStringList{"1000 2500 Hello there", "3000 4000 Second"};
    QTest::newRow("hours and identifiers")
        << QByteArray("WEBVTT - a title\n\nintro\n01:00:00.250 --> 01:00:01.000\nLate\n")
        << QStringList{"3600250 3601000 Late"};
    QTest::newRow("multi-line") << QByteArray("WEBVTT\n\n00:00.000 --> 00:02.000\nOne\nTwo\n"
                                              "Three\n")
                                << QStringList{"0 2000 One|Two|Three"};
    // Sorted by start whatever the file's order.
    QTest::newRow("overlapping") << QByteArray("WEBVTT\n\n00:05.000 --> 00:06.000\nC\n\n"
                                               "00:01.000 --> 00:10.000\nA\n\n"
                                               "00:02.000 --> 00:03.000\nB\n")
                                 << QStringList{"1000 10000 A", "2000 3000 B", "5000 6000 C"};
    QTest::newRow("cue settings")
        << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000 align:start position:10% line:0\n"
                      "Placed\n")
        << QStringList{"1000 2000 Placed"};
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFWEBVTT\n\n00:01.000 --> 00:02.000\nMarked\n")
        << QStringList{"1000 2000 Marked"};
    QTest::newRow("CRLF") << QByteArray("WEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\nWindows\r\n"
                                        "lines\r\n\r\n00:03.000 --> 00:04.000\r\nNext\r\n")
                          << QStringList{"1000 2000 Windows|lines", "3000 4000 Next"};
    QTest::newRow("SubRip") << QByteArray("1\n00:00:01,000 --> 00:00:02,500\nFrom SubRip\n"
                                          "second line\n\n2\n00:00:03,000 --> 00:00:04,000\n"
                                          "Two\n")
                            << QStringList{"1000 2500 From SubRip|second line", "3000 4000 Two"};
    QTest::newRow("Persian") << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n"
                                           "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\n")
                             << QStringList{QString::fromUtf8("1000 2000 سلام")};
    // Only italic, bold and underline are WebVTT's own; they are dropped, any other tag too,
    // and nothing of a tag's name is left to be taken for markup.
    QTest::newRow("tags") << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n<i>it</i> <b>bo</b> "
                                        "<u>un</u> <c.loud>cl</c> <v Ann>said</v>\n")
                          << QStringList{"1000 2000 it bo un cl said"};
    QTest::newRow("script") << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n"
                                          "<script>alert(1)</script> &lt;b&gt;x&amp;y\n")
                            << QStringList{"1000 2000 alert(1) <b>x&y"};
    QTest::newRow("SubRip script")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n<script>alert(1)</script>\n")
        << QStringList{"1000 2000 alert(1)"};
    // Braces are text, not style blocks; the reader takes "\N" for a line break.
    QTest::newRow("braces and backslashes")
        << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n{\\an8}a\\Nb {x}\n")
        << QStringList{"1000 2000 {\\an8}a|b {x}"};
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("header only") << QByteArray("WEBVTT\n\n") << QStringList();
    QTest::newRow("malformed header")
        << QByteArray("WEBVTX\n\n00:01.000 --> 00:02.000\nNo\n") << QStringList();
    QTest::newRow("not captions") << QByteArray("<html><body>hello</body></html>\n")
                                  << QStringList();
    // A wrong encoding anywhere refuses the whole file, not just the cue it is in.
    QTest::newRow("Latin-1 bytes") << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nfine\n\n"
                                                 "00:03.000 --> 00:04.000\ncaf\xe9\n")
                                   << QStringList();
    const QString wide =
        QString(QChar(0xfeff)) + QStringLiteral("WEBVTT\n\n00:01.000 --> 00:02.000\nwide\n");
    QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char*>(wide.utf16()),
                                          wide.size() * 2)
                            << QStringList();
    QTest::newRow("cue ends before it starts")
        << QByteArray("WEBVTT\n\n00:05.000 --> 00:04.000\nBackwards\n") << QStringList();
}

void TestCaptionFile::read() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cues);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("c.vtt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    QElapsedTimer clock;
    clock.start();
    const CaptionFile caption = CaptionFile::Read(file.fileName());
    QVERIFY2(clock.elapsed() < kBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(Texts(caption), cues);
    QCOMPARE(caption.Ok(), !cues.isEmpty());
}

void TestCaptionFile::big_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("a long lecture") << qint64(400 * 1024) << true;
    // More cues than any lecture has, under the size limit.
    QTest::newRow("too many cues") << qint64(CaptionFile::kMaxBytes - 1024) << false;
    QTest::newRow("50 MB") << qint64(50 * 1024 * 1024) << false;
}

void TestCaptionFile::big() {
    QFETCH(qint64, bytes);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("big.vtt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Made here, not kept in the repository; the 50 MB one from a repeated block.
    const QByteArray block = ManyCues(qMin<qint64>(bytes, 8 * 1024 * 1024));
    for (qint64 written = 0; written < bytes; written += block.size())
        QVERIFY(file.write(block) == block.size());
    file.close();

    QElapsedTimer clock;
    clock.start();
    const CaptionFile caption = CaptionFile::Read(file.fileName());
    QVERIFY2(clock.elapsed() < kBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(caption.Ok(), ok);
    QCOMPARE(caption.Cues().isEmpty(), !ok);
    if (ok) QCOMPARE(Text(caption.Cues().first()), QStringLiteral("0 500 w0"));
}

void TestCaptionFile::missingFile() {
    QTemporaryDir dir;
    const CaptionFile caption = CaptionFile::Read(dir.filePath(QStringLiteral("none.vtt")));
    QVERIFY(!caption.Ok());
    QCOMPARE(caption.At(0), -1);
}

void TestCaptionFile::at_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text"); // empty: no cue
    // A: 1-10 s; B: 2-3 s inside A; C and D: both from 5 s; E: 12-13 s.
    QTest::newRow("before all") << qint64(999) << QString();
    QTest::newRow("first millisecond") << qint64(1000) << "A";
    QTest::newRow("inner cue wins") << qint64(2000) << "B";
    QTest::newRow("inner ended, outer again") << qint64(3000) << "A";
    QTest::newRow("same start: the first listed") << qint64(5500) << "C";
    QTest::newRow("same start, the first ended") << qint64(6500) << "D";
    QTest::newRow("end is not shown") << qint64(10000) << QString();
    QTest::newRow("gap") << qint64(11000) << QString();
    QTest::newRow("last") << qint64(12999) << "E";
    QTest::newRow("after all") << qint64(13000) << QString();
}

void TestCaptionFile::at() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    const CaptionFile caption = CaptionFile::FromBytes(
        "WEBVTT\n\n00:01.000 --> 00:10.000\nA\n\n00:02.000 --> 00:03.000\nB\n\n"
        "00:05.000 --> 00:06.000\nC\n\n00:05.000 --> 00:07.000\nD\n\n"
        "00:12.000 --> 00:13.000\nE\n");
    QVERIFY(caption.Ok());
    const int at = caption.At(ms);
    QCOMPARE(at < 0 ? QString() : caption.Cues().at(at).text, text);
}

QTEST_GUILESS_MAIN(TestCaptionFile)
#include "tst_caption_file.moc"
