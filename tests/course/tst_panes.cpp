// The sidebar pane frames: the header, the search box, and the quiet period between the
// learner's typing and the search.
#include "app/Config.h"
#include "app/Start.h"
#include "overlays/WLoad.h"
#include "player_ui/BButton.h"
#include "player_ui/WSPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <memory>

// A screen that only counts its searches.
class CountingPane final : public WSPane {
public:
    using WSPane::WSPane;
    // Restarting the clock here lets a test work out afterwards when the search ran, however late
    // it looks.
    void Search(const QString& text) override {
        texts << text;
        at.start();
    }
    QStringList texts;
    QElapsedTimer at; // when the last search ran
};

class PanesTest final : public QObject {
    Q_OBJECT
private:
    // Declared before the pane, so it is destroyed after it. The panes are not handed this object,
    // yet their layout follows its ltr value.
    std::unique_ptr<Config> config_;
    std::unique_ptr<CountingPane> pane_;

    // The resting state: the list is in view and the loading sign is gone.
    bool Listing() const { return pane_->Scroll()->isVisible() && !pane_->Loading()->isVisible(); }

private Q_SLOTS:
    void initTestCase() {
        // The cast holds because QTEST_MAIN creates a QApplication.
        Start::SetupApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        config_ = std::make_unique<Config>();
        config_->ltr = true;
    }

    // Runs before each test and each table row, so every one starts from a new pane with its
    // header showing and no search open.
    void init() {
        pane_ = std::make_unique<CountingPane>();
        pane_->resize(350, 600);
        pane_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
        pane_->activateWindow();
        // Keyboard focus goes only to the active window, and the focus check below depends on it.
        QVERIFY(QTest::qWaitForWindowActive(pane_.get()));
        QVERIFY(pane_->HeaderRow()->isVisible());
        QVERIFY(!pane_->SearchRow()->isVisible());
        QVERIFY(!pane_->Loading()->isVisible());
    }

    void cleanup() { pane_.reset(); }

    void backButtonPointsBack_data() {
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("icon");
        QTest::newRow("left to right") << true << "a1l";
        QTest::newRow("right to left") << false << "a1r";
    }
    void backButtonPointsBack() {
        QFETCH(bool, ltr);
        QFETCH(QString, icon);
        config_->ltr = ltr;
        CountingPane pane;
        // Put back before anything is compared, since a failed comparison leaves the function and
        // would hand the changed direction to later tests. It also shows that the icon is settled
        // while the pane is being built.
        config_->ltr = true;
        QCOMPARE(pane.BackButton()->IconName(), icon);
        QCOMPARE(pane.BackButton()->toolTip(), QString("Back to Courses"));
        QVERIFY(pane.isHidden()); // a screen shows itself when it has content
    }

    void searchButtonOpensTheSearchRow() {
        QTest::mouseClick(pane_->SearchButton(), Qt::LeftButton);
        QVERIFY(pane_->SearchRow()->isVisible());
        QVERIFY(!pane_->HeaderRow()->isVisible());
        QCOMPARE(pane_->SearchField()->placeholderText(), QString("Search"));
        // Tried repeatedly, as focus may arrive only once events have been handled.
        QTRY_VERIFY(pane_->SearchField()->hasFocus());
    }

    // Every key swaps the list for the loading sign at once, while the search itself waits until
    // the typing has stopped.
    void quickTypingRunsOneSearch() {
        QTest::mouseClick(pane_->SearchButton(), Qt::LeftButton);
        QElapsedTimer lastKey;
        for (const char* key : {"A", "b", "C"}) {
            QTest::keyClicks(pane_->SearchField(), key);
            lastKey.start();
            QVERIFY(!pane_->Scroll()->isVisible());
            QVERIFY(pane_->Loading()->isVisible());
            QVERIFY(pane_->Loading()->Animating());
        }
        QVERIFY(pane_->texts.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!pane_->texts.isEmpty(), 10000);
        // Time from the last key to the search, whenever the loop noticed it: if the key was 1550
        // ms ago and the search 40 ms ago, the wait was 1510 ms.
        const qint64 waited = lastKey.elapsed() - pane_->at.elapsed();
        QVERIFY2(waited >= 1400, qPrintable(QString::number(waited)));
        // The typed A, b and C reach the search in lower case.
        QCOMPARE(pane_->texts, QStringList{"abc"});
        QVERIFY(Listing());
        // Nothing further is pending: the three edits made one search.
        QVERIFY(!pane_->QuietTimer()->isActive());
    }

    // Text set by code must neither start the quiet period nor hide the list; only the learner's
    // own edits do.
    void programChangesDoNotSearch() {
        pane_->SearchField()->setText("set by the program");
        QVERIFY(!pane_->QuietTimer()->isActive());
        QVERIFY(Listing());
        pane_->ResetSearch();
        QCOMPARE(pane_->SearchField()->text(), QString());
        QVERIFY(!pane_->QuietTimer()->isActive());
        QVERIFY(pane_->texts.isEmpty());
    }

    void clearingTheFieldShowsAllAfterTheQuietPeriod() {
        QTest::mouseClick(pane_->SearchButton(), Qt::LeftButton);
        QTest::keyClicks(pane_->SearchField(), "x");
        QTest::keyClick(pane_->SearchField(), Qt::Key_Backspace);
        QVERIFY(!pane_->Scroll()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!pane_->texts.isEmpty(), 10000);
        // Two edits, but a single search, and it asks for the empty text.
        QCOMPARE(pane_->texts, QStringList{QString()});
        QVERIFY(Listing());
    }

    void closeSearchesForEverything() {
        QTest::mouseClick(pane_->SearchButton(), Qt::LeftButton);
        QTest::keyClicks(pane_->SearchField(), "abc");
        QTest::mouseClick(pane_->CloseButton(), Qt::LeftButton);
        // Closing does not wait for the quiet period: the search for everything has already run
        // when the click returns.
        QCOMPARE(pane_->texts, QStringList{QString()});
        QCOMPARE(pane_->SearchField()->text(), QString());
        QVERIFY(pane_->HeaderRow()->isVisible());
        QVERIFY(!pane_->SearchRow()->isVisible());
        // The quiet timer still runs out: it searches for the now empty text and the list
        // comes back.
        QVERIFY(!pane_->Scroll()->isVisible());
        // The first of the two searches came from the close button, the second from the timer that
        // the typing had started.
        QTRY_VERIFY_WITH_TIMEOUT(pane_->texts.size() == 2, 10000);
        QCOMPARE(pane_->texts.last(), QString());
        QVERIFY(Listing());
    }

    // Checks the direction twice, as the field's property and in the pixels it draws.
    void searchTextRunsRightToLeft() {
        QTest::mouseClick(pane_->SearchButton(), Qt::LeftButton);
        QTest::keyClicks(pane_->SearchField(), "ab");
        QLineEdit* field = pane_->SearchField();
        QCOMPARE(field->layoutDirection(), Qt::RightToLeft);
        // The typed letters are drawn at the field's right end.
        const QImage image = field->grab().toImage();
        int left = image.width(), right = -1;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) > 160) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY2(left > image.width() / 2, qPrintable(QString("%1..%2").arg(left).arg(right)));
    }
};

QTEST_MAIN(PanesTest)
#include "tst_panes.moc"
