// The foot bar and the header bar: what they show for the playing item and the window.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "app/Addresses.h"
#include "app/Start.h"
#include "player_ui/BButton.h"
#include "player_ui/LTime.h"
#include "player_ui/WFoot.h"
#include "player_ui/WHead.h"
#include "player_ui/WSlider.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QUrl>
#include <QtTest>

namespace {
// The right-to-left mark: invisible, but a strong character. At the head of a text it makes
// isRightToLeft() true even when Latin letters follow, which Drawn relies on.
const QChar rtl(0x200F);

// Ten minutes with chapters from seconds 10, 60 and 300. The first does not start at zero, so
// seconds 0 to 9 belong to no chapter.
ShownItem chaptered() {
    ShownItem item;
    item.name = QStringLiteral("Lesson one");
    item.duration = 600;
    item.chapters = {{QStringLiteral("Opening"), 10},
                     {QStringLiteral("Middle"), 60},
                     {QStringLiteral("End"), 300}};
    return item;
}
// The part of a one-line label that its text covers, clipped to the label, in in's
// coordinates: a label aligns its text by the text's own direction.
QRect Drawn(QLabel* label, const QWidget* in) {
    // The style sheet's font is applied on polishing; measured earlier, the text could have
    // another width than the one drawn.
    label->ensurePolished();
    const QRect box = label->contentsRect();
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    // Turns a leading or trailing alignment into a real side. A left-aligned label whose text
    // opens with the direction mark is therefore measured from its right edge.
    const Qt::Alignment align = QStyle::visualAlignment(
        label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label->alignment());
    // right() is the last column inside the box, hence the + 1: in a box from 0 to 99 a text 30
    // wide starts at 70 and ends on 99.
    const int left = align & Qt::AlignRight     ? box.right() + 1 - width
                     : align & Qt::AlignHCenter ? box.center().x() - width / 2
                                                : box.left();
    const QRect text = QRect(left, box.top(), width, box.height()) & box;
    // mapTo needs in to be an ancestor of the label. The height is that of the label's box, so
    // only the horizontal extent follows the text.
    return QRect(label->mapTo(in, text.topLeft()), text.size());
}

// A bar in a host of the language's direction, as an interface of that language would
// give a widget that does not choose its own. In the narrow bar the title fills its column.
struct Hosted {
    Hosted(const QString& language, int width) {
        // Whatever is not English counts as right-to-left, which holds for the rows of
        // LanguageShot::AddRows. A new left-to-right language there needs a change here.
        area.setLayoutDirection(language == QLatin1String("English") ? Qt::LeftToRight
                                                                     : Qt::RightToLeft);
        area.resize(width, 125);
        foot = new WFoot(&area);
        foot->setGeometry(0, 0, width, 125);
        ShownItem item = chaptered();
        if (width < 400)
            item.name = QStringLiteral("A lesson whose name is far too long for the bar");
        // SetMedia goes first because it hides the chapter label. Second 250 then lies between 60
        // and 300 and brings up "Middle".
        foot->SetMedia(item);
        foot->SetDownloaded(420);
        foot->SetPosition(250);
        area.show();
    }
    QWidget area;
    // A child of area, which deletes it.
    WFoot* foot;
};
} // namespace

// Catches the pages the program asks the system browser to open.
class Browser final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this by the name given to setUrlHandler, so it must stay an invokable
    // method called open that takes a QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Each test function builds its own bars. What they share is the application: the style sheet
