/*
 * Checks how settings travel between the configs table and the fields of a Config object.
 * Constructing a Config reads the table once, so the tests store a raw value first, build the
 * object afterwards and then compare its fields. Keys without a row keep their defaults, and two
 * of the numeric settings are forced into a range while loading. Saving goes the other way and
 * writes text as bytes. The tests share one default database connection, which is opened on an
 * emptied folder before each test or data row and closed after it.
 */
#include "app/Config.h"
#include "app/Database.h"
#include "media/Decoder.h"
#include "session/PlaySession.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// Values are planted with plain SQL instead of Config::Save, so loading is tested apart from
// saving. A fault in one direction cannot hide a matching fault in the other.
class TestConfig : public QObject {
    Q_OBJECT

    void store(const QString& key, const QVariant& val) {
        // REPLACE keeps one row per key. The value is bound with the type it is given, so a
        // QByteArray arrives as a blob, the same storage type that Save() is checked to produce.
        QSqlQuery q;
        q.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
        q.addBindValue(key);
        q.addBindValue(val);
        QVERIFY(q.exec());
    }

private Q_SLOTS:
    // Runs before the first init(), so the application name is settled before Database is asked
    // for its folder.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Orvantis")); }
    void init() {
        // QtTest calls init() for each data row as well as each test, so no stored value leaks
        // from one row into the next. The folder is deleted with everything in it, and the
        // database must be closed by then.
        QDir(Database::Folder()).removeRecursively();
        QVERIFY(Database::Open());
    }
    void cleanup() {
        // The handle returned by database() is a temporary that ends with this statement. Qt wants
        // no handle left when a connection is removed, so closing and removing stay two separate
        // steps.
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }

    void defaultsOnEmptyDatabase() {
        Config c;
        // Constructing a Config is enough to make it the one returned by Get(); there is no
        // separate registration step. The tests therefore keep only one alive at a time.
        QCOMPARE(Config::Get(), &c);
        QCOMPARE(c.plang, QString());
        QCOMPARE(c.pcont, true);
        QCOMPARE(c.prate, 5);
        QCOMPARE(c.pgain, 50);
        QCOMPARE(c.pcache, 2);
        QCOMPARE(c.dlfrom, -1);
        QCOMPARE(c.dltill, 0);
        QCOMPARE(c.vquality, 1);
        QCOMPARE(c.adevice, QStringLiteral("Default Output Device"));
        QCOMPARE(c.vapi, QStringLiteral("Auto"));
        QCOMPARE(c.asample, QStringLiteral("Auto"));
        // Looping over the fields keeps the list short, but a failure does not tell which field
        // was wrong.
        for (bool b : {c.ppause, c.pratea, c.vlow, c.vhwd, c.vgpu, c.ltr})
            QCOMPARE(b, false);
        for (int i : {c.arate, c.amono, c.aamp})
            QCOMPARE(i, 0);
        QVERIFY(c.precs.isEmpty());
    }

    void missingTableKeepsDefaults() {
        // The table is dropped after Open() has created it, so the constructor's read fails
        // outright. That is a different case from a table with no matching rows, yet the defaults
        // have to hold in both.
        QSqlQuery().exec(QStringLiteral("DROP TABLE configs"));
        Config c;
        QCOMPARE(c.pcache, 2);
        QCOMPARE(c.pcont, true);
    }

