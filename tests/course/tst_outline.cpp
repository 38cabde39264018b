// The outline a course document makes: which entries show, where, with which number,
// duration and prerequisite exam. The edge cases run through `velq outline`, the
// publisher's check, so they hold for what a publisher sees.
#include "course/CourseJson.h"
#include "course/Outline.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What one run of the tool left behind. The code stays -1 unless the process ended normally, so a
// crash or a timeout cannot pass for an exit status the tests expect.
struct Run {
    int code = -1;
    QByteArray out, err;
};

// Runs the tool to its end and collects both output channels. Blocks the test for at most a minute
// before it gives up.
Run Velq(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELQ_TOOL), args);
    Run r;
    // Also false when the program could not be started at all; the result is then the untouched
    // Run with code -1 and no output.
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to be gone, since a QProcess must not be destroyed while
        // its program still runs.
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so the exit status is asked first.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Tables stay readable: documents use ' for ", expected rows use | for TAB and end
// each line with ';'.
QByteArray Json(const char* text) {
    // Replaces every apostrophe, so a document in these tables cannot hold one inside a name.
    return QByteArray(text).replace('\'', '"');
}
QByteArray Rows(const char* text) {
    return QByteArray(text).replace('|', '\t').replace(';', '\n');
}
} // namespace

// Qt Test calls each private slot as a test; a slot ending in _data fills the table that the slot
// of the same name is then run over, once for each row.
class TestOutline : public QObject {
    Q_OBJECT
private slots:
    void velqOutline_data();
    void velqOutline();
    void missingFile();
    void itemValues();
    void captions_data();
    void captions();
    void durationText_data();
    void durationText();
    void rewriteImages_data();
    void rewriteImages();
};

