// What assistive technology is told of the player's own widgets, read through the same
// accessible interfaces the platform's bridge reads: names that follow the state, values
// and their words, the cards' names and presses, the questions, the overlays' words.
// (That the overlays are announced when they appear is heard by tst_atspi's client.)
#include "BuildProfile.h"
#include "app/Database.h"
#include "app/Spoken.h"
#include "exam/WQuestion.h"
#include "library/CourseLibrary.h"
#include "library/WCourse.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WGain.h"
#include "player_ui/WHead.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "window/AFactory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// A missing interface gives a marker text that matches no expected value, so the comparison fails
// with readable output instead of a null pointer being followed. Qt's accessibility cache owns the
// interface returned here, so callers never delete it.
QString Said(QObject* object, QAccessible::Text t = QAccessible::Name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(t) : QStringLiteral("<no interface>");
}

} // namespace

// Each test builds a widget on the stack, changes it through its ordinary setters and compares the
// accessible text with exact English words. Any change of wording, punctuation or order in those
// words therefore has to be made here as well.
class AccessibleTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the factory is in place before any interface is created.
    // Qt keeps the interface it first makes for an object, so installing later would not change
    // objects already asked about.
    void initTestCase() { AFactory::Install(); }

    void length_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("said");
        QTest::newRow("none") << 0 << "0 s";
        QTest::newRow("under a minute") << 59 << "59 s";
        QTest::newRow("a minute") << 60 << "1 min 0 s";
        // 3725 s is 1 × 3600 + 2 × 60 + 5. Larger units appear only once they are reached, but
        // seconds are said even when they are zero, as in "1 min 0 s".
        QTest::newRow("over an hour") << 3725 << "1 h 2 min 5 s";
        QTest::newRow("negative as none") << -4 << "0 s";
    }
    void length() {
        QFETCH(int, seconds);
        QFETCH(QString, said);
        QCOMPARE(Spoken::Length(seconds), said);
    }

    void row_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("states");
        QTest::addColumn<QString>("said");
        // The leading 3 in each expected text is the position that row() passes to Spoken::Row.
        // 125 s becomes "2 min 5 s", the same wording as Spoken::Length gives.
        QTest::newRow("a plain video") << "Welcome"
                                       << "vid" << 125 << 0 << "3. Welcome, Video, 2 min 5 s";
        // The flags are combined in a different order from the spoken one, so the order of the
        // words comes from Spoken::Row: current, closed, done, downloaded.
        QTest::newRow("every state, in order")
            << "Welcome"
            << "aud" << 5
            << int(Spoken::kDownloaded | Spoken::kDone | Spoken::kClosed | Spoken::kCurrent)
            << "3. Welcome, Audio, 5 s, current, closed until its exam is passed, done, "
               "downloaded";
        // With 0 seconds the length is left out altogether, rather than said as "0 s" the way
        // Spoken::Length(0) does. The text item in the next row behaves the same.
        QTest::newRow("an exam has no length") << "Gate"
                                               << "exm" << 0 << int(Spoken::kClosed)
                                               << "3. Gate, Exam, closed until its exam is passed";
        // The name begins with a right-to-left mark (U+200F) and holds tags, an entity and a
        // double space. The mark and tags disappear, "&amp;" is read as "&", and the run of spaces
        // becomes one.
        QTest::newRow("markup and direction marks are not read")
            << QString(QChar(0x200F)) + "<b>Bold</b>  &amp; <i>plain</i>"
            << "txt" << 0 << 0 << "3. Bold & plain, Text";
    }
    void row() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, seconds);
        QFETCH(int, states);
        QFETCH(QString, said);
        QCOMPARE(Spoken::Row(3, name, type, seconds, states), said);
    }

    // The name says what a press would do next, so it reads "Pause" while playing. Setting the
    // state back to false checks that the name is worked out afresh each time and does not stick
    // after the first change.
    void playButtonFollowsTheState() {
        WFoot foot;
        BButton* play = foot.PlayButton();
        QCOMPARE(Said(play), QString("Play"));
        QCOMPARE(QAccessible::queryAccessibleInterface(play)->role(), QAccessible::Button);
        foot.SetPlaying(true);
        QCOMPARE(Said(play), QString("Pause"));
        foot.SetPlaying(false);
        QCOMPARE(Said(play), QString("Play"));
        // The tip is read as its description; a press is a click.
        QCOMPARE(Said(play, QAccessible::Description), QString("Play/Pause"));
        // The spy is connected before the action, because the click is expected to have been
        // emitted by the time doAction() returns; no event loop runs before the count is read.
        QSignalSpy clicked(play, &QAbstractButton::clicked);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(play);
        QVERIFY(a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        // Other buttons are named by their tips.
        QCOMPARE(Said(foot.SideButton()), QString("Open Sidebar"));
        // This button's tip already serves as its name, so the description is empty and the same
        // words are not read twice. The play button differs because its name and its tip are
        // different texts.
        QCOMPARE(Said(foot.SideButton(), QAccessible::Description), QString());
    }

    void sliders() {
        WFoot foot;
        ShownItem item;
        item.name = QStringLiteral("Lesson");
        item.duration = 140;
        foot.SetMedia(item);
        // The whole length is marked as downloaded first, since the seek bar holds values to the
        // downloaded part. Position 65 of 140 then reads as "1 min 5 s of 2 min 20 s".
        foot.SetDownloaded(140);
        foot.SetPosition(65);
        QAccessibleInterface* seek = QAccessible::queryAccessibleInterface(foot.SeekBar());
        QCOMPARE(seek->role(), QAccessible::Slider);
        QCOMPARE(seek->text(QAccessible::Name), QString("Seek Bar"));
        QAccessibleValueInterface* value = seek->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 65);
        QCOMPARE(value->maximumValue().toInt(), 140);
        QCOMPARE(seek->text(QAccessible::Description), QString("1 min 5 s of 2 min 20 s"));

        // A value set from outside keeps to the downloaded part, as a press does.
        foot.SetDownloaded(70);
        // Only 70 of the 140 seconds are now downloaded, so a request for 120 lands on 70. The
        // limit is still above the current position of 65, which makes the final 70 a result of
        // this call alone.
        value->setCurrentValue(120);
        QCOMPARE(foot.SeekBar()->value(), 70);

        // The volume: its slider and the mute button say the level.
        foot.Gain()->Step(30, false);
        QCOMPARE(Said(foot.Gain()->Slider()), QString("Volume"));
        QCOMPARE(Said(foot.Gain()->Slider(), QAccessible::Description), QString("Volume 30 %"));
        // The mute button carries the level in its name, while the slider keeps a fixed name and
        // puts the level in its description. Both have to follow the same change made by Step().
        QCOMPARE(Said(foot.Gain()->MuteButton()), QString("Volume 30 %"));
        foot.Rate()->SetRate(1.5);
        QCOMPARE(Said(foot.Rate()->Slider()), QString("Playback Rate"));
        QCOMPARE(Said(foot.Rate()->Slider(), QAccessible::Description),
                 QString("Playback rate 1.5x"));
    }

    void headerButtons() {
        WHead head;
        const QList<BButton*> buttons = head.findChildren<BButton*>();
        // Without this check, a header whose buttons were not found would pass, as the loop below
        // would never run.
        QVERIFY(!buttons.isEmpty());
        for (BButton* b : buttons) {
            // Comparing with the tip alone would also succeed if both were empty, so emptiness is
            // tested first. A new header button therefore needs a tip; on failure the icon name
            // tells which button lacks one.
            QVERIFY2(!Said(b).isEmpty(), qPrintable(b->IconName()));
            QCOMPARE(Said(b), b->toolTip());
        }
    }

    void overlaysSayWhatTheyShow() {
        // The parent is declared before the overlays, so it is destroyed after them. In the
        // opposite order it would delete its children, which live on the stack.
        QWidget area;
        MError error(&area);
        error.ShowMessage(QStringLiteral("The file could not be read."), MError::kRetryItem);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&error);
        QCOMPARE(a->role(), QAccessible::AlertMessage);
        QCOMPARE(a->text(QAccessible::Name), QString("The file could not be read."));

        MLoad load(&area);
        // An empty second argument leaves just the percentage, 0.25 being read as "25 %". With a
        // text, as further down, the percentage is closed by a full stop and the text follows.
        load.Progress(0.25, QString());
        QCOMPARE(Said(&load), QString("Loading 25 %"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&load)->role(), QAccessible::AlertMessage);
        load.Progress(0.5, QStringLiteral("Retrying the download server."));
        QCOMPARE(Said(&load), QString("Loading 50 %. Retrying the download server."));
    }

    void questionAndOptions() {
        const QJsonObject question{{"_id", "9e0000000000000000000001"},
                                   {"desc", "<p>How <b>many</b> sides?</p>"},
                                   {"opts", QJsonArray{"<i>Three</i>", "Four"}}};
        // The first argument is the number spoken in the name. Markup is removed from the question
        // and its options alike, and the button ids 0 and 1 follow the order of "opts".
        WQuestion q(2, question, QDir::temp());
        QCOMPARE(Said(&q), QString("Question 2: How many sides?"));
        QCOMPARE(Said(q.Group()->button(0)), QString("Three"));
        QCOMPARE(Said(q.Group()->button(1)), QString("Four"));
    }

    void courseCard() {
        // Set before Database::Open(), as in the other database tests, so that the name is already
        // in place when the database is opened.
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        CourseLibrary::Row row;
        row.lid = QByteArray(12, '\x71');
        row.cid = QByteArray(12, '\x72');
        row.digest = QByteArray(16, '\x01');
        row.path = QDir::tempPath();
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"name", "Signals"}, {"desc", "<p>About <b>waves</b></p>"}})
                .toJson(QJsonDocument::Compact));
        // Two items are given and neither has any recorded progress, which is where "0 of 2 done"
        // in the card's name comes from.
        row.data = QString::fromUtf8(
            QJsonDocument(QJsonArray{QJsonObject{{"_id", "1e0000000000000000000071"},
                                                 {"type", "txt"},
                                                 {"name", "One"},
                                                 {"stat", 1},
                                                 {"text", "<p>1</p>"}},
                                     QJsonObject{{"_id", "1e0000000000000000000072"},
                                                 {"type", "txt"},
                                                 {"name", "Two"},
                                                 {"stat", 1},
                                                 {"text", "<p>2</p>"}}})
                .toJson(QJsonDocument::Compact));
        // The row is stored before the card is built from it, so the library already knows the
        // course while the card works out its name.
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
        WCourse card(row);
        QCOMPARE(Said(&card), QString("Signals, 0 of 2 done"));
        QCOMPARE(Said(&card, QAccessible::Description), QString("About waves"));
        QSignalSpy open(&card, &WCourse::OpenAsked);
        // The accessible press has to reach the same signal as a mouse click would, and exactly
        // once; a card that opened twice would fail the count.
        QAccessible::queryAccessibleInterface(&card)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(open.count(), 1);
    }
};

// Widgets are created here, so the main function must set up a full QApplication; the guiless
// variant used by the database tests would not do.
QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
