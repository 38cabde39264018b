/*
 * Checks what the error overlay shows for each kind of report, and what its buttons do when
 * clicked. One overlay on an 800 x 600 area serves all the tests, so each test puts up its own
 * report first and counts on nothing left from the one before. Reports go in through Display, by
 * type and value, or through ShowHelp and ShowMessage, with ready text; the tests then read back
 * message, buttons, help anchor and picture. Two pictures taken at the start serve as references
 * for the notice and the error look. Most tests are tables, with a _data slot that supplies the
 * rows.
 */
#include "overlays/MError.h"

#include "BuildProfile.h"
#include "UrlCatcher.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "media/Errors.h"

#include <QDesktopServices>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {
// Tests walk this list to check the hidden buttons as well as the shown ones. Together the six
// bits make 63, the value used below to show them all.
const int allBits[] = {MError::kHelp,       MError::kSupport,  MError::kRetryItem,
                       MError::kRedownload, MError::kGoToExam, MError::kRetryCourse};

// True at the first pixel that isn't fully transparent. An image without pixels gives false, since
// neither loop runs.
bool painted(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}
} // namespace

class MErrorTest final : public QObject {
    Q_OBJECT
private:
    QWidget* area_ = nullptr; // stands for the video area
    MError* error_ = nullptr;
    // Taken once in initTestCase; catalogue() compares every row's picture with one of these two.
    QImage errorPicture_;
    QImage noticePicture_;
    std::unique_ptr<Config> config_; // defaults: there is no database here

private Q_SLOTS:
    void initTestCase() {
        // The site decides the addresses behind the help button: helpOpensPage expects "/en/" in
        // them.
        Addresses::SetSite(QStringLiteral("English"));
        config_ = std::make_unique<Config>();
        // Left to right is the state the tests share. codesKeepTheirOrder switches it off for one
        // report and has to switch it back.
        config_->ltr = true;
        area_ = new QWidget();
        area_->resize(800, 600);
        error_ = new MError(area_);
        error_->setGeometry(area_->rect());
        // A child widget counts as visible only while its parents are, so the area must be on
        // screen before any isVisible() check means something. Showing it must not bring up the
        // overlay as well.
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_));
        QVERIFY(!error_->isVisible());

        // The new version report is the one row of the catalogue marked as a notice; a read error
        // stands for all the others.
        error_->Display(Err::kNewVersion, 0, QString());
        noticePicture_ = error_->Picture().toImage();
        error_->Display(Err::kFileRead, 99, QString());
        errorPicture_ = error_->Picture().toImage();
        QCOMPARE(noticePicture_.size(), QSize(80, 80));
        QCOMPARE(errorPicture_.size(), QSize(80, 80));
        QVERIFY(painted(noticePicture_));
        QVERIFY(painted(errorPicture_));
        // If both pictures were alike, the picture check in catalogue() would pass whichever one
        // was shown.
        QVERIFY(noticePicture_ != errorPicture_);
    }
    // The overlay is a child of the area and is deleted along with it.
    void cleanupTestCase() { delete area_; }

    void catalogue_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons"); // flag bits of the visible buttons, help included
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("notice");

        // Stands for "no text given" in the input columns and for "no help link" or "no anchor" in
        // the expected ones.
        const QString none;
        QTest::newRow("new version")
            << int(Err::kNewVersion) << 0 << none << "App UpNew." << 1 << "App DL"
            << "../#p1" << true;
        // The value goes into both the message and the anchor: 5 gives "App Net 5." and
        // "errors#net5".
        QTest::newRow("network") << int(Err::kNetwork) << 5 << none << "App Net 5." << 1
                                 << "Net Help"
                                 << "errors#net5" << false;
        QTest::newRow("audio output")
            << int(Err::kAudioOutput) << 2 << none << "App Aduio 2." << 1 << "Err Help"
            << "settings#aud-err" << false;
        QTest::newRow("exam first")
            << int(Err::kExamFirst) << 0 << none << "App Exam." << 16 << none << none << false;
        // Buttons 5 is 1 + 4, help and retry item. The play stages further down have 12, which is
        // 4 + 8, retry item and redownload.
        QTest::newRow("file open")
            << int(Err::kFileOpen) << 2 << none << "File Open 2." << 5 << "Err Help"
            << "errors#fopen" << false;
        QTest::newRow("file read")
            << int(Err::kFileRead) << 99 << none << "File Read 99." << 5 << "Err Help"
            << "errors#fread" << false;
        QTest::newRow("file write")
            << int(Err::kFileWrite) << 28 << none << "File Write 28." << 5 << "Err Help"
            << "errors#fwrite" << false;
        // This message takes both inputs: the drive from the text and the number from the value.
        QTest::newRow("file space") << int(Err::kFileSpace) << 250 << "D:"
                                    << "File Space D: < 250." << 5 << "Err Help"
                                    << "errors#fspace" << false;
        QTest::newRow("version retired")
            << int(Err::kVersionRetired) << 0 << none << "App UpReq." << 1 << "App DL"
            << "../#p1" << false;
        QTest::newRow("not on server")
            << int(Err::kNotOnServer) << 0 << none << "DL Unknown." << 0 << none << none << false;
        QTest::newRow("needs newer app")
            << int(Err::kNeedsNewerApp) << 0 << none << "DL UpReq." << 1 << "App DL"
            << "../#p1" << false;
        QTest::newRow("incomplete")
            << int(Err::kIncomplete) << 0 << none << "DL Incomplete." << 0 << none << none << false;
        // A negative value brings no second dash: 600 and -12 read "600-12", just as 503 and 0
        // read "503-0" below.
        QTest::newRow("first stage") << int(Err::kFormatContext) << -12 << none
                                     << "App Play 600-12." << 12 << none << none << false;
        // A bare number in place of a named constant: the stage message has to work for it too,
        // with the type put into the text.
        QTest::newRow("decoder stage")
            << 606 << -22 << none << "App Play 606-22." << 12 << none << none << false;
        QTest::newRow("unknown, no text")
            << 503 << 0 << none << "Unknown Error 503-0." << 0 << none << none << false;
        QTest::newRow("unknown below 600")
            << 2 << 7 << none << "Unknown Error 2-7." << 0 << none << none << false;
        // For a type without an entry, a given text replaces the "Unknown Error" sentence
        // altogether, code included.
        QTest::newRow("unknown with text") << 503 << 0 << "Service Unavailable"
                                           << "Service Unavailable" << 0 << none << none << false;
    }
    void catalogue() {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        QFETCH(QString, link);
        QFETCH(QString, anchor);
        QFETCH(bool, notice);

        // A report shown before must leave nothing of itself behind.
        error_->Display(Err::kNewVersion, 0, QString());
        // 63 turns on all six buttons and sets a link and an anchor that no row expects. A row
        // with 0 buttons thus proves that they are hidden again, not that they were never shown.
        error_->ShowHelp(QStringLiteral("before"), QStringLiteral("old"), 63, QStringLiteral("L"));
        error_->Display(type, value, text);

        QVERIFY(error_->isVisible());
        QCOMPARE(error_->Message(), message);
        // Every button is checked in both directions, so one that shows without being expected
        // fails the row too.
        for (int bit : allBits)
            QVERIFY2(error_->Button(bit)->isVisible() == bool(buttons & bit),
                     qPrintable(QStringLiteral("button %1").arg(bit)));
        auto* foot = error_->findChild<QWidget*>(QStringLiteral("Foot"));
        QVERIFY(foot);
        // With no button to show, the whole foot has to go, not just the buttons in it.
        QCOMPARE(foot->isVisible(), buttons != 0);
        // Rows without a help button leave the link empty, and the text of a hidden button doesn't
        // matter.
        if (buttons & MError::kHelp) QCOMPARE(error_->Button(MError::kHelp)->text(), link);
        QCOMPARE(error_->HelpAnchor(), anchor);
        QCOMPARE(error_->Notice(), notice);
        QCOMPARE(error_->Picture().toImage(), notice ? noticePicture_ : errorPicture_);
    }

    // In a right-to-left language a code and a path keep their left-to-right order inside
    // the translated sentence: "613-22", not "22-613"; "C:", not ":C".
    void codesKeepTheirOrder_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The run of characters whose order is checked; it has to occur in the translated message
        // exactly as written here.
        QTest::addColumn<QString>("code");
        QTest::newRow("play stage, Farsi") << "Farsi" << 613 << -22 << QString() << "613-22";
        QTest::newRow("play stage, Arabic") << "Arabic" << 606 << -22 << QString() << "606-22";
        QTest::newRow("unknown, Kurdi") << "Kurdi" << 503 << 0 << QString() << "503-0";
        QTest::newRow("drive, Farsi") << "Farsi" << int(Err::kFileSpace) << 250 << "C:"
                                      << "C:";
        QTest::newRow("folder, Arabic") << "Arabic" << int(Err::kFileSpace) << 250 << "/home"
                                        << "/home";
    }
    void codesKeepTheirOrder() {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QTranslator translator;
        // The language column is the name of the translation in the program's resources.
        QVERIFY(translator.load(QStringLiteral(":/qm/") + language));
        QCoreApplication::installTranslator(&translator);
        config_->ltr = false;
        error_->Display(type, value, text);
        // The message is copied out first, then the direction and the translator are put back, all
        // before the next check. A failing check returns at once and would otherwise leave the
        // later tests in a right-to-left language.
        const QString message = error_->Message();
        config_->ltr = true;
        QCoreApplication::removeTranslator(&translator);
        // The sentence is the translation's, in its own script.
        QVERIFY2(std::any_of(message.begin(), message.end(),
                             [](QChar c) { return c.direction() == QChar::DirAL; }),
                 qPrintable(message));

        // Where the code's first and last characters are, among the visible ones.
        QVector<int> visible;
        // The message without its direction marks, while visible holds each kept character's index
        // in the full message.
        QString shown;
        for (int i = 0; i < message.size(); ++i) {
            // U+200E, the left-to-right mark, has no shape of its own, but it would break up the
            // search for the code.
            if (message[i] == QChar(0x200E)) continue;
            visible << i;
            shown += message[i];
        }
        // Suppose a message were a mark, "613-22" and another mark: shown is "613-22", visible is
        // 1 to 6, at is 0, and so first is 1 and last is 6.
        const int at = shown.indexOf(code);
        // Has to come before the lookups below, which would go out of range with -1.
        QVERIFY2(at >= 0, qPrintable(message));
        const int first = visible[at];
        const int last = visible[at + code.size() - 1];

        // Lays out the full message, marks included, since the marks are part of what decides the
        // order on screen.
        QTextLayout layout(message, error_->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough to keep the sentence on one line. If it wrapped, this line might not reach
        // the code, and the two positions couldn't be compared.
        line.setLineWidth(100000);
        layout.endLayout();
        // Positions on screen, from the left. In "613-22" the 6 stands left of the last 2; were it
        // drawn as "22-613", the 6 would be to the right of it and the check would fail.
        QVERIFY2(line.cursorToX(first) < line.cursorToX(last), qPrintable(message));
    }

    // A type of 0 means there is no error. The read error goes up first, so that there is
    // something to hide.
    void typeZeroHides() {
        error_->Display(Err::kFileRead, 99, QString());
        QVERIFY(error_->isVisible());
        error_->Display(0, 0, QString());
        QVERIFY(!error_->isVisible());
    }

    void buttonRow() {
        auto* btns = error_->findChild<QWidget*>(QStringLiteral("Btns"));
        QVERIFY(btns);
        QCOMPARE(btns->parentWidget()->objectName(), QStringLiteral("Foot"));
        QCOMPARE(btns->cursor().shape(), Qt::PointingHandCursor);
        // Btns lies in Foot, and Foot in the box that is centred on the overlay.
        QWidget* box = btns->parentWidget()->parentWidget();
        error_->Display(Err::kFileRead, 99, QString());
        // Centred in 800 x 600: (800 - 350) / 2 = 225 and (600 - 210) / 2 = 195. The layout
        // settles through the event loop, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(box->geometry(), QRect(225, 195, 350, 210), 5000);

        error_->ShowHelp(QStringLiteral("All of them."), QStringLiteral("a"), 63,
                         QStringLiteral("Err Help"));
        // Left to right: Redownload, Retry (item), Retry (course), Go to Exam, Support, help.
        const int order[] = {MError::kRedownload, MError::kRetryItem, MError::kRetryCourse,
                             MError::kGoToExam,   MError::kSupport,   MError::kHelp};
        const QStringList texts = {"Redownload", "Retry",   "Retry",
                                   "Go to Exam", "Support", "Err Help"};
        // The two Retry buttons carry the same text, so only the bit tells them apart.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(error_->Button(order[i])->text(), texts[i]);
        // The lambda is called anew on each poll, so positions are read again until the layout is
        // done. Each button must start strictly to the right of the one before it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int i = 1; i < 6; ++i)
                    if (error_->Button(order[i])->x() <= error_->Button(order[i - 1])->x())
                        return false;
                return true;
            }(),
            5000);
    }

    // A caller's own buttons join the entry's in each form of entry; the message stays.
    void extraButtons_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // The entry's own buttons plus the extra one. For the read error that is retry item and
        // help from the entry, and retry course from the caller.
        QTest::addColumn<int>("shown"); // every button bit that shows
        QTest::newRow("no entry") << 404 << 0 << "Unknown Error 404-0."
                                  << int(MError::kRetryCourse);
        QTest::newRow("an entry with help")
            << int(Err::kFileRead) << 99 << "File Read 99."
            << int(MError::kRetryItem | MError::kHelp | MError::kRetryCourse);
        QTest::newRow("a play stage")
            << 606 << -22 << "App Play 606-22."
            << int(MError::kRetryItem | MError::kRedownload | MError::kRetryCourse);
    }
    void extraButtons() {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, message);
        QFETCH(int, shown);
        // Type 404 has no buttons of its own, so there the extra one alone has to bring up the
        // foot.
        error_->Display(type, value, QString(), MError::kRetryCourse);
        QCOMPARE(error_->Message(), message);
        QVERIFY(error_->findChild<QWidget*>(QStringLiteral("Foot"))->isVisible());
        for (const int bit : allBits)
            QCOMPARE(error_->Button(bit)->isVisible(), (shown & bit) != 0);
    }

    void buttonSignals_data() {
        QTest::addColumn<int>("bit");
        // Has to follow the order of the spies array in buttonSignals(): a row with 3 expects
        // GoToExam. Help has no row, as its click opens a page, which helpOpensPage covers.
        QTest::addColumn<int>("signal"); // index into the spies below
        QTest::newRow("Redownload") << int(MError::kRedownload) << 0;
        QTest::newRow("Retry item") << int(MError::kRetryItem) << 1;
        QTest::newRow("Retry course") << int(MError::kRetryCourse) << 2;
        QTest::newRow("Go to Exam") << int(MError::kGoToExam) << 3;
        QTest::newRow("Support") << int(MError::kSupport) << 4;
    }
    void buttonSignals() {
        QFETCH(int, bit);
        QFETCH(int, signal);
        QSignalSpy redownload(error_, &MError::Redownload);
        QSignalSpy retryItem(error_, &MError::RetryItem);
        QSignalSpy retryCourse(error_, &MError::RetryCourse);
        QSignalSpy goToExam(error_, &MError::GoToExam);
        QSignalSpy support(error_, &MError::Support);
        QSignalSpy* spies[] = {&redownload, &retryItem, &retryCourse, &goToExam, &support};

        // Shows the one button under test, since a hidden button can't be clicked in earnest.
        error_->ShowMessage(QStringLiteral("Pick one."), bit);
        QTest::mouseClick(error_->Button(bit), Qt::LeftButton);
        // The clicked button's signal must come exactly once and the other four not at all.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(spies[i]->count(), i == signal ? 1 : 0);
    }

    void helpFormAndPlainForm() {
        // The bits passed here leave out kHelp, yet the help button must show: in this form the
        // link text and the anchor bring it on.
        error_->ShowHelp(QStringLiteral("Call us."), QStringLiteral("faq#x"),
                         MError::kSupport | MError::kRetryCourse, QStringLiteral("Read more"));
        QCOMPARE(error_->Message(), QStringLiteral("Call us."));
        QVERIFY(error_->Button(MError::kSupport)->isVisible());
        QVERIFY(error_->Button(MError::kRetryCourse)->isVisible());
        QVERIFY(!error_->Button(MError::kRetryItem)->isVisible());
        QVERIFY(error_->Button(MError::kHelp)->isVisible());
        QCOMPARE(error_->Button(MError::kHelp)->text(), QStringLiteral("Read more"));
        QCOMPARE(error_->HelpAnchor(), QStringLiteral("faq#x"));

        // The plain form never shows the help button, even with its bit.
        error_->ShowMessage(QStringLiteral("Plain."), MError::kHelp | MError::kSupport);
        QVERIFY(!error_->Button(MError::kHelp)->isVisible());
        QVERIFY(error_->Button(MError::kSupport)->isVisible());
        QVERIFY(error_->HelpAnchor().isEmpty());
    }

    void helpOpensPage_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        // Relative to the player's help folder. The "../" of the download page is expected to stay
        // in the address as it is, not to be resolved.
        QTest::addColumn<QString>("page");
        QTest::newRow("file read") << int(Err::kFileRead) << 99 << "errors#fread";
        QTest::newRow("network 5") << int(Err::kNetwork) << 5 << "errors#net5";
        QTest::newRow("download page") << int(Err::kVersionRetired) << 0 << "../#p1";
    }
    void helpOpensPage() {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, page);
        UrlCatcher browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        error_->Display(type, value, QString());
        QTest::mouseClick(error_->Button(MError::kHelp), Qt::LeftButton);
        // Must happen before the checks, which return on failure and would destroy the catcher
        // while it is still registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        // Checked before first(), which must not be called on an empty list.
        QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first().toString(), QStringLiteral("https://") +
                                                        QLatin1String(Profile::SiteHost) +
                                                        QStringLiteral("/en/player/help/") + page);
    }
};

QTEST_MAIN(MErrorTest)
#include "MErrorTest.moc"
