// The learner's notes in the real database, and their Markdown export byte for byte.
#include "app/Database.h"
#include "library/NoteStore.h"
#include "library/NotesMarkdown.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Twelve-byte keys, each filled with one repeated byte so that they differ throughout. The two
// item keys sort in name order, 0x0a before 0x0b.
const QByteArray kLid(12, '\x31');
const QByteArray kCid(12, '\x32');
const QByteArray kOther(12, '\x33');
const QByteArray kFirst(12, '\x0a');
const QByteArray kSecond(12, '\x0b');

// Sets only what the export rows vary. The id is left alone, so an expected export must not depend
// on it.
Note Make(const QByteArray& item, int second, const QString& text) {
    Note note;
    note.item = item;
    note.second = second;
    note.text = text;
    return note;
}
} // namespace

// Lets addColumn and QFETCH carry a list of notes as test data. The macro specialises a Qt
// template, so it has to stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Note>)

class NotesTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the tests, and a failure here keeps them from running.
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(Database::Open());
    }
    // Runs before every test function and every data row, so no test sees notes left by another.
    // The query uses the default connection, which must be open by then.
    void init() { QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM notes"))); }

    // A note is added at its second, read back by item and second whatever the order it
    // was made in, edited, and deleted; another course's notes stay apart.
    void addEditDelete() {
        // Added at 95, 40 and 12 seconds, the exact reverse of the order expected back, so
        // insertion order cannot pass.
        const qint64 late = NoteStore::Add(kLid, kCid, kSecond, 95, QStringLiteral("late"));
        // The text goes in as a null string and must come back empty but not null.
        const qint64 mark = NoteStore::Add(kLid, kCid, kFirst, 40, QString());
        const qint64 early = NoteStore::Add(kLid, kCid, kFirst, 12, QStringLiteral("<b>x</b>"));
        // Shares the first key and the item with the notes above, so only the course key keeps it
        // out of their lists.
        QVERIFY(NoteStore::Add(kLid, kOther, kFirst, 5, QStringLiteral("elsewhere")) > 0);
        QVERIFY(late > 0 && mark > 0 && early > 0);

        QList<Note> notes = NoteStore::Course(kLid, kCid);
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes[0].id, early);
        QCOMPARE(notes[0].second, 12);
        QCOMPARE(notes[0].text, QStringLiteral("<b>x</b>")); // stored as written
        QCOMPARE(notes[1].id, mark);
        QVERIFY(!notes[1].text.isNull() && notes[1].text.isEmpty()); // a bookmark
        QCOMPARE(notes[2].id, late);
        QCOMPARE(NoteStore::Item(kLid, kCid, kFirst).size(), 2);

        QVERIFY(NoteStore::Edit(mark, QStringLiteral("now a note")));
        QCOMPARE(NoteStore::Item(kLid, kCid, kFirst)[1].text, QStringLiteral("now a note"));
        QVERIFY(NoteStore::Remove(early));
        QVERIFY(!NoteStore::Remove(early)); // gone already
        QVERIFY(!NoteStore::Edit(early, QStringLiteral("x")));
        notes = NoteStore::Course(kLid, kCid);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].id, mark);
        QCOMPARE(NoteStore::Course(kLid, kOther).size(), 1);
    }

    void time_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << "0:00:00";
        // 754 = 12 * 60 + 34; minutes and seconds are padded to two digits, hours are not.
        QTest::newRow("minutes") << 754 << "0:12:34";
        QTest::newRow("hours") << 3725 << "1:02:05";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
    }
    void time() {
        QFETCH(int, second);
        QFETCH(QString, text);
        QCOMPARE(NotesMarkdown::Time(second), text);
    }

    // The export: headings in the outline's order (not the order the notes were made or
    // stored in), times as h:mm:ss, bookmarks as a time alone, markup shown as written.
    void markdown_data() {
        // Column names and types must match the QFETCH calls in markdown().
        QTest::addColumn<QList<Note>>("notes");
        QTest::addColumn<QByteArray>("expected");
        // Both items are still passed in, so an item without notes must get no heading.
        QTest::newRow("no notes") << QList<Note>{} << QByteArray("# Course\n");
        QTest::newRow("outline order")
            << QList<Note>{Make(kSecond, 3725, "Later"), Make(kFirst, 70, "Second"),
                           Make(kFirst, 5, "First")}
            << QByteArray("# Course\n\n## Intro\n\n- 0:00:05 First\n- 0:01:10 Second\n\n"
                          "## Deep dive\n\n- 1:02:05 Later\n");
        // The blank line stays empty, later lines are indented by two spaces to remain in the list
        // item, and the spaces after "two" are dropped.
        QTest::newRow("bookmark and lines")
            << QList<Note>{Make(kFirst, 9, ""), Make(kFirst, 10, "one\n\ntwo  \nthree")}
            << QByteArray("# Course\n\n## Intro\n\n- 0:00:09\n- 0:00:10 one\n\n  two\n  three\n");
        QTest::newRow("markup as written")
            << QList<Note>{Make(kFirst, 1, "<b>bold</b> *a* [l](u) &amp; # x"),
                           Make(kFirst, 2, "- not a list")}
            << QByteArray("# Course\n\n## Intro\n\n"
                          "- 0:00:01 \\<b\\>bold\\</b\\> \\*a\\* \\[l\\](u) \\&amp; \\# x\n"
                          "- 0:00:02 \\- not a list\n");
        // A key absent from the outline is headed by its hex digits, 24 for 12 bytes. It comes
        // last although it is first in the input and its bytes sort lowest.
        QTest::newRow("unknown item last")
            << QList<Note>{Make(QByteArray(12, '\x01'), 3, "gone"), Make(kSecond, 4, "here")}
            << QByteArray("# Course\n\n## Deep dive\n\n- 0:00:04 here\n\n"
                          "## 010101010101010101010101\n\n- 0:00:03 gone\n");
        QTest::newRow("not ascii") << QList<Note>{Make(kFirst, 61, QStringLiteral("یادداشت"))}
                                   << (QByteArray("# Course\n\n## Intro\n\n- 0:01:01 ") +
                                       QStringLiteral("یادداشت\n").toUtf8());
    }
    void markdown() {
        QFETCH(QList<Note>, notes);
        QFETCH(QByteArray, expected);
        // The order of this list is the outline order that the expected headings follow.
        const QList<NotesMarkdown::Item> items{{kFirst, QStringLiteral("Intro")},
                                               {kSecond, QStringLiteral("Deep dive")}};
        QCOMPARE(NotesMarkdown::Write(QStringLiteral("Course"), items, notes), expected);
    }
};

QTEST_GUILESS_MAIN(NotesTest)
#include "tst_notes.moc"