    void loadAndClamp_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("loaded");
        // pcache is held to 1..100: 500 and 101 become 100, while 0 and -7 become 1. The values 1,
        // 2, 64 and 100 pass unchanged, which fixes both ends of the range.
        QTest::newRow("pcache 500") << "pcache" << QByteArray("500") << QVariant(100);
        QTest::newRow("pcache 0") << "pcache" << QByteArray("0") << QVariant(1);
        QTest::newRow("pcache 1") << "pcache" << QByteArray("1") << QVariant(1);
        QTest::newRow("pcache 64") << "pcache" << QByteArray("64") << QVariant(64);
        // Text that is not a number converts to 0, and the lower limit then lifts it to 1. The
        // result is thus 1 and not the default of 2.
        QTest::newRow("pcache text") << "pcache" << QByteArray("lots") << QVariant(1);
        QTest::newRow("pcache 100") << "pcache" << QByteArray("100") << QVariant(100);
        QTest::newRow("pcache 101") << "pcache" << QByteArray("101") << QVariant(100);
        QTest::newRow("pcache 2") << "pcache" << QByteArray("2") << QVariant(2);
        QTest::newRow("pcache -7") << "pcache" << QByteArray("-7") << QVariant(1);
        QTest::newRow("vquality 1") << "vquality" << QByteArray("1") << QVariant(1);
        QTest::newRow("vquality 3") << "vquality" << QByteArray("3") << QVariant(3);
        // vquality is held to 1..3, so 4 and 7 both become 3, while -4 and unreadable text become
        // 1.
        QTest::newRow("vquality 4") << "vquality" << QByteArray("4") << QVariant(3);
        QTest::newRow("vquality 2") << "vquality" << QByteArray("2") << QVariant(2);
        QTest::newRow("vquality 7") << "vquality" << QByteArray("7") << QVariant(3);
        QTest::newRow("vquality -4") << "vquality" << QByteArray("-4") << QVariant(1);
        QTest::newRow("vquality text") << "vquality" << QByteArray("best") << QVariant(1);
        // prate and pgain are loaded as stored, without a limit. Code that uses these fields
        // cannot assume a range just because the value came from Config.
        QTest::newRow("prate 35 unclamped") << "prate" << QByteArray("35") << QVariant(35);
        QTest::newRow("pgain 250 unclamped") << "pgain" << QByteArray("250") << QVariant(250);
        QTest::newRow("dlfrom 3") << "dlfrom" << QByteArray("3") << QVariant(3);
        QTest::newRow("arate 22050") << "arate" << QByteArray("22050") << QVariant(22050);
        QTest::newRow("pcont 0") << "pcont" << QByteArray("0") << QVariant(false);
        QTest::newRow("vgpu 1") << "vgpu" << QByteArray("1") << QVariant(true);
        QTest::newRow("ppause text is false") << "ppause" << QByteArray("yes") << QVariant(false);
        QTest::newRow("plang") << "plang" << QByteArray("Farsi")
                               << QVariant(QStringLiteral("Farsi"));
        QTest::newRow("asample") << "asample" << QByteArray("UInt8")
                                 << QVariant(QStringLiteral("UInt8"));
        QTest::newRow("adevice utf8")
            << "adevice" << QStringLiteral("بلندگو").toUtf8() << QVariant(QStringLiteral("بلندگو"));
        // The byte 0xff is not valid UTF-8, so this row fails if precs is passed through text
        // decoding on its way into the field.
        QTest::newRow("precs bytes")
            << "precs" << QByteArray("\x01\x02\xff", 3) << QVariant(QByteArray("\x01\x02\xff", 3));
    }
    void loadAndClamp() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, loaded);
        store(key, stored);
        Config c;
        // This array and the list of names below are parallel: position n in one belongs to
        // position n in the other. A field added to one must be added at the same place in the
        // other.
        const QVariant fields[] = {c.plang,   c.ppause, c.pcont,   c.prate,  c.pratea,
                                   c.pgain,   c.pcache, c.precs,   c.dlfrom, c.dltill,
                                   c.vlow,    c.vhwd,   c.vgpu,    c.vapi,   c.vquality,
                                   c.adevice, c.arate,  c.asample, c.amono,  c.aamp};
        const QStringList names{"plang",   "ppause", "pcont",   "prate",  "pratea",
                                "pgain",   "pcache", "precs",   "dlfrom", "dltill",
                                "vlow",    "vhwd",   "vgpu",    "vapi",   "vquality",
                                "adevice", "arate",  "asample", "amono",  "aamp"};
        // indexOf() gives -1 for an unknown name, which would read outside the array, so each key
        // used in the data rows must be present in names.
        const QVariant got = fields[names.indexOf(key)];
        QCOMPARE(got, loaded);
    }

    // Each key fills its own field and no other: every other field keeps its default.
    void eachKeyFillsOnlyItsField_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("loaded");
        QTest::newRow("plang") << "plang" << QByteArray("Kurdish") << QVariant("Kurdish");
        QTest::newRow("ppause") << "ppause" << QByteArray("1") << QVariant(true);
        QTest::newRow("pcont") << "pcont" << QByteArray("0") << QVariant(false);
        QTest::newRow("prate") << "prate" << QByteArray("15") << QVariant(15);
        QTest::newRow("pratea") << "pratea" << QByteArray("1") << QVariant(true);
        QTest::newRow("pgain") << "pgain" << QByteArray("80") << QVariant(80);
        QTest::newRow("pcache") << "pcache" << QByteArray("9") << QVariant(9);
        // The length is given explicitly because the data starts with a zero byte; without it the
        // array would be built as a C string and come out empty.
        QTest::newRow("precs") << "precs" << QByteArray("\0\x7f", 2)
                               << QVariant(QByteArray("\0\x7f", 2));
        QTest::newRow("dlfrom") << "dlfrom" << QByteArray("22") << QVariant(22);
        QTest::newRow("dltill") << "dltill" << QByteArray("6") << QVariant(6);
        QTest::newRow("vlow") << "vlow" << QByteArray("1") << QVariant(true);
        QTest::newRow("vhwd") << "vhwd" << QByteArray("1") << QVariant(true);
        QTest::newRow("vgpu") << "vgpu" << QByteArray("1") << QVariant(true);
        QTest::newRow("vapi") << "vapi" << QByteArray("VA-API") << QVariant("VA-API");
        QTest::newRow("vquality") << "vquality" << QByteArray("3") << QVariant(3);
        QTest::newRow("adevice") << "adevice" << QByteArray("Speakers") << QVariant("Speakers");
        QTest::newRow("arate") << "arate" << QByteArray("48000") << QVariant(48000);
        QTest::newRow("asample") << "asample" << QByteArray("Float") << QVariant("Float");
        QTest::newRow("amono") << "amono" << QByteArray("2") << QVariant(2);
        QTest::newRow("aamp") << "aamp" << QByteArray("7") << QVariant(7);
    }
    void eachKeyFillsOnlyItsField() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, loaded);
        // Turns a whole Config into a map from key to value, so that two objects can be compared
        // field by field. It includes ltr, which has no data row and must keep its default
        // throughout.
        const auto fields = [](const Config& c) {
            return QVariantMap{
                {"plang", c.plang},     {"ppause", c.ppause}, {"pcont", c.pcont},
                {"prate", c.prate},     {"pratea", c.pratea}, {"pgain", c.pgain},
                {"pcache", c.pcache},   {"precs", c.precs},   {"dlfrom", c.dlfrom},
                {"dltill", c.dltill},   {"vlow", c.vlow},     {"vhwd", c.vhwd},
                {"vgpu", c.vgpu},       {"vapi", c.vapi},     {"vquality", c.vquality},
                {"adevice", c.adevice}, {"arate", c.arate},   {"asample", c.asample},
                {"amono", c.amono},     {"aamp", c.aamp},     {"ltr", c.ltr}};
        };
        QVariantMap expected;
        {
            // The defaults are read while the table holds no row for any of these keys, so this
            // has to come before store(). The inner scope ends this object before the second
            // Config is made.
            Config defaults;
            expected = fields(defaults);
        }
        QVERIFY(expected.contains(key));
        QVERIFY(expected.value(key) != loaded); // the stored value must differ from the default
        expected[key] = loaded;
        store(key, stored);
        Config c;
        const QVariantMap got = fields(c);
        // The loop walks the expected map, where just one entry was replaced. A key loaded into a
        // neighbour's field fails twice over: its own field is unchanged and the neighbour's is
        // not.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(got.value(it.key()), it.value());
    }

    // The stored slider position 35 is the fastest rate, 4x, when the session applies it.
    void rateFromStoredPosition() {
        store(QStringLiteral("prate"), QByteArray("35"));
        Config c;
        Decoder engine;
        // The session is given no second object and no media is opened; SetRate() is used for its
        // return value, the rate that the slider position was turned into.
        PlaySession session(&engine, nullptr);
        QCOMPARE(session.SetRate(c.prate), 4.0);
    }

    void saveWritesUtf8Text_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pgain 73") << "pgain" << QVariant(73) << QByteArray("73");
        QTest::newRow("dlfrom -1") << "dlfrom" << QVariant(-1) << QByteArray("-1");
        // The flag is passed as an int, so it takes the integer branch of the test and is stored
        // as "1", not as the word "true".
        QTest::newRow("vgpu true") << "vgpu" << QVariant(int(true)) << QByteArray("1");
        QTest::newRow("adevice") << "adevice" << QVariant(QStringLiteral("Ünïcode"))
                                 << QStringLiteral("Ünïcode").toUtf8();
    }
    void saveWritesUtf8Text() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, bytes);
        Config c;
        // Picks the overload of Save() by the type held in the variant, so both the integer and
        // the text version are covered by the same rows.
        if (value.type() == QVariant::Int)
            c.Save(key, value.toInt());
        else
            c.Save(key, value.toString());
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT val, typeof(val) FROM configs WHERE key=?"));
        q.addBindValue(key);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toByteArray(), bytes);
        // SQLite keeps a type with each value, and even numbers must be stored as blobs: 73
        // becomes the two bytes "73", not an integer.
        QCOMPARE(q.value(1).toString(), QStringLiteral("blob"));
        // Written once: a second save replaces the row.
        c.Save(key, QStringLiteral("x"));
        QSqlQuery n(QStringLiteral("SELECT count(*) FROM configs"));
        QVERIFY(n.next());
        QCOMPARE(n.value(0).toInt(), 2); // "ver" and the key
    }

    void setLanguageStoresAndSurvivesRestart() {
        {
            // The first object is gone before the second is built, so the language can reach the
            // second only through the table. The connection stays open; the restart is that of
            // Config alone.
            Config c;
            c.SetLanguage(QStringLiteral("English"));
            QCOMPARE(c.plang, QStringLiteral("English"));
        }
        Config again;
        QCOMPARE(again.plang, QStringLiteral("English"));
    }
};

// No widget or window is needed, so the test runs with a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