// stays for the whole run, while the URL handler and the translators are taken out again by the
// tests that install them.
class PlayerBarsTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qApp->setStyleSheet(Start::StyleSheet()); }

    void chapterFollowsPosition_data() {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("chapter"); // empty: the label is hidden
        QTest::newRow("before the first chapter") << QList<int>{5} << QString();
        // A chapter runs from its own start up to, but not including, the next one's: 59 is still
        // "Opening", 60 is "Middle", and the last one lasts to the end of the item.
        QTest::newRow("at the first start") << QList<int>{10} << "Opening";
        QTest::newRow("just before the second") << QList<int>{59} << "Opening";
        QTest::newRow("at the second start") << QList<int>{60} << "Middle";
        QTest::newRow("in the last") << QList<int>{599} << "End";
        // Two positions in one row make a jump backwards, which a search that only moves forward
        // from the current chapter would miss.
        QTest::newRow("back before the first") << QList<int>{300, 5} << QString();
        QTest::newRow("back to an earlier one") << QList<int>{300, 61} << "Middle";
    }
    void chapterFollowsPosition() {
        QFETCH(QList<int>, positions);
        QFETCH(QString, chapter);
        WFoot foot;
        foot.SetMedia(chaptered());
        QVERIFY(foot.ChapterLabel()->isHidden());
        for (int s : positions)
            foot.SetPosition(s);
        // isHidden and not isVisible: the bar itself is never shown here, so isVisible would be
        // false in every row.
        QCOMPARE(foot.ChapterLabel()->isHidden(), chapter.isEmpty());
        if (!chapter.isEmpty()) QCOMPARE(foot.ChapterLabel()->text(), rtl + chapter);
    }

    void newItemHidesTheOldChapter() {
        WFoot foot;
        foot.SetMedia(chaptered());
        foot.SetPosition(100);
        QVERIFY(!foot.ChapterLabel()->isHidden());
        ShownItem plain;
        plain.name = QStringLiteral("No chapters");
        plain.duration = 45;
        foot.SetMedia(plain);
        QVERIFY(foot.ChapterLabel()->isHidden());
        // Second 12 lies in "Opening" of the previous item, so a chapter list left over from it
        // would show up here.
        foot.SetPosition(12);
        QVERIFY(foot.ChapterLabel()->isHidden());
        // An item shorter than a minute shows bare seconds, while the ten-minute one in the other
        // tests shows minutes and seconds on both sides.
        QCOMPARE(foot.Time()->text(), QStringLiteral("12/45"));
    }

    void setMediaPreparesTheBar() {
        WFoot foot;
        // Listens from before the item is set: changing the slider's range and value must not emit
        // valueChanged, which would look like a seek by the learner.
        QSignalSpy seeks(foot.SeekBar(), &QSlider::valueChanged);
        ShownItem item = chaptered();
        item.name = QString(200, QLatin1Char('W'));
        // Also covers a position that arrives while the bar has no item yet.
        foot.SetPosition(0);
        foot.SetMedia(item);
        QCOMPARE(seeks.count(), 0);
        QCOMPARE(foot.SeekBar()->maximum(), 600);
        QCOMPARE(foot.SeekBar()->value(), 0);
        QCOMPARE(foot.SeekBar()->Downloaded(), 0.0);
        QCOMPARE(foot.Time()->text(), QStringLiteral("00:00/10:00"));
        // A long title is cut to 300 pixels, with the direction mark kept in front.
        const QString title = foot.Title()->text();
        QVERIFY(title.startsWith(rtl));
        QVERIFY(title.size() < item.name.size());
        QVERIFY(foot.Title()->fontMetrics().horizontalAdvance(title) <= 300);
    }

    void seekBarFollowsPositionUnlessHeld() {
        QWidget area;
        area.resize(800, 300);
        auto* foot = new WFoot(&area);
        foot->setGeometry(0, 175, 800, 125);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        foot->SetMedia(chaptered());
        foot->SetDownloaded(600);
        WSlider* seek = foot->SeekBar();
        QSignalSpy seeks(seek, &QSlider::valueChanged);

        foot->SetPosition(42);
        QCOMPARE(seek->value(), 42);
        // The bar moved its own slider, so no seek may be reported; otherwise playback would keep
        // seeking to where it already is.
        QCOMPARE(seeks.count(), 0);
        QCOMPARE(foot->Time()->text(), QStringLiteral("00:42/10:00"));

        // While the learner holds the handle the playing second moves only the time.
        const QPoint press(seek->width() / 2, seek->height() / 2);
        QTest::mousePress(seek, Qt::LeftButton, Qt::NoModifier, press);
        // A press away from the handle must take hold of it too; the handle stood at second 42,
        // not in the middle.
        QVERIFY(seek->isSliderDown());
        const int held = seek->value();
        // If the press had landed on 500 by chance, the check after SetPosition(500) would pass
        // without proving anything.
        QVERIFY(held != 500);
        // The press may have moved the slider and emitted valueChanged; from here on the count
        // covers only what follows it.
        seeks.clear();
        foot->SetPosition(500);
        QCOMPARE(seek->value(), held);
        // 500 seconds are 8 times 60 plus 20.
        QCOMPARE(foot->Time()->text(), QStringLiteral("08:20/10:00"));
        QTest::mouseRelease(seek, Qt::LeftButton, Qt::NoModifier, press);
        foot->SetPosition(501);
        QCOMPARE(seek->value(), 501);
        // The release was at the point of the press, so neither it nor the position after it may
        // count as a seek.
        QCOMPARE(seeks.count(), 0);
    }

    void playButtonShowsState() {
        WFoot foot;
        QCOMPARE(foot.PlayButton()->IconName(), QStringLiteral("play"));
        foot.SetPlaying(true);
        QCOMPARE(foot.PlayButton()->IconName(), QStringLiteral("pause"));
        foot.SetPlaying(false);
        QCOMPARE(foot.PlayButton()->IconName(), QStringLiteral("play"));
        // The icon comes from the SVG resource and draws at the button's size.
        const QImage icon = foot.PlayButton()->icon().pixmap(20, 20).toImage();
        int dots = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                dots += qAlpha(icon.pixel(x, y)) > 0;
        // A picture that failed to load would be fully transparent and give 0. More than 20
        // visible pixels, out of 400 at a scale of one, is enough to tell it from a drawn icon.
        QVERIFY(dots > 20);
    }

    void headButtonsFollowWindowState_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<bool>("full");
        QTest::newRow("normal") << false << false << false << true << true;
        QTest::newRow("maximised") << true << false << true << false << true;
        // The rows follow three rules: restore shows when the window is maximised or full screen,
        // maximise when it is not maximised, and full when it is not full screen. So full screen
        // alone offers both restore and maximise.
        QTest::newRow("full screen") << false << true << true << true << false;
        QTest::newRow("maximised, full screen") << true << true << true << false << false;
    }
    void headButtonsFollowWindowState() {
        QFETCH(bool, maximised);
        QFETCH(bool, fullScreen);
        QFETCH(bool, restore);
        QFETCH(bool, maximise);
        QFETCH(bool, full);
        WHead head;
        // The checks below use isVisible, which is true only for children of a shown window.
        head.show();
        QVERIFY(QTest::qWaitForWindowExposed(&head));
        QVERIFY(!head.NormButton()->isVisible());
        // From the opposite state first, so that every button has to change.
        head.SetState(!maximised, !fullScreen);
        head.SetState(maximised, fullScreen);
        QCOMPARE(head.NormButton()->isVisible(), restore);
        QCOMPARE(head.MaxButton()->isVisible(), maximise);
        QCOMPARE(head.FullButton()->isVisible(), full);
        QVERIFY(head.PinButton()->isVisible() && head.MinButton()->isVisible() &&
                head.ExitButton()->isVisible());
    }

    void pinningTwiceReturnsThePin() {
        WHead head;
        QCOMPARE(head.PinButton()->IconName(), QStringLiteral("pin"));
        head.SetPinned(true);
        QCOMPARE(head.PinButton()->IconName(), QStringLiteral("pin_on"));
        head.SetPinned(false);
        QCOMPARE(head.PinButton()->IconName(), QStringLiteral("pin"));
    }

    void titleOpensTheSite() {
        Browser browser;
        // Set before the click, or the real system browser would open.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        // Gives the site a language, so that its absence from the opened address means something.
        Addresses::SetSite(QStringLiteral("English"));
        WHead head;
        QCOMPARE(head.objectName(), QStringLiteral("HEAD"));
        QCOMPARE(head.height(), 70);
        QTest::mouseClick(head.TitleButton(), Qt::LeftButton);
        // Unset before browser goes out of scope, and ahead of the comparison below, which leaves
        // the function when it fails.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The site's host without its first label and without the language.
        const QString host = QString::fromLatin1(Profile::SiteHost).section(QLatin1Char('.'), 1);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://") + host)});
    }

    // The time and the title block keep apart in every language, however wide the bar:
    // the bar does not mirror, and the title's text never reaches the time's.
    void timeAndTitleApart_data() { LanguageShot::AddRows(); }
    void timeAndTitleApart() {
        QFETCH(QString, language);
        // Installed before the bars are built, so that texts they translate on creation come out
        // in the row's language.
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        // The two widths fall on either side of the 400 at which Hosted switches to the overlong
        // title.
        for (int width : {800, 330}) {
            Hosted hosted(language, width);
            QVERIFY(QTest::qWaitForWindowExposed(&hosted.area));
            WFoot* foot = hosted.foot;
            QVERIFY(foot->ChapterLabel()->isVisible());
            // Drawn clips to the label, so a time wider than its label would be measured too short
            // and an overlap could go unseen. This rules that out first.
            QVERIFY(foot->Time()->fontMetrics().horizontalAdvance(foot->Time()->text()) <=
                    foot->Time()->contentsRect().width());
            const QRect time = Drawn(foot->Time(), foot);
            for (QLabel* label : {foot->Title(), foot->ChapterLabel()}) {
                const QRect text = Drawn(label, foot);
                // right() is the last column of the time, so 100 against 110 just passes with nine
                // empty columns between. It also demands that the time stands left of the title in
                // every language.
                QVERIFY2(time.right() + 10 <= text.left(),
                         qPrintable(QStringLiteral("%1 px: time %2-%3, %4 %5-%6")
                                        .arg(width)
                                        .arg(time.left())
                                        .arg(time.right())
                                        .arg(label->text())
                                        .arg(text.left())
                                        .arg(text.right())));
            }
        }
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the foot bar with a played
    // part, chapter gaps and the downloaded mark, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        for (int width : {800, 330}) {
            Hosted hosted(language, width);
            QVERIFY(QTest::qWaitForWindowExposed(&hosted.area));
            // Exposure only says that the window is on screen; the wait lets pending layout and
            // paint events run before the picture is taken.
            QTest::qWait(200);
            // Gives names such as "foot-800-Farsi.png". save does not create the folder: if it is
            // missing, the result is false and the test fails.
            QVERIFY(hosted.area.grab().save(shot.Path(QStringLiteral("foot-%1").arg(width))));
        }
    }
};

QTEST_MAIN(PlayerBarsTest)
#include "tst_player_bars.moc"
