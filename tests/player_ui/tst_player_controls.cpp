// The controls of the foot bar, each on its own: the time label, the seek slider with its
// download and chapter marks, the volume and the rate controls.
#include "BuildProfile.h"
#include "app/Start.h"
#include "player_ui/BButton.h"
#include "player_ui/LTime.h"
#include "player_ui/WGain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {
// The widget as it draws itself, without any window background under it.
QImage drawn(QWidget* widget) {
    // ARGB32 keeps an alpha for each pixel, so a test can tell "nothing painted" (alpha 0) from a
    // dark colour.
    QImage image(widget->size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory. Without this fill, unpainted pixels would have
    // random alpha and the checks for gaps would fail by chance.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The empty flags replace the defaults, which would paint the window background and the child
    // widgets too. With the background painted, the chapter gaps would no longer be transparent.
    widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Sends one mouse move with the left button held, as during a drag. sendEvent() delivers it before
// returning, so the caller can read the slider's value on its next line.
void moveHeld(QWidget* target, int x) {
    const QPoint local(x, target->height() / 2);
    // A move is not caused by a button, so the button argument is NoButton and the held one goes
    // into the set of pressed buttons. A slider that looks at the pressed buttons takes this as a
    // drag, not as hovering.
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// A 600-pixel seek bar over 600 seconds, shown.
std::unique_ptr<WSlider> seekBar(int downloaded) {
    // Range and width are both 600, so a pixel stands for about one second and the tests can use
    // the same number for x and for the expected value.
    auto slider = std::make_unique<WSlider>();
    slider->setRange(0, 600);
    slider->setFixedSize(600, 20);
    // Set after the range, so that the mark is measured against 600 and not against the slider's
    // default maximum of 99.
    slider->SetDownloaded(downloaded);
    // show() only asks for the window. The tests wait with qWaitForWindowExposed() before they
    // send mouse or help events.
    slider->show();
    return slider;
}

// Opacities of the volume icon's two waves, in file order.
QList<double> waveOpacities(const QString& svg) {
    QList<double> found;
    // The minus sign has to be accepted, because quiet levels write numbers below zero: "opacity:
    // -0.4;" gives -0.4.
    const QRegularExpression opacity(QStringLiteral("opacity: ([-0-9.e]+);"));
    auto it = opacity.globalMatch(svg);
    while (it.hasNext())
        found << it.next().captured(1).toDouble();
    return found;
}
} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, once for each row. The tests build their own controls, so no value carries over from one
// row to the next; the application's style sheet is the state they share.
class PlayerControlsTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test. The controls are then polished with the program's own
    // style sheet, which can affect both sizes and colours checked below.
    void initTestCase() { qApp->setStyleSheet(Start::StyleSheet()); }

    // The duration alone picks the format, and the position follows it: below 60 s two-digit
    // seconds, below 600 s m:ss, below 3600 s mm:ss, and h:mm:ss from there on. That is why 65 s
    // reads "1:05" in a 300 s clip but "01:05" in a 600 s one.
    void timeLabel_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a minute") << 45 << 12 << false << "12/45";
        QTest::newRow("59 s still seconds only") << 59 << 0 << false << "00/59";
        QTest::newRow("a minute") << 60 << 5 << false << "0:05/1:00";
        QTest::newRow("under ten minutes") << 300 << 65 << false << "1:05/5:00";
        QTest::newRow("ten minutes") << 600 << 65 << false << "01:05/10:00";
        QTest::newRow("under an hour") << 1800 << 65 << false << "01:05/30:00";
        QTest::newRow("an hour") << 3600 << 0 << false << "0:00:00/1:00:00";
        // 3725 s is 1 × 3600 + 2 × 60 + 5, hence 1:02:05.
        QTest::newRow("hours") << 7200 << 3725 << false << "1:02:05/2:00:00";
        // 7200 - 3725 leaves 3475 s, which is 57 minutes and 55 seconds. The hour is still
        // written, as 0, because the format comes from the duration.
        QTest::newRow("hours, remaining") << 7200 << 3725 << true << "-0:57:55/2:00:00";
        QTest::newRow("just over an hour") << 3700 << 75 << false << "0:01:15/1:01:40";
        // 3700 - 75 leaves 3625 s, so the remaining time has an hour of its own and minutes that
        // must be padded to "00".
        QTest::newRow("just over an hour, remaining") << 3700 << 75 << true << "-1:00:25/1:01:40";
    }
    void timeLabel() {
        QFETCH(int, duration);
        QFETCH(int, value);
        QFETCH(bool, remaining);
        QFETCH(QString, text);
        LTime time;
        time.SetDuration(duration);
        time.SetValue(value);
        // A fresh label shows the position, so rows that want the remaining time need one click
        // first.
        if (remaining) QTest::mouseClick(&time, Qt::LeftButton);
        QCOMPARE(time.Remaining(), remaining);
        QCOMPARE(time.text(), text);
        // A second click brings the position back.
        QTest::mouseClick(&time, Qt::LeftButton);
        // In rows without the click above, this was the first one and turned the remaining time
        // on. Either way one click must flip the state, so the expected value is the opposite of
        // the row's.
        QCOMPARE(time.Remaining(), !remaining);
    }

    // With 600 columns for 600 seconds a column number is also a second. A chapter starting at s
    // blanks columns s - 1 and s, so 60 blanks 59 and 60; for the chapter at 0 one of the two lies
    // outside the widget and column 0 alone is blank. Between the gaps the colour depends on the
    // handle at 450 and the download mark at 500.
    void grooveShowsChaptersDownloadAndPlayed_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("colour"); // empty: nothing painted
        // Taken from the build profile, so the test holds for whatever accent colour the build
        // has.
        const QString played = QLatin1String(Profile::AccentColor);
        const QString downloaded = QStringLiteral("#cccccc");
        const QString track = QStringLiteral("#555555");
        QTest::newRow("gap of the chapter at 0") << 0 << QString();
        QTest::newRow("first played column") << 1 << played;
        QTest::newRow("last column before the 60 s gap") << 58 << played;
        QTest::newRow("gap at 60 s, first") << 59 << QString();
        QTest::newRow("gap at 60 s, second") << 60 << QString();
        QTest::newRow("after the 60 s gap") << 61 << played;
        QTest::newRow("before the 300 s gap") << 298 << played;
        QTest::newRow("gap at 300 s, first") << 299 << QString();
        QTest::newRow("gap at 300 s, second") << 300 << QString();
        QTest::newRow("after the 300 s gap") << 301 << played;
        // 420 and 470 keep clear of the handle around 450, which would cover the groove there.
        QTest::newRow("played, before the handle") << 420 << played;
        QTest::newRow("downloaded, after the handle") << 470 << downloaded;
        QTest::newRow("last downloaded") << 499 << downloaded;
        // A mark of 500 covers columns 0 to 499, so column 500 is the first in the plain track
        // colour.
        QTest::newRow("first not downloaded") << 500 << track;
        QTest::newRow("last column") << 599 << track;
    }
    void grooveShowsChaptersDownloadAndPlayed() {
        QFETCH(int, column);
        QFETCH(QString, colour);
        WSlider slider;
        slider.setRange(0, 600);
        slider.setFixedSize(600, 20);
        // The range has to be set before this: QSlider cuts a value to its range, and the default
        // one would turn 450 into 99.
        slider.setValue(450);
        slider.SetDownloaded(500);
        slider.SetChapters(
            {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 60}, {QStringLiteral("c"), 300}});
        const QImage image = drawn(&slider);
        // For a height of 20 this is row 9, so the groove takes rows 9 and 10, the two in the
        // middle.
        const int row = slider.height() / 2 - 1;
        for (int y : {row, row + 1}) {
            const QColor pixel = image.pixelColor(column, y);
            if (colour.isEmpty())
                QCOMPARE(pixel.alpha(), 0);
            else
                QCOMPARE(pixel.name(), QColor(colour).name());
        }
        // The groove is two rows high.
        QCOMPARE(image.pixelColor(column, row - 1).alpha(), 0);
        // Together with the row above, this pins the height: rows 8 and 11 must stay unpainted,
        // even in columns where the groove has a colour.
        QCOMPARE(image.pixelColor(column, row + 2).alpha(), 0);
    }

    // The click lands at about second 450 while the download ends at 300. The seek must be refused
    // outright, not shortened to the mark.
    void clickBeyondDownloadedIsIgnored() {
        auto slider = seekBar(300);
        QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
        QSignalSpy changed(slider.get(), &QSlider::valueChanged);
        QTest::mouseClick(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(450, 10));
        QCOMPARE(slider->value(), 0);
        // The value alone would not show a jump there and back; the spy also catches a change that
        // was undone.
        QCOMPARE(changed.count(), 0);
    }

    void clickInsideDownloadedJumpsThere() {
        auto slider = seekBar(300);
        QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
        QSignalSpy changed(slider.get(), &QSlider::valueChanged);
        QTest::mouseClick(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
        // Turning a pixel into a value may round, so two seconds of slack are allowed.
        QVERIFY(qAbs(slider->value() - 200) <= 2);
        QVERIFY(!changed.isEmpty());
        // More than one signal is accepted, but the last one must carry the value the slider ends
        // with, or a listener would be left at another position.
        QCOMPARE(changed.last().at(0).toInt(), slider->value());
    }

    // Drags in one hold from inside the downloaded part, to its mark and far beyond it, then lets
    // go. Unlike a click beyond the mark, which is ignored, a drag keeps the last position it was
    // allowed to reach.
    void dragStopsAtDownloadedMark() {
        auto slider = seekBar(300);
        QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
        QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        // The press must also take hold of the handle; otherwise the moves that follow would not
        // be a drag.
        QVERIFY(slider->isSliderDown());
        moveHeld(slider.get(), 250);
        QVERIFY(qAbs(slider->value() - 250) <= 2);
        moveHeld(slider.get(), 300);
        const int atMark = slider->value();
        // The upper bound is strict, as the value may not pass the mark. Below it, up to five
        // seconds of slack are allowed for where the handle comes to rest.
        QVERIFY(atMark <= 300 && atMark >= 295);
        moveHeld(slider.get(), 550);
        QCOMPARE(slider->value(), atMark);
        // The release happens at 550, far past the mark. It must not be taken as a click that
        // seeks to the place where the button came up.
        QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(550, 10));
        QCOMPARE(slider->value(), atMark);
    }

    // The tip names the last chapter that starts at or before the time under the pointer: 58 is
    // still "a", 60 is already "b", and 599 falls to "c", which began at 300.
    void chapterTip_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("tip");
        QTest::newRow("left edge") << 600 << 0 << "a";
        QTest::newRow("just before the second") << 600 << 58 << "a";
        QTest::newRow("on the second") << 600 << 60 << "b";
        QTest::newRow("right edge") << 600 << 599 << "c";
        // Chapters listed before the duration is known must not divide by zero.
        QTest::newRow("no duration yet") << 0 << 300 << "a";
    }
    void chapterTip() {
        QFETCH(int, maximum);
        QFETCH(int, x);
        QFETCH(QString, tip);
        auto slider = seekBar(600);
        // In the last row this shrinks the range to 0 to 0, while the pointer is still in the
        // middle of the bar.
        slider->setMaximum(maximum);
        slider->SetChapters(
            {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 60}, {QStringLiteral("c"), 300}});
        QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
        const QPoint at(x, 10);
        // The help event is built by hand, so the test needs neither a real pointer nor the delay
        // before a tip.
        QHelpEvent help(QEvent::ToolTip, at, slider->mapToGlobal(at));
        QVERIFY(QApplication::sendEvent(slider.get(), &help));
        // Polled, because hideText() takes a tip away after a short delay, and the one from the
        // row before may still be up.
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), tip, 5000);
        QToolTip::hideText();
    }

    // A range of 0 to 0 has no length to measure 30 against, so the mark must read back as exactly
    // 0, not as infinity or NaN.
    void nothingDownloadedWithoutRange() {
        WSlider slider;
        slider.setRange(0, 0);
        slider.SetDownloaded(30);
        QCOMPARE(slider.Downloaded(), 0.0);
    }

    // The first wave gets level / 50 and the second level / 50 - 1, so the second starts to show
    // when the first is full. Level 75 gives 1.5 and 0.5; level 30 gives 0.6 and -0.4.
    void volumeIcon_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("first");  // as written; the drawing keeps it to 0-1
        QTest::addColumn<double>("second"); // as written
        // At 0 the first wave's "opacity: 0;" is rewritten again with the second's.
        QTest::newRow("silent") << 0 << -1.0 << -1.0;
        QTest::newRow("30") << 30 << 0.6 << -0.4;
        QTest::newRow("middle") << 50 << 1.0 << 0.0;
        QTest::newRow("75") << 75 << 1.5 << 0.5;
        QTest::newRow("full") << 100 << 2.0 << 1.0;
    }
    void volumeIcon() {
        QFETCH(int, level);
        QFETCH(double, first);
        QFETCH(double, second);
        WGain gain;
        // With false the number is the new level itself, not a change to the current one.
        gain.Step(level, false);
        QCOMPARE(gain.Slider()->value(), level);
        const QList<double> opacity = waveOpacities(gain.IconSvg());
        QCOMPARE(opacity.size(), 2);
        // QCOMPARE allows doubles a relative error, which is no allowance at all around zero. The
        // 0.0 of the middle row therefore has to be read back exactly.
        QCOMPARE(opacity[0], first);
        QCOMPARE(opacity[1], second);

        // What the learner sees: the waves right of the speaker show only above silence.
        const QImage icon = gain.MuteButton()->icon().pixmap(48, 48).toImage();
        // Checked first, since the column where the waves begin, 30 below, is right for a picture
        // 48 pixels wide and no other.
        QCOMPARE(icon.size(), QSize(48, 48));
        int waveDots = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 30; x < icon.width(); ++x)
                waveDots += qAlpha(icon.pixel(x, y)) > 0;
        // The first wave decides alone, because the second is the fainter one wherever the first
        // shows: at 30 it is below zero and adds nothing.
        QCOMPARE(waveDots > 0, first > 0);
    }

    // The waves right of the speaker, as drawn, grow brighter with every step up to full.
    void volumeIconBrightensWithLevel() {
        // Starts below zero so that level 0, whose sum must be 0, also passes the "more than
        // before" check.
        qint64 last = -1;
        for (int level : {0, 30, 50, 75, 100}) {
            WGain gain;
            gain.Step(level, false);
            const QImage icon = gain.MuteButton()->icon().pixmap(96, 96).toImage();
            // Adds up alpha instead of counting dots, since a wave that merely gets more opaque
            // covers the same pixels. From 30 to 50 the first wave brightens; above 50 it is full
            // and the second one makes the difference.
            qint64 waves = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 60; x < icon.width(); ++x)
                    waves += qAlpha(icon.pixel(x, y));
            if (level == 0) QCOMPARE(waves, qint64(0));
            QVERIFY2(waves > last,
                     qPrintable(QStringLiteral("%1: %2 after %3").arg(level).arg(waves).arg(last)));
            last = waves;
        }
    }

    // Looks at the text itself. volumeIcon compares parsed numbers with a tolerance and would also
    // accept 0.6000000000000001.
    void volumeOpacityNumbersAreShort() {
        WGain gain;
        gain.Step(30, false);
        QVERIFY(gain.IconSvg().contains(QLatin1String("opacity: 0.6;")));
        QVERIFY(gain.IconSvg().contains(QLatin1String("opacity: -0.4;")));
    }

    // Any level above 0 counts as sound, even 1, and the click silences it. From 0 the click goes
    // to 50.
    void muteButton_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("after");
        QTest::newRow("muted comes back to the middle") << 0 << 50;
        QTest::newRow("quiet mutes") << 1 << 0;
        QTest::newRow("loud mutes") << 80 << 0;
    }
    void muteButton() {
        QFETCH(int, level);
        QFETCH(int, after);
        WGain gain;
        gain.Step(level, false);
        // Created after the level is set, so that the spy counts the click's change alone.
        QSignalSpy changed(gain.Slider(), &QSlider::valueChanged);
        QTest::mouseClick(gain.MuteButton(), Qt::LeftButton);
        QCOMPARE(gain.Slider()->value(), after);
        // One signal means the click goes straight to its target, with no level in between that a
        // listener would act on.
        QCOMPARE(changed.count(), 1);
    }

    // One decimal is written even for whole rates, so 1 reads "1.0x" and not "1x".
    void rateLabel_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("slowest") << 0.5 << "0.5x";
        QTest::newRow("normal") << 1.0 << "1.0x";
        QTest::newRow("one and a half") << 1.5 << "1.5x";
        QTest::newRow("fastest") << 4.0 << "4.0x";
    }
    void rateLabel() {
        QFETCH(double, speed);
        QFETCH(QString, text);
        WRate rate;
        // A new control must already show normal speed, before SetRate() is called.
        QCOMPARE(rate.Label()->text(), QStringLiteral("1.0x"));
        rate.SetRate(speed);
        QCOMPARE(rate.Label()->text(), text);
    }

    // The rate slider counts steps: 0 is 0.5x and 35 is 4.0x, so 35 steps span 3.5 and each is
    // worth 0.1x. A relative step is added to the value, an absolute one replaces it, and both are
    // cut to the slider's range.
    void stepClamps_data() {
        QTest::addColumn<bool>("volume");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<int>("after");
        QTest::newRow("volume up") << true << 50 << 5 << true << 55;
        // 98 + 5 would be 103, which is cut to 100.
        QTest::newRow("volume past the top") << true << 98 << 5 << true << 100;
        QTest::newRow("volume below 0") << true << 3 << -5 << true << 0;
        // Start and delta are chosen so that a mix-up shows: set gives 70, while adding would give
        // 100.
        QTest::newRow("volume set") << true << 30 << 70 << false << 70;
        QTest::newRow("rate slower") << false << 5 << -1 << true << 4;
        QTest::newRow("rate below 0.5x") << false << 0 << -1 << true << 0;
        QTest::newRow("rate past 4.0x") << false << 35 << 1 << true << 35;
        QTest::newRow("rate set beyond") << false << 5 << 40 << false << 35;
    }
    void stepClamps() {
        QFETCH(bool, volume);
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(bool, relative);
        QFETCH(int, after);
        WGain gain;
        WRate rate;
        // Both calls are made through the same lambda, so volume and rate go through identical
        // checks.
        auto step = [&](int d, bool r) { volume ? gain.Step(d, r) : rate.Step(d, r); };
        WSlider* slider = volume ? gain.Slider() : rate.Slider();
        step(start, false);
        // The start must itself lie within the range; if it were cut here, the row would test
        // something other than it says.
        QCOMPARE(slider->value(), start);
        step(delta, relative);
        QCOMPARE(slider->value(), after);
    }

    // At rest each control has a narrow width of its own; under the pointer both open to 170
    // pixels and show their slider.
    void controlsOpenUnderThePointer_data() {
        QTest::addColumn<bool>("volume");
        QTest::addColumn<int>("restWidth");
        QTest::newRow("volume") << true << 42;
        QTest::newRow("rate") << false << 36;
    }
    void controlsOpenUnderThePointer() {
        QFETCH(bool, volume);
        QFETCH(int, restWidth);
        QWidget bar; // as in the foot bar: a child, resized at once
        bar.resize(400, 60);
        // The bar owns both controls as their parent and deletes them when it goes out of scope.
        auto* gain = new WGain(&bar);
        auto* rate = new WRate(&bar);
        // WGain and WRate pointers have no common type for the conditional, so one is cast to
        // QWidget first.
        QWidget* control = volume ? static_cast<QWidget*>(gain) : rate;
        WSlider* slider = volume ? gain->Slider() : rate->Slider();
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(control->width(), restWidth);
        // A child of a window that is not shown is invisible anyway, so this check means something
        // only after the bar is exposed.
        QVERIFY(!slider->isVisible());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        // Read right after the event, without waiting: the control has to take its new width while
        // it handles the event, not at the end of an animation.
        QCOMPARE(control->width(), 170);
        QVERIFY(slider->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        QCOMPARE(control->width(), restWidth);
        QVERIFY(!slider->isVisible());
    }
};

QTEST_MAIN(PlayerControlsTest)
#include "tst_player_controls.moc"