// Each row gives a document, the passed exams, the exact output and the exit status. An item's
// line holds kind, number, identifier, the exam it waits for, open or closed, duration, segment
// and name, with - for none; a segment's line holds only kind, -, identifier and name.
void TestOutline::velqOutline_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("passed"); // empty: no --passed
    // Numbers run through the whole course and do not restart at a segment. In the second row the
    // unknown 'pdf' and 'Vid' entries use up 3 and 4, so C after them gets 5.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<int>("status");

    QTest::newRow("items before the first segment sit at the top")
        << Json("[{'_id':'a1','type':'vid','stat':1,'cdn':[1],'name':'Welcome'},"
                "{'_id':'a2','type':'txt','stat':1,'name':'Read me'},"
                "{'_id':'51','type':'seg','stat':1,'name':'One'},"
                "{'_id':'a3','type':'aud','stat':1,'cdn':[0],'name':'Talk'}]")
        << QString()
        << Rows("vid|1|a1|-|open|-|-|Welcome;"
                "txt|2|a2|-|open|-|-|Read me;"
                "seg|-|51|One;"
                "aud|3|a3|-|open|-|51|Talk;")
        << 0;
    // A hidden segment changes nothing: what follows it stays in the segment before.
    QTest::newRow("numbering runs on; hidden entries take none, unknown types leave a gap")
        << Json("[{'_id':'51','type':'seg','stat':1,'name':'One'},"
                "{'_id':'01','type':'vid','stat':1,'cdn':[1],'name':'A'},"
                "{'_id':'02','type':'vid','stat':0,'cdn':[1],'name':'hidden'},"
                "{'_id':'03','type':'vid','cdn':[1],'name':'no stat'},"
                "{'_id':'04','type':'dls','stat':2,'name':'B'},"
                "{'_id':'05','type':'pdf','stat':1,'name':'unknown'},"
                "{'_id':'06','type':'Vid','stat':1,'cdn':[1],'name':'wrong case'},"
                "{'_id':'52','type':'seg','stat':0,'name':'hidden segment'},"
                "{'_id':'07','type':'exm','stat':1,'name':'C'},"
                "{'_id':'53','type':'seg','stat':1,'name':'Two'},"
                "{'_id':'08','type':'txt','stat':1,'name':'D'},"
                "7, 'x', null]")
        << QString()
        << Rows("seg|-|51|One;"
                "vid|1|01|-|open|-|51|A;"
                "dls|2|04|-|open|-|51|B;"
                "exm|5|07|-|open|-|51|C;"
                "seg|-|53|Two;"
                "txt|6|08|-|open|-|53|D;")
        << 0;
    // Any array with an element in it is enough, even [0,0]; an empty, absent or non-array 'cdn'
    // hides the entry. The three hidden ones take no number, so T starts at 1.
    QTest::newRow("media without hosts hidden; text and exam need none")
        << Json("[{'_id':'01','type':'vid','stat':1,'cdn':[],'name':'empty'},"
                "{'_id':'02','type':'aud','stat':1,'name':'absent'},"
                "{'_id':'03','type':'vid','stat':1,'cdn':'1','name':'not an array'},"
                "{'_id':'04','type':'txt','stat':1,'name':'T'},"
                "{'_id':'05','type':'exm','stat':1,'name':'E'},"
                "{'_id':'06','type':'vid','stat':1,'cdn':[0,0],'name':'V'}]")
        << QString()
        << Rows("txt|1|04|-|open|-|-|T;"
                "exm|2|05|-|open|-|-|E;"
                "vid|3|06|-|open|-|-|V;")
        << 0;
    // The flag has to be the number 1. With true, the item after E1 waits for nothing; with 1, the
    // item after E2 names e2 and stays closed until that exam is passed.
    QTest::newRow("preq true is no prerequisite, preq 1 is")
        << Json("[{'_id':'e1','type':'exm','stat':1,'exam':{'preq':true},'name':'E1'},"
                "{'_id':'01','type':'txt','stat':1,'name':'after E1'},"
                "{'_id':'e2','type':'exm','stat':1,'exam':{'preq':1},'name':'E2'},"
                "{'_id':'02','type':'txt','stat':1,'name':'after E2'}]")
        << QString()
        << Rows("exm|1|e1|-|open|-|-|E1;"
                "txt|2|01|-|open|-|-|after E1;"
                "exm|3|e2|-|open|-|-|E2;"
                "txt|4|02|e2|closed|-|-|after E2;")
        << 0;
    // Media times are milliseconds and are cut, not rounded: 3723999 gives 3723 seconds, shown as
    // 1:02:03. Text and exam times are minutes, so 90 gives 1:30:00, and an exam's time counts
    // only inside its 'exam' object. A fraction, a string or a negative number gives no duration.
    QTest::newRow("durations")
        << Json("[{'_id':'01','type':'vid','stat':1,'cdn':[1],'time':90.5,'name':'fraction'},"
                "{'_id':'02','type':'aud','stat':1,'cdn':[1],'time':330000,'name':'aud'},"
                "{'_id':'03','type':'vid','stat':1,'cdn':[1],'time':3723999,'name':'cut'},"
                "{'_id':'04','type':'vid','stat':1,'cdn':[1],'time':'330000','name':'string'},"
                "{'_id':'05','type':'exm','stat':1,'exam':{'time':30},'name':'exam'},"
                "{'_id':'06','type':'exm','stat':1,'time':30,'name':'outer time'},"
                "{'_id':'07','type':'txt','stat':1,'time':90,'name':'txt'},"
                "{'_id':'08','type':'dls','stat':1,'time':-5,'name':'negative'}]")
        << QString()
        << Rows("vid|1|01|-|open|-|-|fraction;"
                "aud|2|02|-|open|5:30|-|aud;"
                "vid|3|03|-|open|1:02:03|-|cut;"
                "vid|4|04|-|open|-|-|string;"
                "exm|5|05|-|open|30:00|-|exam;"
                "exm|6|06|-|open|-|-|outer time;"
                "txt|7|07|-|open|1:30:00|-|txt;"
                "dls|8|08|-|open|-|-|negative;")
        << 0;

    // Two prerequisite exams in a row, then an item in a later segment.
    const QByteArray chain =
        Json("[{'_id':'e1','type':'exm','stat':1,'exam':{'preq':1},'name':'E1'},"
             "{'_id':'e2','type':'exm','stat':1,'exam':{'preq':1},'name':'E2'},"
             "{'_id':'51','type':'seg','stat':1,'name':'Later'},"
             "{'_id':'01','type':'vid','stat':1,'cdn':[1],'name':'V'}]");
    // Each item waits for the nearest prerequisite exam before it, and a segment in between does
    // not end that: V in segment 51 still waits for e2.
    QTest::newRow("chain, nothing passed") << chain << QString()
                                           << Rows("exm|1|e1|-|open|-|-|E1;"
                                                   "exm|2|e2|e1|closed|-|-|E2;"
                                                   "seg|-|51|Later;"
                                                   "vid|3|01|e2|closed|-|51|V;")
                                           << 0;
    // Passing e1 opens e2 alone. V names e2, which is not passed yet, so it stays closed.
    QTest::newRow("chain, first passed") << chain << QStringLiteral("e1")
                                         << Rows("exm|1|e1|-|open|-|-|E1;"
                                                 "exm|2|e2|e1|open|-|-|E2;"
                                                 "seg|-|51|Later;"
                                                 "vid|3|01|e2|closed|-|51|V;")
                                         << 0;
    // The chain is not followed backwards: V opens as soon as e2 is passed, although e2 itself is
    // still closed behind e1.
    QTest::newRow("chain, second passed") << chain << QStringLiteral("e2")
                                          << Rows("exm|1|e1|-|open|-|-|E1;"
                                                  "exm|2|e2|e1|closed|-|-|E2;"
                                                  "seg|-|51|Later;"
                                                  "vid|3|01|e2|open|-|51|V;")
                                          << 0;
    // The list is separated by commas, its order does not matter, and its identifiers are matched
    // after the same lower-casing as those in the document.
    QTest::newRow("chain, both passed, written in upper case") << chain << QStringLiteral("E2,E1")
                                                               << Rows("exm|1|e1|-|open|-|-|E1;"
                                                                       "exm|2|e2|e1|open|-|-|E2;"
                                                                       "seg|-|51|Later;"
                                                                       "vid|3|01|e2|open|-|51|V;")
                                                               << 0;

    // Identifiers come out in lower case and without hyphens, and one with an odd number of digits
    // gets a leading zero, so abc becomes 0abc. References to the exam and the segment use the
    // same form; otherwise the tool's output could not be joined on them.
    QTest::newRow("identifiers re-encoded")
        << Json("[{'_id':'5F0E3A9C2B7D41E8A6C09D13','type':'seg','stat':1,'name':'S'},"
                "{'_id':'5f0e-3a9c-2b7d-41e8-a6c0-9d14','type':'exm','stat':1,"
                "'exam':{'preq':1},'name':'E'},"
                "{'_id':'abc','type':'txt','stat':1,'name':'odd'}]")
        << QString()
        << Rows("seg|-|5f0e3a9c2b7d41e8a6c09d13|S;"
                "exm|1|5f0e3a9c2b7d41e8a6c09d14|-|open|-|5f0e3a9c2b7d41e8a6c09d13|E;"
                "txt|2|0abc|5f0e3a9c2b7d41e8a6c09d14|closed|-|5f0e3a9c2b7d41e8a6c09d13|odd;")
        << 0;
    // A tab or line break in a name would split the row, so each such character turns into one
    // space: the \r\n between c and d leaves two. The doubled backslashes here leave the escapes
    // to the JSON parser, and the expected name is spelt as UTF-8 bytes.
    QTest::newRow("names keep one line")
        << Json("[{'_id':'51','type':'seg','stat':1,'name':'a\\tb'},"
                "{'_id':'01','type':'txt','stat':1,'name':'c\\r\\nd \\u062f\\u0631\\u0633'}]")
        << QString()
        << QByteArray("seg\t-\t51\ta b\ntxt\t1\t01\t-\topen\t-\t51\tc  d "
                      "\xd8\xaf\xd8\xb1\xd8\xb3\n")
        << 0;
    // A course without entries is valid: no output and status 0, unlike the two malformed
    // documents below.
    QTest::newRow("empty array") << Json("[]") << QString() << QByteArray() << 0;
    // The comma before the closing brace makes the document unreadable. Nothing is printed on
    // standard output then, not even the entry before the mistake.
    QTest::newRow("not JSON") << Json("[{'_id':'01','type':'txt','stat':1,}]") << QString()
                              << QByteArray() << 3;
    // Well-formed JSON is not enough; the top level has to be an array, and anything else ends
    // with the same status as a syntax error.
    QTest::newRow("an object, not an array")
        << Json("{'_id':'01','type':'txt','stat':1}") << QString() << QByteArray() << 3;
}

