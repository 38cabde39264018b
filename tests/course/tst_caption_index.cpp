// Searching what is said: the cues of many items, by item and time, with caps on what is
// handed back and counts of everything found.
#include "course/CaptionIndex.h"

#include <QtTest>

namespace {
// Each pair is a start in milliseconds and a text; the end is always a second later, so 500 gives
// a cue from 500 to 1500.
QVector<Cue> Cues(const QVector<QPair<qint64, QString>>& list) {
    QVector<Cue> cues;
    for (const auto& p : list)
        cues.append(Cue{p.first, p.first + 1000, p.second});
    return cues;
}

// Seven cues in all: three for item 3, and for item 0 one Persian and three English.
CaptionIndex Fixture() {
    CaptionIndex index;
    // Added out of item order, and cues out of time order across languages.
    index.Set(3, QStringLiteral("en"),
              Cues({{2000, QStringLiteral("another cat")},
                    {9000, QStringLiteral("cat again")},
                    {12000, QStringLiteral("CAT")}}));
    // At 1000 this falls between the English cues at 500 and 5000, so a search that walked one
    // language after the other would give the wrong order.
    index.Set(0, QStringLiteral("fa"), Cues({{1000, QString::fromUtf8("سلام دنیا")}}));
    index.Set(0, QStringLiteral("en"),
              Cues({{500, QStringLiteral("Hello world")},
                    {5000, QStringLiteral("The Cat sat")},
                    {7000, QStringLiteral("multi\nline")}}));
    return index;
}

// Keeps the order of the hits, so comparing the string checks the order as well as the contents.
QString Show(const QVector<CaptionIndex::Hit>& hits) {
    QStringList out;
    for (const auto& h : hits)
        out << QStringLiteral("%1 %2 %3 %4").arg(h.item).arg(h.start).arg(h.lang, h.text);
    return out.join(QLatin1String("; "));
}

QString Show(const QHash<int, int>& counts) {
    QStringList out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    // A QHash has no fixed order of iteration; without the sort the same counts could give
    // different strings.
    out.sort();
    return out.join(QLatin1Char(' '));
}
} // namespace

class TestCaptionIndex : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void replaceAndForget();
};

void TestCaptionIndex::find_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("perItem");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<QString>("counts");
    // Letter case is ignored: "cat" also finds "Cat" and "CAT".
    QTest::newRow("two items, by item then time")
        << "cat" << 5 << 50
        << "0 5000 en The Cat sat; 3 2000 en another cat; 3 9000 en cat again; "
           "3 12000 en CAT"
        << "0:1 3:3";
    // Item 3 loses its third hit, the one at 12000, but its count stays 3.
    QTest::newRow("capped per item, all counted")
        << "cat" << 2 << 50 << "0 5000 en The Cat sat; 3 2000 en another cat; 3 9000 en cat again"
        << "0:1 3:3";
    // Item 0 takes one of the two places, which leaves one for item 3; the counts are as in the
    // uncapped row.
    QTest::newRow("capped in all, all counted")
        << "cat" << 5 << 2 << "0 5000 en The Cat sat; 3 2000 en another cat"
        << "0:1 3:3";
    // The cue is stored as "multi\nline"; a space matches the break, and the hit's text comes back
    // with a space too.
    QTest::newRow("across a cue's line break") << "multi line" << 5 << 50 << "0 7000 en multi line"
                                               << "0:1";
    // "The Cat sat" and "multi\nline" are neighbours in item 0, so texts joined with nothing
    // between them would match here.
    QTest::newRow("never across two cues") << "satmulti" << 5 << 50 << ""
                                           << "";
    // "Hello world" holds three of the letter and "multi line" two, yet each cue is listed and
    // counted once.
    QTest::newRow("one hit per cue")
        << "l" << 5 << 50 << "0 500 en Hello world; 0 7000 en multi line"
        << "0:2";
    QTest::newRow("Persian, among English by time")
        << QString::fromUtf8("دنیا") << 5 << 50 << QString::fromUtf8("0 1000 fa سلام دنیا")
        << "0:1";
    // A lone space is a real search text, not an empty one; "CAT" has no space, so item 3 counts
    // 2.
    QTest::newRow("languages merged by time")
        << " " << 5 << 50
        << QString::fromUtf8("0 500 en Hello world; 0 1000 fa سلام دنیا; 0 5000 en The Cat sat; "
                             "0 7000 en multi line; 3 2000 en another cat; 3 9000 en cat again")
        << "0:4 3:2";
    QTest::newRow("empty finds nothing") << "" << 5 << 50 << ""
                                         << "";
    QTest::newRow("no match") << "dog" << 5 << 50 << ""
                              << "";
}

void TestCaptionIndex::find() {
    QFETCH(QString, text);
    QFETCH(int, perItem);
    QFETCH(int, total);
    QFETCH(QString, hits);
    QFETCH(QString, counts);
    const CaptionIndex index = Fixture();
    QHash<int, int> found;
    QCOMPARE(Show(index.Find(text, perItem, total, &found)), hits);
    QCOMPARE(Show(found), counts);
    // Without counts, the same hits.
    QCOMPARE(Show(index.Find(text, perItem, total)), hits);
}

void TestCaptionIndex::replaceAndForget() {
    CaptionIndex index = Fixture();
    QCOMPARE(index.Cues(), 7);
    // Searching before the changes below means that they must also replace whatever this search
    // has built.
    QVERIFY(!index.Find(QStringLiteral("cat"), 5, 50).isEmpty()); // built once
    // Set replaces all the cues of that item and language: three go and one comes.
    index.Set(3, QStringLiteral("en"), Cues({{4000, QStringLiteral("a dog")}}));
    // An empty list takes the English cues of item 0 away and leaves its Persian one.
    index.Set(0, QStringLiteral("en"), {});
    QCOMPARE(Show(index.Find(QStringLiteral("cat"), 5, 50)), QString());
    QCOMPARE(Show(index.Find(QStringLiteral("dog"), 5, 50)), QStringLiteral("3 4000 en a dog"));
    // 7 - 3 + 1 - 3 = 2: the dog cue and the Persian one.
    QCOMPARE(index.Cues(), 2);
    index.Clear();
    // "a dog" would match this if Clear left anything searchable behind.
    QCOMPARE(Show(index.Find(QStringLiteral("a"), 5, 50)), QString());
}

QTEST_GUILESS_MAIN(TestCaptionIndex)
#include "tst_caption_index.moc"
