// What the learner has taken in, over the real database file: watched stretches merged as
// a set of intervals in the units of the watched-stretch reports, the share they cover, the
// done rules, and a course's count of items done.
#include "app/Database.h"
#include "course/Outline.h"
#include "library/CourseLibrary.h"
#include "library/CourseProgress.h"
#include "library/WatchedStore.h"
#include "session/WatchedSpans.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
QByteArray Id(int n) {
    QByteArray id(12, '\0');
    id[0] = char(0xB0);
    id[11] = char(n);
    return id;
}

QString Hex(const QByteArray& id) {
    return QString::fromLatin1(id.toHex());
}

// "lo-hi,lo-hi" as the rows of the table hold them.
QString Text(const WatchedStore::Intervals& set) {
    QStringList parts;
    for (const auto& i : set)
        parts << QStringLiteral("%1-%2").arg(i.first).arg(i.second);
    return parts.join(QLatin1Char(','));
}

// Keeps a stretch the way a play does: rounded as its report, when long enough to count.
void Keep(const QByteArray& item, int from, int to) {
    QPair<qint16, qint16> pair;
    if (WatchedSpans::Round(from, to, &pair)) WatchedStore::Add(item, {pair.first, pair.second});
}

QJsonObject Media(int n, int seconds) {
    return QJsonObject{{"_id", Hex(Id(n))},
                       {"type", "vid"},
                       {"stat", 1},
                       {"name", QStringLiteral("Lesson %1").arg(n)},
                       {"time", seconds * 1000},
                       {"size", QJsonArray{1, 1}},
                       {"cdn", QJsonArray{1, 1}}};
}
} // namespace

class TestWatchedStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        // The folder is emptied below: only ever the private one run-with.sh gives.
        QVERIFY(!qEnvironmentVariable("XDG_DATA_HOME").isEmpty());
        QVERIFY(Database::Folder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QDir(Database::Folder()).removeRecursively();
        QVERIFY(Database::Open());
    }
    void init() {
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM watched")));
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM opened")));
    }

    // Stretches in seconds, as plays end them (by a seek or a stop), against the stored
    // set and the share of an item of 60 s (12 units).
    void stretches_data() {
        QTest::addColumn<QList<int>>("stretches"); // from, to, from, to, ...
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("share");
        QTest::newRow("one") << QList<int>{0, 42} << "0-8" << 666;
        QTest::newRow("too short to count") << QList<int>{10, 15} << "" << 0;
        QTest::newRow("overlapping") << QList<int>{0, 21, 10, 31} << "0-6" << 500;
        QTest::newRow("repeated") << QList<int>{0, 16, 0, 16, 0, 16} << "0-3" << 250;
        QTest::newRow("inside an earlier one") << QList<int>{0, 40, 11, 24} << "0-8" << 666;
        QTest::newRow("after a seek, apart") << QList<int>{0, 11, 30, 41} << "0-2,6-8" << 333;
        QTest::newRow("a seek back bridges two")
            << QList<int>{0, 11, 30, 41, 9, 31} << "0-8" << 666;
        QTest::newRow("touching ends join") << QList<int>{0, 20, 20, 40} << "0-8" << 666;
        QTest::newRow("in the order seen, not of time")
            << QList<int>{40, 60, 0, 12, 20, 31} << "0-2,4-6,8-12" << 666;
        QTest::newRow("to the end") << QList<int>{0, 60} << "0-12" << 1000;
    }
    void stretches() {
        QFETCH(QList<int>, stretches);
        QFETCH(QString, stored);
        QFETCH(int, share);
        const QByteArray item = Id(1);
        for (int i = 0; i + 1 < stretches.size(); i += 2)
            Keep(item, stretches[i], stretches[i + 1]);
        QCOMPARE(Text(WatchedStore::Watched(item)), stored);
        QCOMPARE(CourseProgress::Share(WatchedStore::Watched(item), 60), share);
        // The rows themselves hold the merged set: one row per interval.
        QSqlQuery rows;
        rows.prepare(QStringLiteral("SELECT COUNT(*) FROM watched WHERE id = ?"));
        rows.addBindValue(item);
        QVERIFY(rows.exec() && rows.next());
        QCOMPARE(rows.value(0).toInt(), stored.isEmpty() ? 0 : stored.count(',') + 1);
        QVERIFY(WatchedStore::Watched(Id(2)).isEmpty()); // another item's set is its own
    }

    // An item is done at 90 % watched; a text once opened, an exam once passed.
    void doneRule_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("watchedTo");
        QTest::addColumn<int>("share");
        QTest::addColumn<bool>("done");
        QTest::newRow("100 s, 90 watched") << 100 << 90 << 900 << true;
        QTest::newRow("100 s, 87 watched") << 100 << 87 << 850 << false;
        QTest::newRow("100 s, all") << 100 << 100 << 1000 << true;
        QTest::newRow("200 s, 179 watched") << 200 << 179 << 900 << true;
        QTest::newRow("200 s, 177 watched") << 200 << 177 << 875 << false;
        // Watching to the end covers it whole, whatever the rounding of its length.
        QTest::newRow("7 s, all") << 7 << 7 << 1000 << true;
    }
    void doneRule() {
        QFETCH(int, seconds);
        QFETCH(int, watchedTo);
        QFETCH(int, share);
        QFETCH(bool, done);
        const Outline outline = Outline::Build(QJsonArray{Media(3, seconds)}, {});
        QCOMPARE(outline.items.size(), 1);
        const Outline::Item& item = outline.items[0];
        QCOMPARE(CourseProgress::Share(item), 0);
        Keep(item.id, 0, watchedTo);
        QCOMPARE(CourseProgress::Share(item), share);
        QCOMPARE(CourseProgress::Done(item), done);
    }

    // A course of the library counts its items done, from its stored document and the
    // exams its enrolment passed.
    void courseCount() {
        const QByteArray lid = Id(100);
        const QByteArray cid = Id(101);
        const QByteArray text = Id(20);
        const QByteArray exam = Id(30);
        const QJsonArray data{
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part"}},
            Media(10, 100),
            Media(11, 100),
            QJsonObject{{"_id", Hex(text)}, {"type", "txt"}, {"stat", 1}, {"name", "Read"}},
            QJsonObject{{"_id", Hex(exam)},
                        {"type", "exm"},
                        {"stat", 1},
                        {"name", "Quiz"},
                        {"exam", QJsonObject{{"mark", 50}}},
                        {"items", QJsonArray{}}},
        };
        CourseLibrary::Row row;
        row.lid = lid;
        row.cid = cid;
        row.path = QStringLiteral("/courses/count");
        row.info = QStringLiteral("{\"name\":\"Count\"}");
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));

        CourseProgress::Count count = CourseProgress::OfCourse(lid, cid);
        QCOMPARE(count.total, 4);
        QCOMPARE(count.done, 0);
        QCOMPARE(count.Percent(), 0);

        Keep(Id(10), 0, 95);
        Keep(Id(11), 0, 60); // more than half, not done
        QVERIFY(WatchedStore::SetOpened(text));
        count = CourseProgress::OfCourse(lid, cid);
        QCOMPARE(count.done, 2);
        QCOMPARE(count.Percent(), 50);

        QVERIFY(CourseLibrary::SetUser(lid, QJsonObject{{"exams", QJsonArray{Hex(exam)}}}));
        count = CourseProgress::OfCourse(lid, cid);
        QCOMPARE(count.done, 3);
        QCOMPARE(count.Percent(), 75);
        QCOMPARE(CourseProgress::OfCourse(lid, Id(102)).total, 0); // no such course
    }

    // The item played last, per course, where Continue goes on.
    void lastPlayed() {
        QVERIFY(WatchedStore::LastPlayed(Id(1), Id(2)).isEmpty());
        QVERIFY(WatchedStore::SetLastPlayed(Id(1), Id(2), Id(10)));
        QVERIFY(WatchedStore::SetLastPlayed(Id(1), Id(3), Id(40)));
        QVERIFY(WatchedStore::SetLastPlayed(Id(1), Id(2), Id(11)));
        QCOMPARE(WatchedStore::LastPlayed(Id(1), Id(2)), Id(11));
        QCOMPARE(WatchedStore::LastPlayed(Id(1), Id(3)), Id(40));
    }

    // A database written before these tables existed gains them when it opens, and keeps
    // what it held.
    void olderDatabaseGainsTheTables() {
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        QDir(Database::Folder()).removeRecursively();
        QDir().mkpath(Database::Folder());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
            db.setDatabaseName(Database::FilePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const char* sql :
                 {"CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY "
                  "(id, key))",
                  "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
                  "INSERT INTO configs (key, val) VALUES ('ver', '1')",
                  "INSERT INTO metas (id, key, num) VALUES (x'0102', 0, 77)"})
                QVERIFY(q.exec(sql));
            db.close();
        }
        QSqlDatabase::removeDatabase("old");

        QVERIFY(Database::Open());
        QSqlQuery tables(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                        "('watched', 'opened', 'last_played')"));
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 3);
        QSqlQuery kept(QStringLiteral("SELECT num FROM metas"));
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toInt(), 77);
        Keep(Id(5), 0, 30);
        QCOMPARE(Text(WatchedStore::Watched(Id(5))), QStringLiteral("0-6"));
    }
};

QTEST_GUILESS_MAIN(TestWatchedStore)
#include "tst_watched_store.moc"
