// The main window at the scale the learner reads at (QT_SCALE_FACTOR, or the system's own
// Xft.dpi; ORV_TEST_SCALE says which scale to expect): it opens on the screen, tells the
// X server a minimum size grown with the scale, and shows every text whole, even at its
// minimum size.
#include "BuildProfile.h"
#include "TextFit.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "root/Root.h"
#include "window/Win.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>
#include <memory>

class TstWinScale final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void OnScreen();
    void MinimumSize();
    void TextFits_data();
    void TextFits();

private:
    qreal scale_ = 1;
    std::unique_ptr<Config> config_;
};

namespace {
// The minimum size the X server holds for a window, in its pixels.
QSize ServerMinimum(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("WM_NORMAL_HINTS")});
    if (!xprop.waitForFinished(30000)) return QSize();
    const auto found = QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)"))
                           .match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return found.hasMatch() ? QSize(found.captured(1).toInt(), found.captured(2).toInt()) : QSize();
}
} // namespace

void TstWinScale::initTestCase() {
    scale_ = qEnvironmentVariable("ORV_TEST_SCALE", QStringLiteral("1")).toDouble();
    QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
    Start::SetupApplication(*qApp);
    QVERIFY(Database::Open());
    config_ = std::make_unique<Config>();
}

void TstWinScale::OnScreen() {
    Root root;
    Win& win = root.Window();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    QCOMPARE(win.devicePixelRatioF(), scale_);
    // 900 x 600 of the window's pixels are 1800 x 1200 at 200 %, more than a 1920 x 1080
    // screen holds.
    const QRect screen = win.screen()->availableGeometry();
    QVERIFY2(screen.contains(win.geometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                             .arg(win.width())
                                                             .arg(win.height())
                                                             .arg(screen.width())
                                                             .arg(screen.height())));
}

void TstWinScale::MinimumSize() {
    Root root;
    Win& win = root.Window();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    QTRY_COMPARE(ServerMinimum(win), (win.minimumSize() * scale_));
}

void TstWinScale::TextFits_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("as opened") << QSize();
    QTest::newRow("smallest") << QSize(1, 1);
}

void TstWinScale::TextFits() {
    QFETCH(QSize, size);
    Root root;
    Win& win = root.Window();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    if (size.isValid()) {
        win.resize(size);
        QTRY_COMPARE(win.size(), win.minimumSize());
    }
    QTRY_VERIFY2(TextFit::Faults(&win).isEmpty(),
                 qPrintable(TextFit::Faults(&win).join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    Start::PrepareProcess();
    QApplication app(argc, argv);
    TstWinScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_win_scale.moc"