// Writes the row's document to a temporary file, runs the tool on it and compares all it answers.
void TestOutline::velqOutline() {
    QFETCH(QByteArray, data);
    QFETCH(QString, passed);
    QFETCH(QByteArray, rows);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing flushes the data, which the tool reads from another process.
    file.close();

    QStringList args{QStringLiteral("outline"), path};
    // An empty value leaves the option out altogether instead of passing it an empty list.
    if (!passed.isEmpty()) args << QStringLiteral("--passed") << passed;
    const Run r = Velq(args);
    // Compared before the status because a failed QCOMPARE leaves the function: a wrong outline is
    // then reported with its rows and not just by a number.
    QCOMPARE(r.out, rows);
    QCOMPARE(r.code, status);
    // Standard error has to be silent on success and has to say something on failure, so both
    // directions are checked at once.
    QCOMPARE(r.err.isEmpty(), status == 0);
}

// A file that cannot be read has its own status, 1, apart from the 3 for unusable content, and the
// message names the file.
void TestOutline::missingFile() {
    QTemporaryDir dir;
    const Run r = Velq({QStringLiteral("outline"), dir.filePath(QStringLiteral("none.json"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("none.json"));
}

// The values the course screen, the foot bar, the engine and the exam overlay take.
void TestOutline::itemValues() {
    // Four entries, one for each combination looked at below: audio with two variants, video with
    // one, a text, and an exam that is listed as passed.
    const QJsonArray data =
        CourseJson::Data(Json("[{'_id':'01','type':'aud','stat':1,'time':61999,'img':'p.png',"
                              "'size':[3000000000,500],'cdn':[6,-1],"
                              "'items':[{'name':'Start','time':0},{'name':'End','time':40.5},"
                              "{'time':50}]},"
                              "{'_id':'02','type':'vid','stat':1,'cdn':[1],'size':[10]},"
                              "{'_id':'03','type':'dls','stat':1,'text':'<img src=/img/a>'},"
                              "{'_id':'04','type':'exm','stat':1,'exam':{'mark':60,'time':2,"
                              "'wait':5,'preq':1,'online':2},'items':[{'desc':'Q'}]}]"));
    const Outline o = Outline::Build(data, {QStringLiteral("04")});
    QCOMPARE(o.items.size(), 4);

    const Outline::Item& aud = o.items[0];
    QCOMPARE(aud.kind, Outline::kMedia);
    QVERIFY(aud.audio);
    // 61999 ms is cut to 61 whole seconds.
    QCOMPARE(aud.seconds, 61);
    QCOMPARE(aud.img, QStringLiteral("p.png"));
    const MediaItem media = aud.Media();
    // The identifier is decoded from its hexadecimal form, so '01' becomes the single byte 0x01.
    QCOMPARE(media.id, QByteArray("\x01"));
    // Larger than a 32-bit integer can hold, so the size has to stay 64 bits wide all the way from
    // the JSON.
    QCOMPARE(media.size[0], qint64(3000000000));
    QCOMPARE(media.size[1], qint64(500));
    QCOMPARE(media.hosts[0], 6); // raw masks: the engine turns them into hosts
    QCOMPARE(media.hosts[1], -1);
    // The audio entry has a second size and a second host mask. The video below has neither, so
    // asking for the low variant there has no effect.
    QVERIFY(media.UsesLow(true));
    // The third chapter has no name and the second an unusable time, yet both are kept.
    QCOMPARE(aud.chapters.size(), 3);
    QCOMPARE(aud.chapters[1].name, QStringLiteral("End"));
    QCOMPARE(aud.chapters[1].start, 0); // 40.5 is no whole number
    QCOMPARE(aud.chapters[2].start, 50);

    const Outline::Item& vid = o.items[1];
    QVERIFY(!vid.audio);
    QVERIFY(!vid.Media().UsesLow(true)); // no variant
    // The second element is absent from 'cdn' and reads as 0.
    QCOMPARE(vid.hosts[1], 0);

    const Outline::Item& text = o.items[2];
    QCOMPARE(text.kind, Outline::kText);
    QCOMPARE(text.body, QStringLiteral("<img src=/img/a>")); // rewritten only when shown

    const Outline::Item& exam = o.items[3];
    QCOMPARE(exam.kind, Outline::kExam);
    QCOMPARE(exam.mark, 60);
    QCOMPARE(exam.minutes, 2);
    // Derived from the minutes in the 'exam' object: 2 × 60.
    QCOMPARE(exam.seconds, 120);
    QCOMPARE(exam.wait, 5);
    QVERIFY(exam.preq);
    // The document says 2 here, so the flag is not limited to the value 1.
    QVERIFY(exam.online);
    QCOMPARE(exam.questions.size(), 1);
    QVERIFY(exam.passed);
    // The exam's own flag closes what comes after it, never the exam itself; no prerequisite exam
    // stands before it, so it is open.
    QVERIFY(!o.Closed(3));
}

void TestOutline::captions_data() {
    QTest::addColumn<QByteArray>("caps"); // the value of a video entry's "caps"
    QTest::addColumn<QString>("refs");    // "lang=name" joined with ' '
    QTest::newRow("two languages") << Json("[{'lang':'en','name':'a.en.vtt'},"
                                           "{'lang':'fa','name':'a.fa.vtt'}]")
                                   << "en=a.en.vtt fa=a.fa.vtt";
    // Names are read as given: the data folder's rule is applied where they are used.
    QTest::newRow("name kept as given")
        << Json("[{'lang':'en','name':'../x.vtt'}]") << "en=../x.vtt";
    // One language gives one caption, and the earlier entry wins.
    QTest::newRow("language twice: the first") << Json("[{'lang':'en','name':'1.vtt'},"
                                                       "{'lang':'en','name':'2.vtt'}]")
                                               << "en=1.vtt";
    // Both 'lang' and 'name' have to be strings. A bad element is dropped on its own, so the valid
    // last one still comes through.
    QTest::newRow("missing or wrong types skipped")
        << Json("[{'lang':'en'},{'name':'n.vtt'},{'lang':1,'name':'o.vtt'},'x',"
                "{'lang':'de','name':['p.vtt']},{'lang':'ku','name':'k.vtt'}]")
        << "ku=k.vtt";
    QTest::newRow("not an array") << Json("{'lang':'en','name':'a.vtt'}") << "";
}

void TestOutline::captions() {
    QFETCH(QByteArray, caps);
    QFETCH(QString, refs);
    // The row's value is spliced in as the video's 'caps', followed by a text entry that has
    // well-formed captions of its own.
    const QJsonArray data = CourseJson::Data(
        Json("[{'_id':'01','type':'vid','stat':1,'cdn':[1],'size':[10],'caps':") + caps +
        Json("},{'_id':'02','type':'txt','stat':1,'caps':[{'lang':'en','name':'t.vtt'}]}]"));
    const Outline o = Outline::Build(data, {});
    // Unusable captions must not cost the entry itself its place in the outline.
    QCOMPARE(o.items.size(), 2);
    QStringList got;
    for (const CaptionRef& ref : o.items[0].caps)
        got << ref.lang + QLatin1Char('=') + ref.name;
    // Joined in the order found, so a change of order fails as well.
    QCOMPARE(got.join(QLatin1Char(' ')), refs);
    QVERIFY(o.items[1].caps.isEmpty()); // only media entries have captions
}

// Minutes are always written, even as 0, but get a leading zero only when hours stand before them:
// 3723 is 1 × 3600 + 2 × 60 + 3, hence 1:02:03. Hours run on past a day, and zero gives an empty
// text.
void TestOutline::durationText_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("5") << 5 << "0:05";
    QTest::newRow("60") << 60 << "1:00";
    QTest::newRow("330") << 330 << "5:30";
    QTest::newRow("599") << 599 << "9:59";
    QTest::newRow("900") << 900 << "15:00";
    QTest::newRow("3600") << 3600 << "1:00:00";
    QTest::newRow("3723") << 3723 << "1:02:03";
    QTest::newRow("86399") << 86399 << "23:59:59";
    QTest::newRow("90000, a day and more") << 90000 << "25:00:00";
}

void TestOutline::durationText() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(Outline::DurationText(seconds), text);
}

// The replacement works on the plain text and knows nothing of tags: /img/ is exchanged wherever
// it stands, even in a link to another site, and only in lower case.
void TestOutline::rewriteImages_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("image source") << R"(<img src="/img/a.png">)"
                                  << R"(<img src="/c/data/a.png">)";
    QTest::newRow("inside a web address") << R"(<a href="https://x.test/img/b">b</a>)"
                                          << R"(<a href="https://x.test/c/data/b">b</a>)";
    QTest::newRow("every occurrence") << "/img/a /img/b"
                                      << "/c/data/a /c/data/b";
    QTest::newRow("upper case untouched") << "/IMG/a /Img/b"
                                          << "/IMG/a /Img/b";
}

void TestOutline::rewriteImages() {
    QFETCH(QString, body);
    QFETCH(QString, shown);
    QCOMPARE(Outline::RewriteImages(body, QStringLiteral("/c/data")), shown);
}

// Needs no display: only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestOutline)
#include "tst_outline.moc"
