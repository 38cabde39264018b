/*
 * Checks the addresses the program builds against the constants of the build profile. The API
 * address must carry the profile's host and publisher id and stay well formed once a path is put
 * in. The site address must end in the suffix of the language set just before it is read.
 */
#include "BuildProfile.h"
#include "app/Addresses.h"

#include <QRegularExpression>
#include <QTest>

class TestProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apiAddress() {
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$"))
                    .match(Profile::PublisherId)
                    .hasMatch());
        QCOMPARE(Addresses::Api(), QStringLiteral("https://%1/?p=1&v=33&u=%2")
                                       .arg(Profile::ApiHost, Profile::PublisherId));
        // Requests derive their addresses by replacing the "?" with a path.
        QString player = Addresses::Api();
        // replace() changes every "?", so this gives one path only while the address holds a
        // single "?".
        player.replace(QStringLiteral("?"), QStringLiteral("player/?"));
        QCOMPARE(player, QStringLiteral("https://%1/player/?p=1&v=33&u=%2")
                             .arg(Profile::ApiHost, Profile::PublisherId));
    }
    void siteAddress_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("Farsi") << "Farsi"
                               << "/fa";
        QTest::newRow("English") << "English"
                                 << "/en";
        QTest::newRow("Kurdi") << "Kurdi"
                               << "/ku";
    }
    void siteAddress() {
        QFETCH(QString, language);
        QFETCH(QString, suffix);
        // Site() takes no language, so this call has to come before it in each row.
        Addresses::SetSite(language);
        QCOMPARE(Addresses::Site(), QLatin1String(Profile::SiteHost) + suffix);
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
