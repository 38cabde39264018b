/*
 * Exercises the dialog as a user meets it: its size, its buttons and their actions, closing,
 * dragging, replacing the body and centring. A typical test adds buttons, then calls SetMessage()
 * with true, which opens the dialog and returns at once, and waits for the window to be exposed
 * before measuring or dragging. Tests that click a button leave deletion to the dialog; the others
 * delete it themselves. The application's style sheet is installed first, because the checked
 * colours come from it.
 */
#include "app/WDialog.h"

#include "app/Start.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
// Takes the first label not named "head", which is the title's object name, and returns null if
// there is none. It finds a replacement body too, as long as that is a QLabel.
QLabel* messageOf(WDialog* dialog) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->objectName() != QLatin1String("head")) return label;
    return nullptr;
}

// Delivers the event directly to `target`, with a global position that agrees with the local one
// at the time of the call.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Press at `from` inside the target, move by `by` with the button held, release there.
void drag(QWidget* target, QPoint from, QPoint by) {
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The widget may follow the mouse, so the global positions are taken before moving.
    const QPoint global = target->mapToGlobal(from);
    // By Qt's convention a move names no button of its own and lists the held one among the
    // pressed buttons; the release below does the reverse.
    QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Uses the same global end point as the move, so a dialog that has already followed the mouse
    // is not shifted a second time.
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
} // namespace

class WDialogTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, so every dialog below is built with the sheet in force.
    void initTestCase() { qApp->setStyleSheet(Start::StyleSheet()); }

    void oneLineMessageUnopenedIs120High() {
        auto* dialog = new WDialog();
        // With false the message is laid out but the dialog stays closed; the height must be right
        // already and must not change when it is shown.
        dialog->SetMessage(QStringLiteral("One line."), false);
        QCOMPARE(dialog->height(), 120);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->height(), 120);
        delete dialog;
    }

    void openedMessageFitsItsText_data() {
        QTest::addColumn<bool>("owned");
        QTest::newRow("without owner") << false;
        QTest::newRow("centred on its owner") << true;
    }
    void openedMessageFitsItsText() {
        QFETCH(bool, owned);
        QWidget owner;
        owner.resize(900, 600);
        owner.show();
        auto* dialog = new WDialog(owned ? &owner : nullptr);
        // The sentence has 41 characters, so eight copies make 328, too many for one line of the
        // dialog.
        const QString text =
            QStringLiteral("A long message that needs several lines. ").repeated(8);
        // AddButton() returns the dialog, which allows chaining. SetMessage() comes last because
        // it opens the dialog, and the height is checked immediately afterwards.
        dialog->AddButton(QStringLiteral("OK"))->SetMessage(text, true);
        QLabel* message = messageOf(dialog);
        QVERIFY(message);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->height() > 120);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Every line is shown once the layout has settled.
        QTRY_VERIFY(message->height() >= message->heightForWidth(message->width()));
        // The text has to end above the button row and not run underneath it.
        QVERIFY(message->geometry().bottom() < dialog->findChild<QWidget*>("btns")->y());
        delete dialog;
    }

    void buttonsSideBySideInOrderWithBlackGap() {
        auto* dialog = new WDialog();
        dialog->AddButton(QStringLiteral("First"))->AddButton(QStringLiteral("Second"));
        dialog->SetMessage(QStringLiteral("Two buttons."), true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWidget* row = dialog->findChild<QWidget*>(QStringLiteral("btns"));
        QVERIFY(row);
        const QList<QPushButton*> buttons = row->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        // The buttons are told apart by their text, so the order is proved by their positions and
        // not by the order in which findChildren() lists them.
        QPushButton* first = buttons[0]->text() == QLatin1String("First") ? buttons[0] : buttons[1];
        QPushButton* second = first == buttons[0] ? buttons[1] : buttons[0];
        QCOMPARE(second->text(), QStringLiteral("Second"));
        QCOMPARE(first->y(), second->y());
        // The extra 1 is the gap: with the first button at x and w wide, column x + w belongs to
        // neither button, and the second starts at x + w + 1.
        QCOMPARE(second->x(), first->x() + first->width() + 1);

        const QImage image = row->grab().toImage();
        const int y = first->y() + first->height() / 2;
        // Samples that single gap column at half the button's height, then a point just inside the
        // first button, where the sheet's #222 background must show.
        QCOMPARE(image.pixelColor(first->x() + first->width(), y), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(first->x() + 2, y), QColor(0x22, 0x22, 0x22));
        delete dialog;
    }

    void buttonClosesThenRunsAction() {
        // The pointer becomes null when the dialog is destroyed, which lets the test watch a
        // deletion that it does not perform itself.
        QPointer<WDialog> dialog = new WDialog();
        bool ran = false, aliveInAction = false, visibleInAction = true;
        // Fixes the order for a click: the dialog is hidden first, then the action runs, and the
        // deletion follows. An action can therefore still reach the dialog but finds it closed.
        dialog->AddButton(QStringLiteral("Go"), [&] {
            ran = true;
            aliveInAction = !dialog.isNull();
            visibleInAction = dialog && dialog->isVisible();
        });
        dialog->SetMessage(QStringLiteral("Act."), true);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(aliveInAction);
        QVERIFY(!visibleInAction);
        QTRY_VERIFY(dialog.isNull());
    }

    void emptyActionOnlyCloses() {
        QPointer<WDialog> dialog = new WDialog();
        dialog->AddButton(QStringLiteral("Close"));
        dialog->SetMessage(QStringLiteral("Nothing to do."), true);
        // Clicking a button without an action emits finished() exactly once, with Rejected as the
        // result, so a caller cannot tell from the result that a button was used.
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        // The dialog can still be read here because its deletion waits for the event loop.
        QVERIFY(!dialog->isVisible());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
        QTRY_VERIFY(dialog.isNull());
    }

    void escapeClosesWithoutActionOrDeletion() {
        QPointer<WDialog> dialog = new WDialog();
        bool ran = false;
        dialog->AddButton(QStringLiteral("Go"), [&] { ran = true; });
        dialog->SetMessage(QStringLiteral("Escape me."), true);
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Gives a pending deletion time to happen. Unlike a click, Escape leaves the dialog alive,
        // so whoever created it has to delete it.
        QTest::qWait(50);
        QVERIFY(!dialog.isNull());
        QVERIFY(!ran);
        delete dialog;
    }

    void dragByMessageMovesDialog_data() {
        QTest::addColumn<bool>("byTitle");
        QTest::newRow("message") << false;
        QTest::newRow("title") << true;
    }
    void dragByMessageMovesDialog() {
        QFETCH(bool, byTitle);
        auto* dialog = new WDialog();
        // The title is set before the message opens the dialog, so it is part of the first layout.
        if (byTitle) dialog->SetTitle(QStringLiteral("Title"));
        dialog->AddButton(QStringLiteral("OK"))->SetMessage(QStringLiteral("Drag me."), true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->move(200, 150);
        // Starts from a known place; the window system may apply the move later, hence the retry.
        QTRY_COMPARE(dialog->pos(), QPoint(200, 150));
        QWidget* handle = byTitle ? dialog->findChild<QLabel*>(QStringLiteral("head"))
                                  : static_cast<QWidget*>(messageOf(dialog));
        QVERIFY(handle && handle->isVisible());
        drag(handle, QPoint(10, 10), QPoint(30, 40));
        // The drag adds its offset to the start: (200, 150) plus (30, 40) gives (230, 190).
        QTRY_COMPARE(dialog->pos(), QPoint(230, 190));
        delete dialog;
    }

    void pressOnButtonDoesNotDrag() {
        auto* dialog = new WDialog();
        bool ran = false;
        dialog->AddButton(QStringLiteral("OK"), [&] { ran = true; });
        dialog->SetMessage(QStringLiteral("Hold the button."), true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->move(200, 150);
        QTRY_COMPARE(dialog->pos(), QPoint(200, 150));
        // Released away from the button: no click either.
        drag(dialog->findChild<QPushButton*>(), QPoint(5, 5), QPoint(0, 300));
        // Leaves time for a delayed move to show before the position is compared.
        QTest::qWait(50);
        QCOMPARE(dialog->pos(), QPoint(200, 150));
        QVERIFY(dialog->isVisible());
        QVERIFY(!ran);
        delete dialog;
    }

    void bodyReplacedWhileShownIsVisible() {
        auto* dialog = new WDialog();
        dialog->AddButton(QStringLiteral("OK"))->SetMessage(QStringLiteral("First."), true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* body = new QLabel(QStringLiteral("Second."));
        // Qt keeps a child added to a visible parent hidden until it is shown, so SetBody() has to
        // show it. The dialog becomes its parent and thus its owner, and deleting the dialog frees
        // the body.
        dialog->SetBody(body);
        QCOMPARE(body->parentWidget(), dialog);
        QVERIFY(body->isVisible());
        QCOMPARE(messageOf(dialog), body); // the first message is gone
        delete dialog;
    }

    void ownerCentresInitialFrame() {
        QWidget owner;
        owner.setGeometry(100, 80, 900, 600);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        auto* child = new QWidget(&owner);
        child->setGeometry(10, 10, 50, 50);
        auto* dialog = new WDialog(child); // any widget of the window centres on the window
        // The size of a dialog that has neither message nor buttons yet.
        QCOMPARE(dialog->geometry().size(), QSize(330, 100));
        const QPoint ownerCentre = owner.mapToGlobal(owner.rect().center());
        // Halving even sizes rounds, so one pixel of difference is allowed, counted over x and y
        // together. An owner left at (100, 80) with 900 x 600 has its centre at (549, 379).
        QVERIFY((dialog->geometry().center() - ownerCentre).manhattanLength() <= 1);
        delete dialog;
    }
};

QTEST_MAIN(WDialogTest)
#include "WDialogTest.moc"
