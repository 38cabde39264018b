// A pane's title: drawn as a label draws it while it fits, with its end cut to "…" when
// its room is narrower, the whole text then in its tool tip.
#include "player_ui/LTitle.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// Takes a plain QLabel as the measure for LTitle: given the text already cut to the room, the
// label must produce the same picture, pixel for pixel. The other two tests look at the tool tip
// and at how the title shares a layout with other widgets.
class TstTitle : public QObject {
    Q_OBJECT
private slots:
    void Drawn_data();
    void Drawn();
    void ToolTip_data();
    void ToolTip();
    void RoomInARow();
};

namespace {
const QString kName = QStringLiteral("Demo Course: Using the Player and its Exams");
const QString kFarsi = QString::fromUtf8(
    "دورهٔ آزمایشی: آشنایی با پخش‌کننده و آزمون‌ها");
const QString kStyle = QStringLiteral("font-size: 18px; font-weight: bold; color: #FFF; "
                                      "background: #0A9");

// Title and plain label both pass through here with the same style, size and direction, so a
// difference between two pictures can come only from how they draw the text. grab() works without
// showing the widget.
QImage Picture(QLabel* label, const QString& text, int width, Qt::LayoutDirection direction) {
    label->setLayoutDirection(direction);
    label->setStyleSheet(kStyle);
    label->setText(text);
    label->setFixedSize(width, 30);
    label->ensurePolished();
    return label->grab().toImage();
}
} // namespace

void TstTitle::Drawn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room"); // pixels more (or less) than the text is wide
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("fits") << kName << 20 << Qt::LeftToRight;
    QTest::newRow("too long") << kName << -120 << Qt::LeftToRight;
    QTest::newRow("right to left, fits") << kFarsi << 20 << Qt::RightToLeft;
    QTest::newRow("right to left, too long") << kFarsi << -120 << Qt::RightToLeft;
}

void TstTitle::Drawn() {
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(Qt::LayoutDirection, direction);
    LTitle title;
    title.setStyleSheet(kStyle);
    // The style sheet reaches the font when the widget is polished. Measured before that, the text
    // would have the width of the default font, not of the bold 18-pixel one.
    title.ensurePolished();
    const int width = title.fontMetrics().horizontalAdvance(text) + room;
    const QImage drawn = Picture(&title, text, width, direction);
    QCOMPARE(title.text(), text);
    // The title must report a cut exactly when the room is negative; 20 pixels to spare may not
    // count as one.
    QCOMPARE(title.Elided(), room < 0);
    // What a plain label shows with the text it has room for.
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setStyleSheet(kStyle);
    label.ensurePolished();
    // Cut by hand with the same font, because a plain label does not shorten its text itself.
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, width);
    // Makes sure the rows test what they claim. The "…" must come last in the string for Farsi
    // too, where that end is on the left.
    QCOMPARE(shown.endsWith(QChar(0x2026)), room < 0);
    QCOMPARE(drawn, Picture(&label, shown, width, direction));
}

void TstTitle::ToolTip_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("shown");
    // The row without a tip comes first. A tip hidden by the other row takes a moment to go and
    // could otherwise be seen here.
    QTest::newRow("fits: none") << 20 << false;
    QTest::newRow("too long: the whole name") << -120 << true;
}

void TstTitle::ToolTip() {
    QFETCH(int, room);
    QFETCH(bool, shown);
    LTitle title;
    title.setText(kName);
    title.setFixedSize(title.fontMetrics().horizontalAdvance(kName) + room, 30);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), title.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&title, &help);
    if (shown) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kName);
    } else {
        // No wait is needed here: the event has been handled by now.
        QVERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();
}

void TstTitle::RoomInARow() {
    // In a header's row beside fixed buttons, the title takes the room left, no more.
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new LTitle(&row);
    title->setText(kName);
    layout->addWidget(title);
    // The stretch takes what is left over once the title has its full width.
    layout->addStretch();
    auto* button = new QWidget(&row);
    button->setFixedSize(60, 30);
    layout->addWidget(button);
    row.resize(200, 30);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // Margins and spacing are 0, so 200 less the 60 of the button leaves 140.
    QTRY_COMPARE(title->width(), 140);
    QVERIFY(title->Elided());
    // The full width plus 100 leaves 40 pixels over after the button. They must go to the stretch,
    // and the title must stop at its own hint.
    row.resize(title->sizeHint().width() + 100, 30);
    QTRY_COMPARE(title->width(), title->sizeHint().width());
    QVERIFY(!title->Elided());
}

QTEST_MAIN(TstTitle)
#include "tst_title.moc"
