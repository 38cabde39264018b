// The gallery's check that text fits: each fixture is a small window with one way for
// text to be cut (or none), checked as drawn on the screen.
#include "TextFit.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

class TstTextFit : public QObject {
    Q_OBJECT
private slots:
    void Faults_data();
    void Faults();
};

namespace {
const QString kLong = QStringLiteral("A lesson whose name is much longer than its row");

using Build = std::function<void(QWidget*)>;

// A label that may be given less room than its text, which it then draws elided.
class Eliding final : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }
};

QLabel* Fixed(QWidget* parent, const QString& text, int width) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(width);
    label->move(10, 10);
    return label;
}
} // namespace

Q_DECLARE_METATYPE(Build)

void TstTextFit::Faults_data() {
    QTest::addColumn<Build>("build");
    // The start of the fault expected; empty when everything fits.
    QTest::addColumn<QString>("fault");

    QTest::newRow("label that fits") << Build([](QWidget* w) {
        auto* label = Fixed(w, kLong, 10);
        label->setFixedWidth(label->sizeHint().width());
    }) << QString();
    QTest::newRow("label too narrow")
        << Build([](QWidget* w) { Fixed(w, kLong, 80); }) << QStringLiteral("clipped: QLabel");
    QTest::newRow("label too low") << Build([](QWidget* w) {
        auto* label = Fixed(w, QStringLiteral("Play"), 200);
        label->setFixedHeight(label->fontMetrics().height() / 2);
    }) << QStringLiteral("clipped: QLabel");
    QTest::newRow("elided on purpose") << Build([](QWidget* w) {
        auto* label = Fixed(w, QString(), 120);
        label->setText(label->fontMetrics().elidedText(kLong, Qt::ElideRight, 120));
        label->setToolTip(kLong);
    }) << QString();
    QTest::newRow("eliding itself") << Build([](QWidget* w) {
        auto* label = new Eliding(kLong, w);
        label->setFixedWidth(80);
    }) << QString();
    QTest::newRow("eliding itself, too low") << Build([](QWidget* w) {
        auto* label = new Eliding(kLong, w);
        label->setFixedSize(80, label->fontMetrics().height() / 2);
    }) << QStringLiteral("clipped: QLabel");
    QTest::newRow("right to left, aligned right") << Build([](QWidget* w) {
        w->setLayoutDirection(Qt::RightToLeft);
        auto* label = Fixed(w, QString::fromUtf8("درس اول"), 10);
        label->setFixedWidth(label->sizeHint().width() + 40);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }) << QString();
    QTest::newRow("wrapped text too low") << Build([](QWidget* w) {
        auto* label = Fixed(w, kLong + QLatin1Char(' ') + kLong, 120);
        label->setWordWrap(true);
        label->setFixedHeight(label->fontMetrics().height() + 2);
    }) << QStringLiteral("clipped: QLabel");
    QTest::newRow("wrapped text with room") << Build([](QWidget* w) {
        auto* label = Fixed(w, kLong + QLatin1Char(' ') + kLong, 120);
        label->setWordWrap(true);
        label->setFixedHeight(label->heightForWidth(120));
    }) << QString();
    QTest::newRow("rich text too narrow") << Build([](QWidget* w) {
        Fixed(w, QStringLiteral("<b>Bold</b> and a long tail of plain words"), 60);
    }) << QStringLiteral("clipped: QLabel");
    QTest::newRow("button too narrow") << Build([](QWidget* w) {
        auto* button = new QPushButton(QStringLiteral("Download everything"), w);
        button->setFixedWidth(40);
    }) << QStringLiteral("clipped: QPushButton");
    QTest::newRow("button that fits")
        << Build([](QWidget* w) { new QPushButton(QStringLiteral("Start"), w); }) << QString();
    QTest::newRow("cut off by its parent") << Build([](QWidget* w) {
        auto* box = new QWidget(w);
        box->setGeometry(0, 0, 100, 60);
        auto* label = Fixed(box, QStringLiteral("Reset"), 10);
        label->setFixedWidth(label->sizeHint().width());
        label->move(80, 10);
    }) << QStringLiteral("cut off: QLabel");
    QTest::newRow("two texts on one spot") << Build([](QWidget* w) {
        auto* a = Fixed(w, QStringLiteral("00:12 / 03:40"), 10);
        a->setFixedWidth(a->sizeHint().width());
        auto* b = Fixed(w, QStringLiteral("1.5x"), 10);
        b->setFixedWidth(b->sizeHint().width());
        b->move(a->x() + a->width() / 2, a->y());
    }) << QStringLiteral("overlap: QLabel");
    QTest::newRow("a panel over a view hides its text") << Build([](QWidget* w) {
        Fixed(w, QStringLiteral("Orvantis"), 100);
        auto* panel = new QWidget(w);
        panel->setAutoFillBackground(true);
        panel->setGeometry(0, 0, 200, 100);
        Fixed(panel, QStringLiteral("quick check"), 100);
    }) << QString();
    QTest::newRow("scrolled out of sight") << Build([](QWidget* w) {
        auto* area = new QScrollArea(w);
        area->setGeometry(0, 0, 300, 80);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        for (int i = 0; i < 20; ++i)
            list->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        area->setWidget(rows);
        area->setWidgetResizable(true);
    }) << QString();
    // A clock floating over an exam's scrolled questions, at the bottom.
    auto floating = [](QWidget* w, bool atEnd) {
        auto* area = new QScrollArea(w);
        area->setGeometry(0, 0, 300, 120);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        for (int i = 0; i < 20; ++i)
            list->addWidget(new QLabel(QStringLiteral("Answer %1").arg(i)));
        area->setWidget(rows);
        area->setWidgetResizable(true);
        auto* clock = new QLabel(QStringLiteral("00:05:00"), area);
        clock->setGeometry(0, 90, 100, 30);
        clock->raise();
        // Shown and laid out before the scroll bar can go to its end.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        if (atEnd) bar->setValue(bar->maximum());
    };
    QTest::newRow("floating over text that can scroll away")
        << Build([floating](QWidget* w) { floating(w, false); }) << QString();
    QTest::newRow("floating over the end of the text")
        << Build([floating](QWidget* w) { floating(w, true); }) << QStringLiteral("overlap: ");
    QTest::newRow("wider than its scroll area") << Build([](QWidget* w) {
        auto* area = new QScrollArea(w);
        area->setGeometry(0, 0, 120, 80);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* row = new QLabel(kLong + kLong);
        row->setMinimumWidth(row->sizeHint().width());
        area->setWidget(row);
        area->setWidgetResizable(true);
    }) << QStringLiteral("cut off: QLabel");
}

void TstTextFit::Faults() {
    QFETCH(Build, build);
    QFETCH(QString, fault);
    auto window = std::make_unique<QWidget>();
    window->resize(400, 200);
    build(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList faults = TextFit::Faults(window.get());
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        // One fault, or one for each row under a floating clock.
        QVERIFY(!faults.isEmpty());
        for (const QString& f : faults)
            QVERIFY2(f.startsWith(fault), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TstTextFit)
#include "tst_text_fit.moc"
