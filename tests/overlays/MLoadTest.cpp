/*
 * Checks the loading overlay and the ring that turns in it, first the ring on its own and then the
 * whole overlay over an 800 x 600 area. Progress below 1 shows the overlay and sets the ring
 * going; 1 or more takes both away. A notice text brings up a line of text together with a help
 * button. Each test gets a new area and overlay from init(), and cleanup() deletes them, so no
 * progress or hide flag carries over.
 */
#include "overlays/MLoad.h"

#include "BuildProfile.h"
#include "UrlCatcher.h"
#include "app/Addresses.h"
#include "overlays/WLoad.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
struct Pixels {
    int painted = 0; // anything drawn
    int white = 0;   // the percentage's text
};

// Renders the widget off screen and counts its pixels. Only nearly opaque, nearly white ones count
// as text, with alpha and all three colours above 240, so the soft edges of the digits are left
// out.
Pixels countPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 0) ++pixels.painted;
            if (qAlpha(p) > 240 && qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240)
                ++pixels.white;
        }
    }
    return pixels;
}
} // namespace

class MLoadTest final : public QObject {
    Q_OBJECT
private:
    QWidget* area_ = nullptr; // stands for the video area
    MLoad* load_ = nullptr;

private Q_SLOTS:
    void initTestCase() { Addresses::SetSite(QStringLiteral("English")); }

    // Runs before each test and each table row. The area is shown here, so a hidden overlay in a
    // test is hidden by its own doing, not by its parent's.
    void init() {
        area_ = new QWidget();
        area_->resize(800, 600);
        load_ = new MLoad(area_);
        load_->setGeometry(area_->rect());
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_));
    }
    // Takes the overlay along, as it is a child of the area.
    void cleanup() {
        delete area_;
        area_ = nullptr;
    }

    void ringAlone() {
        QWidget parent;
        parent.resize(200, 100);
        auto* ring = new WLoad(&parent, 50, 8, 22, QColor("#61D"));
        parent.show();
        QCOMPARE(ring->size(), QSize(60, 60));
        QVERIFY(!ring->isVisible());
        QVERIFY(!ring->Animating());

        ring->SetProgress(0.5);
        QVERIFY(ring->isVisible());
        QVERIFY(ring->Animating());
        // Centred in the 200 x 100 parent: (200 - 60) / 2 = 70 and (100 - 60) / 2 = 20.
        QCOMPARE(ring->pos(), QPoint(70, 20));

        // It turns: the picture changes on its own.
        const QImage first = ring->grab().toImage();
        // No progress is set in between, so only the animation can change the picture.
        QTRY_VERIFY_WITH_TIMEOUT(ring->grab().toImage() != first, 10000);

        ring->SetProgress(1.0);
        QVERIFY(!ring->isVisible());
        QVERIFY(!ring->Animating());

        // 0 counts as under way, not as nothing to show. It also proves that a finished ring can
        // start again, and gives Stop() something to end.
        ring->SetProgress(0);
        QVERIFY(ring->isVisible());
        ring->Stop();
        QVERIFY(!ring->isVisible());
        QVERIFY(!ring->Animating());
    }

    void hiddenAtStart() {
        QVERIFY(!load_->isVisible());
        QVERIFY(!load_->Ring()->isVisible());
        QVERIFY(!load_->Notice()->isVisible());
        QVERIFY(!load_->HelpButton()->isVisible());
        QCOMPARE(load_->HelpButton()->text(), QStringLiteral("Network Help"));
        QCOMPARE(load_->HelpButton()->cursor().shape(), Qt::PointingHandCursor);
    }

    void progress_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("percent"); // in the ring while shown

        QTest::newRow("37 per cent") << 0.37 << QString() << true << 37;
        QTest::newRow("nothing yet") << 0.0 << QString() << true << 0;
        QTest::newRow("retrying") << 0.5 << "Download server 2 did not answer; retrying." << true
                                  << 50;
        // Once loading is done, even a notice passed along must not keep the overlay up.
        QTest::newRow("done") << 1.0 << "Late notice." << false << 0;
        QTest::newRow("more than done") << 1.5 << QString() << false << 0;
    }
    void progress() {
        QFETCH(double, progress);
        QFETCH(QString, notice);
        QFETCH(bool, shown);
        QFETCH(int, percent);

        // The state before: a notice is up.
        load_->Progress(0.2, QStringLiteral("Waiting for the server."));
        QVERIFY(load_->Notice()->isVisible());

        load_->Progress(progress, notice);
        QCOMPARE(load_->isVisible(), shown);
        QCOMPARE(load_->Ring()->Animating(), shown);
        // The percent column of the hidden rows is only a filler and is never compared.
        if (!shown) return;
        // Rounded, because a fraction such as 0.37 has no exact binary form and cutting off its
        // product with 100 could give 36.
        QCOMPARE(qRound(load_->Ring()->Progress() * 100), percent);
        QVERIFY(load_->Ring()->isVisible());
        // Rows without a notice prove that the one from the first call is taken down, along with
        // its help button.
        QCOMPARE(load_->Notice()->isVisible(), !notice.isEmpty());
        QCOMPARE(load_->HelpButton()->isVisible(), !notice.isEmpty());
        if (!notice.isEmpty()) QCOMPARE(load_->Notice()->text(), notice);
    }

    void ringPaintsPercentage() {
        load_->Progress(0.37, QString());
        const Pixels withText = countPixels(load_->Ring());
        QVERIFY(withText.painted > 0);
        QVERIFY(withText.white > 0);

        // At 0 the ring is drawn without a number, so no white may be left.
        load_->Progress(0, QString());
        const Pixels ringOnly = countPixels(load_->Ring());
        QVERIFY(ringOnly.painted > 0);
        QCOMPARE(ringOnly.white, 0);
    }

    void boxIsCentred() {
        load_->Progress(0.1, QStringLiteral("A notice."));
        QWidget* ring = load_->Ring();
        QWidget* box = ring->parentWidget();
        QTRY_COMPARE_WITH_TIMEOUT(box->geometry(), QRect(225, 195, 350, 210), 5000);
        // The middle of the area is x = 400, but QRect::center() rounds down for an even width: a
        // ring 60 wide covers 370 to 429, and its centre is 399.
        QCOMPARE(ring->mapTo(load_, ring->rect().center()).x(), 400 - 1);
    }

    // Hide() goes by a flag of its own, not by whether the overlay is visible.
    void secondHideDoesNothing() {
        load_->Progress(0.3, QString());
        load_->Hide();
        QVERIFY(!load_->isVisible());
        QVERIFY(!load_->Ring()->Animating());

        // Shown by someone else: a hide while the flag is set leaves it alone.
        load_->show();
        load_->Hide();
        QVERIFY(load_->isVisible());

        // A new progress clears the flag, so the next hide works again.
        load_->Progress(0.3, QString());
        load_->Hide();
        QVERIFY(!load_->isVisible());
    }

    void helpOpensPlayerPage() {
        UrlCatcher browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        // The notice is needed here, as the help button shows only with one.
        load_->Progress(0.4, QStringLiteral("Retrying."));
        QTest::mouseClick(load_->HelpButton(), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first().toString(), QStringLiteral("https://") +
                                                        QLatin1String(Profile::SiteHost) +
                                                        QStringLiteral("/en/player/"));
    }
};

QTEST_MAIN(MLoadTest)
#include "MLoadTest.moc"
