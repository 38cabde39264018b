// The settings screen in a sidebar-sized window over the real database, with a PulseAudio
// daemon whose sinks are the audio devices: what each control stores, the night download
// hours, the buffer, the device list, the language question and the screenshots.
#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "player_ui/BButton.h"
#include "player_ui/WSlider.h"
#include "settings/SSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {
using Stored = QList<QPair<QString, QString>>;

// Reads the row straight from the database, not through Config, so a test can tell what was stored
// from what is only in memory. "(none)" stands for an absent row and for a failed query; a row
// that holds an empty value comes back as an empty string instead.
QString StoredValue(const QString& key) {
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT val FROM configs WHERE key=?"));
    q.addBindValue(key);
    if (!q.exec() || !q.next()) return QStringLiteral("(none)");
    return QString::fromUtf8(q.value(0).toByteArray());
}

// Takes the row away and leaves Config and the screen as they are. If StoredValue finds the key
// afterwards, the control under test wrote it after this call; the value Build put there can no
// longer be mistaken for that write.
void Forget(const QString& key) {
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM configs WHERE key=?"));
    q.addBindValue(key);
    q.exec();
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Only visible dialogs count, so one that is closed but not yet deleted is left out. The result is
// a list of its own, which lets cleanupTestCase delete the dialogs while it walks over them.
QList<WDialog*> OpenDialogs() {
    QList<WDialog*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<WDialog*>(w))
            if (d->isVisible()) shown << d;
    return shown;
}

// The texts come in the order the buttons were added to their parent, and the tests compare them
// as ordered lists: {"Later", "Restart"} does not match {"Restart", "Later"}.
QStringList Buttons(WDialog* dialog) {
    QStringList texts;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        texts << b->text();
    return texts;
}

// Joins the texts of all labels without a separator, so callers look for a phrase with contains()
// and do not compare the whole string.
QString Message(WDialog* dialog) {
    QString text;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        text += label->text();
    return text;
}

// Presses the button through a real mouse event and returns at once, so the loop does not go on
// after a click that may have closed the dialog. When no button has the text, QFAIL marks the test
// as failed but returns from this helper only.
void Click(WDialog* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + text));
}

QStringList PulseSinks() {
    QProcess p;
    p.start(QStringLiteral("pactl"),
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    p.waitForFinished(10000);
    QStringList names;
    // The short list has one sink a line with fields split by tabs, and field 1 (counted from 0)
    // is the name: "1<tab>second<tab>..." gives "second". The empty piece after the last line
    // break is skipped.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) names << line.section('\t', 1, 1);
    return names;
}

// The screen as the sidebar shows it: sidebar width and colour, the language's direction.
class Host final : public QWidget {
public:
    // A Config must exist with ltr already set, because the direction is read once, here, and
    // passes down to the children. The "#host" selector keeps the background colour off the child
    // widgets, and WA_StyledBackground makes a plain QWidget paint a style sheet background.
    Host() {
        setObjectName(QStringLiteral("host"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#host {background: %1}").arg(Profile::SidebarColor));
        setLayoutDirection(Config::Get()->ltr ? Qt::LeftToRight : Qt::RightToLeft);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SSettings(this);
        layout->addWidget(screen);
        screen->show();
        setFixedSize(350, 900);
    }
    // Owned by the Host as its child, so the pointer is good only as long as the Host lives.
    SSettings* screen;
};

// Stands in for the browser: QDesktopServices calls the slot by its name, so the slot's name must
// match the "open" given to setUrlHandler, and the class needs Q_OBJECT.
class UrlSink final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};
} // namespace

// A setting is checked in up to three places: the widget on the screen, the row in the database
// (StoredValue) and the field in memory (Field). Build gives each test a fresh store, Config and
// screen, so the tests do not depend on the rows an earlier one left behind.
class SettingsScreenTest final : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Config> config_;
    std::unique_ptr<Host> host_;
    // Records the ScheduleChanged signals of the screen Build made. It watches that one screen, so
    // a new screen needs a new spy.
    std::unique_ptr<QSignalSpy> schedule_;
    QTranslator translator_;
    // Registered by address as the https handler, so it has to be unregistered before this object
    // is destroyed; cleanupTestCase does that.
    UrlSink sink_;

    SSettings* Screen() { return host_->screen; }

    // A new run: only the given keys in the store, then the screen built over them.
    void Build(const Stored& stored) {
        // The spy and the old screen go before the rows do, so no earlier screen is alive while
        // the store is rewritten under it.
        schedule_.reset();
        host_.reset();
        // Everything but the ver row is removed, so a key the test does not pass is truly absent
        // and the screen shows the default for it.
        QSqlQuery(QStringLiteral("DELETE FROM configs WHERE key <> 'ver'")).exec();
        for (const auto& kv : stored) {
            QSqlQuery q;
            q.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
            q.addBindValue(kv.first);
            // Bound as bytes, the value is stored as a blob. StoredValue decodes it as UTF-8, so
            // both sides agree on the text.
            q.addBindValue(kv.second.toUtf8());
            QVERIFY(q.exec());
        }
        // Made after the rows are written, since it has to start from them, and before the Host,
        // whose constructor asks Config::Get() for the direction.
        config_ = std::make_unique<Config>();
        config_->ltr = true;
        host_ = std::make_unique<Host>();
        // Connected before the event loop runs, as the window connects it.
        schedule_ = std::make_unique<QSignalSpy>(Screen(), &SSettings::ScheduleChanged);
        host_->show();
        QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    }

    // Scrolls the form as the learner would before clicking.
    void Show(QWidget* control) {
        // The mouse events that follow go to positions inside the control, so the form is scrolled
        // first and the pending events are run to let the new layout take effect.
        Screen()->Scroll()->ensureWidgetVisible(control);
        QCoreApplication::processEvents();
    }
    // Gives null when the key has no control or its control is not a combo box.
    QComboBox* Box(const char* key) {
        return qobject_cast<QComboBox*>(Screen()->Control(QLatin1String(key)));
    }
    // The arguments of the latest signal as {from, till}. An empty list means nothing was
    // announced, which differs from {-1, 0}, the announcement that the hours are off.
    QList<int> LastSchedule() {
        if (schedule_->isEmpty()) return {};
        const QList<QVariant> args = schedule_->last();
        return {args[0].toInt(), args[1].toInt()};
    }
    // The in-memory value the next play or the next reader sees, in its stored form.
    QString Field(const QString& key) {
        // Flags and numbers become the same text the database holds, so one expected string serves
        // both checks. A key missing from the table gives an empty string, so a new key in
        // controlWritesItsKey_data needs an entry here too.
        const Config& c = *config_;
        const QHash<QString, QString> fields{{"pcont", QString::number(c.pcont)},
                                             {"ppause", QString::number(c.ppause)},
                                             {"vlow", QString::number(c.vlow)},
                                             {"vgpu", QString::number(c.vgpu)},
                                             {"amono", QString::number(c.amono)},
                                             {"aamp", QString::number(c.aamp)},
                                             {"asample", c.asample},
                                             {"arate", QString::number(c.arate)},
                                             {"adevice", c.adevice},
                                             {"vquality", QString::number(c.vquality)},
                                             {"pcache", QString::number(c.pcache)},
                                             {"dlfrom", QString::number(c.dlfrom)},
                                             {"dltill", QString::number(c.dltill)},
                                             {"plang", c.plang}};
        return fields.value(key);
    }

private Q_SLOTS:
    void initTestCase() {
        // Before anything asks for the audio devices: a second sink beside "out".
        QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("load-module"),
                                                             QStringLiteral("module-null-sink"),
                                                             QStringLiteral("sink_name=second")}),
                 0);
        // The cast holds because QTEST_MAIN has created a QApplication by the time this slot runs.
        Start::SetupApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        Addresses::SetSite(QStringLiteral("English"));
        // From here on https addresses are handed to sink_ and no browser is started.
        // helpOpensTheHelpPage depends on it.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink_, "open");
    }

    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // A test that fails half way may leave its question open. Such dialogs are top-level
        // windows, which need not go away with the host, so they are deleted here.
        for (WDialog* d : OpenDialogs())
            delete d;
        schedule_.reset();
        host_.reset();
    }

    // Each control writes its key in the stored form the moment the learner changes it.
    void controlWritesItsKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before"); // stored before the screen is built; empty: none
        QTest::addColumn<QString>("choice"); // "click", a Quality number, or a combo entry
        QTest::addColumn<QString>("after");
        // Rows with an empty "before" also pin the default. The test expects a box to start
        // opposite to "after", so with no stored row pcont must come up ticked and ppause
        // unticked.
        QTest::newRow("pcont off") << "pcont"
                                   << ""
                                   << "click"
                                   << "0";
        QTest::newRow("ppause on") << "ppause"
                                   << ""
                                   << "click"
                                   << "1";
        QTest::newRow("vlow on") << "vlow"
                                 << ""
                                 << "click"
                                 << "1";
        QTest::newRow("vgpu off") << "vgpu"
                                  << "1"
                                  << "click"
                                  << "0";
        QTest::newRow("amono on") << "amono"
                                  << ""
                                  << "click"
                                  << "1";
        QTest::newRow("aamp off") << "aamp"
                                  << "1"
                                  << "click"
                                  << "0";
        QTest::newRow("asample") << "asample"
                                 << ""
                                 << "Int32"
                                 << "Int32";
        QTest::newRow("arate") << "arate"
                               << ""
                               << "22050"
                               << "22050";
        // The entry's text and the stored form differ here: "Auto" is kept as the number 0.
        QTest::newRow("arate Auto") << "arate"
                                    << "8000"
                                    << "Auto"
                                    << "0";
        QTest::newRow("adevice") << "adevice"
                                 << ""
                                 << "out"
                                 << "out";
        QTest::newRow("vquality Low") << "vquality"
                                      << ""
                                      << "3"
                                      << "3";
        // The button is already checked, so the click toggles nothing, yet it must store the
        // value: the row with 2 is deleted by Forget, the click lands on button 2, and the row
        // must be back with 2.
        QTest::newRow("vquality checked again") << "vquality"
                                                << "2"
                                                << "2"
                                                << "2";
    }
    void controlWritesItsKey() {
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(QString, choice);
        QFETCH(QString, after);
        Build(before.isEmpty() ? Stored{} : Stored{{key, before}});
        // What the screen shows at start is the stored value...
        if (!before.isEmpty()) QCOMPARE(Field(key), before);
        // ...and only the learner's change writes the row again.
        Forget(key);
        if (key == QLatin1String("vquality")) {
            QRadioButton* button = Screen()->QualityButton(choice.toInt());
            // With 2 stored and 2 chosen the button must start checked. With nothing stored and 3
            // chosen it must start unchecked, so 3 cannot be the default.
            QCOMPARE(button->isChecked(), choice == before);
            Show(button);
            // Clicks 8 pixels from the left edge, on the indicator. A radio button or check box
            // reacts only on its indicator and text, so the middle of a wide one with a short text
            // could miss. This counts on the left-to-right layout Build sets.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            QVERIFY(button->isChecked());
        } else if (auto* box = qobject_cast<QCheckBox*>(Screen()->Control(key))) {
            QCOMPARE(box->isChecked(), after != QLatin1String("1"));
            Show(box);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        } else {
            auto* combo = qobject_cast<QComboBox*>(Screen()->Control(key));
            QVERIFY(combo);
            const int index = combo->findText(choice);
            QVERIFY2(index >= 0, qPrintable(Items(combo).join(',')));
            // A combo box signals a change only when the index really changes, so each combo row
            // of the data must choose an entry other than the one shown at start.
            combo->setCurrentIndex(index);
        }
        QCOMPARE(StoredValue(key), after);
        QCOMPARE(Field(key), after);
    }

    // The stored hours at start: shown, rewritten where Till cannot offer them, and
    // announced once the event loop runs, or not at all for an hour From does not offer.
    void nightHoursAtStart_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<QString>("fromShown");
        QTest::addColumn<QString>("tillShown");
        QTest::addColumn<QString>("tillStored");
        QTest::addColumn<QList<int>>("announced");
        // Off is stored as -1, and it is announced as well: the listener gets {-1, 0} once and
        // need not assume a starting state.
        QTest::newRow("off") << -1 << 0 << "Off"
                             << "Off"
                             << "0" << QList<int>{-1, 0};
        QTest::newRow("5 to 9") << 5 << 9 << "5"
                                << "9"
                                << "9" << QList<int>{5, 9};
        // After 22 the Till box offers only 23 and 24. The stored 6 is neither, so the first
        // entry, 23, is shown, stored and announced.
        QTest::newRow("22, till 6") << 22 << 6 << "22"
                                    << "23"
                                    << "23" << QList<int>{22, 23};
        // From has no entry 30, so it shows Off, but neither row is touched: 30 and 5 stay in the
        // store and no signal is sent.
        QTest::newRow("hour 30") << 30 << 5 << "Off"
                                 << "Off"
                                 << "5" << QList<int>{};
    }
    void nightHoursAtStart() {
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(QString, fromShown);
        QFETCH(QString, tillShown);
        QFETCH(QString, tillStored);
        QFETCH(QList<int>, announced);
        Build({{"dlfrom", QString::number(from)}, {"dltill", QString::number(till)}});
        // Delivers whatever is still posted to the screen, so the count below is final. Without it
        // the expected zero for hour 30 could pass merely because a signal was still waiting.
        QCoreApplication::sendPostedEvents(Screen());
        QCOMPARE(schedule_->size(), announced.isEmpty() ? 0 : 1);
        QCOMPARE(LastSchedule(), announced);
        QCOMPARE(Box("dlfrom")->currentText(), fromShown);
        QCOMPARE(Box("dltill")->currentText(), tillShown);
        QCOMPARE(Box("dltill")->isEnabled(), fromShown != QLatin1String("Off"));
        QCOMPARE(StoredValue("dlfrom"), QString::number(from)); // never rewritten at start
        QCOMPARE(StoredValue("dltill"), tillStored);
    }

    // Picking From fills Till with the hours after it up to midnight and keeps a stored
    // end only when it is one of them.
    void fromFillsTill_data() {
        QTest::addColumn<int>("storedTill");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("till");
        // The hours 1 to 24, which is what Till must offer when From is 0; 24 stands for the
        // midnight that ends the day.
        QStringList all;
        for (int h = 1; h <= 24; ++h)
            all << QString::number(h);
        QTest::newRow("22, stored 6") << 6 << "22" << QStringList{"23", "24"} << 23;
        QTest::newRow("22, stored 24") << 24 << "22" << QStringList{"23", "24"} << 24;
        // A window from 0 to 0 would be empty, and 0 is not among the 1 to 24 on offer, so the end
        // becomes 1.
        QTest::newRow("0, stored 0") << 0 << "0" << all << 1;
    }
    void fromFillsTill() {
        QFETCH(int, storedTill);
        QFETCH(QString, from);
        QFETCH(QStringList, offered);
        QFETCH(int, till);
        Build({{"dltill", QString::number(storedTill)}});
        QCoreApplication::sendPostedEvents(Screen());
        // Drops the announcement made at start. The count of 1 below then proves that picking From
        // sends one signal with both hours, although refilling Till changes that box as well.
        schedule_->clear();
        Box("dlfrom")->setCurrentIndex(Box("dlfrom")->findText(from));
        QVERIFY(Box("dltill")->isEnabled());
        QCOMPARE(Items(Box("dltill")), offered);
        QCOMPARE(Box("dltill")->currentText(), QString::number(till));
        QCOMPARE(StoredValue("dlfrom"), from);
        QCOMPARE(StoredValue("dltill"), QString::number(till));
        QCOMPARE(schedule_->size(), 1);
        QCOMPARE(LastSchedule(), (QList<int>{from.toInt(), till}));
        QCOMPARE(Screen()->FirstHour(), from.toInt());
    }

    // Off is told to the listener and kept in the store in different ways: with 22 to 24 stored,
    // the signal carries {-1, 0} and the dlfrom row becomes -1, while the dltill row keeps 24.
    void fromOffStopsTheWindow() {
        Build({{"dlfrom", "22"}, {"dltill", "24"}});
        QCoreApplication::sendPostedEvents(Screen());
        Box("dlfrom")->setCurrentIndex(0);
        QCOMPARE(Box("dlfrom")->currentText(), QString("Off"));
        QVERIFY(!Box("dltill")->isEnabled());
        QCOMPARE(Items(Box("dltill")), QStringList{"Off"});
        QCOMPARE(StoredValue("dlfrom"), QString("-1"));
        QCOMPARE(StoredValue("dltill"), QString("24")); // the end stays for the next start
        QCOMPARE(LastSchedule(), (QList<int>{-1, 0}));
    }

    // Till 24 asks the queue for the window up to the coming midnight.
    void tillToMidnight() {
        Build({{"dlfrom", "22"}, {"dltill", "23"}});
        QCoreApplication::sendPostedEvents(Screen());
        // Only the signal caused by the change of Till should be counted, not the {22, 23}
        // announced at start.
        schedule_->clear();
        Box("dltill")->setCurrentIndex(Box("dltill")->findText("24"));
        QCOMPARE(StoredValue("dltill"), QString("24"));
        QCOMPARE(schedule_->size(), 1);
        QCOMPARE(LastSchedule(), (QList<int>{22, 24}));
    }

    // Dragging moves only the label; the key is written when the handle is let go.
    void bufferStoresOnRelease() {
        Build({{"pcache", "2"}});
        auto* slider = qobject_cast<WSlider*>(Screen()->Control("pcache"));
        QVERIFY(slider);
        QCOMPARE(Screen()->BufferLabel()->text(), QString("Buffer 2MB"));
        QVERIFY(Screen()->BufferLabel()->width() >= 70);
        // With the row gone, "(none)" during the drag shows that nothing was written, and the
        // number after the release can only come from the release.
        Forget("pcache");
        Show(slider);
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, y));
        QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
        const int dragged = slider->value();
        // The exact value depends on the width of the slider and its handle, so a band is accepted
        // and the later checks compare with the value actually reached.
        QVERIFY2(dragged > 30 && dragged < 70, qPrintable(QString::number(dragged)));
        QCOMPARE(Screen()->BufferLabel()->text(), QString("Buffer %1MB").arg(dragged));
        // The label has to have room for the longer text too: "Buffer 2MB" grows by a digit once
        // the value reaches 10, and a text wider than the contents would be cut off.
        const QLabel* label = Screen()->BufferLabel();
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                label->contentsRect().width());
        QCOMPARE(StoredValue("pcache"), QString("(none)"));
        QCOMPARE(config_->pcache, 2);
        // Released at the point of the last move, so the value stays as dragged and the release
        // alone must bring the row and the Config field up to it.
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
        QCOMPARE(StoredValue("pcache"), QString::number(dragged));
        QCOMPARE(config_->pcache, dragged);
    }

    // The wheel has no release: each turn stores the value the label then shows; a turn
    // at the end of the range changes nothing and stores nothing.
    void bufferWheelStores_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("moves");
        QTest::newRow("up") << 20 << 120 << true;
        QTest::newRow("down") << 20 << -120 << true;
        // 1 is the lowest value, so turning down from it leaves the slider at 1. The row removed
        // by Forget must then stay absent.
        QTest::newRow("down at the bottom") << 1 << -120 << false;
    }
    void bufferWheelStores() {
        QFETCH(int, stored);
        QFETCH(int, delta);
        QFETCH(bool, moves);
        Build({{"pcache", QString::number(stored)}});
        auto* slider = qobject_cast<WSlider*>(Screen()->Control("pcache"));
        QVERIFY(slider);
        Forget("pcache");
        Show(slider);
        const QPoint at(slider->width() / 2, slider->height() / 2);
        // The turn is given as an angle, 120 being one notch of a common wheel and a negative
        // value turning down. The pixel delta stays empty, as with a plain mouse.
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        const int shown = slider->value();
        QCOMPARE(Screen()->BufferLabel()->text(), QString("Buffer %1MB").arg(shown));
        if (!moves) {
            QCOMPARE(shown, stored);
            QCOMPARE(StoredValue("pcache"), QString("(none)"));
            return;
        }
        // Only the direction is checked, so the size of a step may change without breaking the
        // test.
        QVERIFY(delta > 0 ? shown > stored : shown < stored);
        QCOMPARE(StoredValue("pcache"), QString::number(shown));
        QCOMPARE(config_->pcache, shown);
    }

    // The sinks of the sound server, after the system default, and the stored one chosen.
    void deviceList_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << "Default Output Device"
                                 << "Default Output Device";
        QTest::newRow("second sink") << "second"
                                     << "second";
        // The stored name is not among the sinks, so the box falls back to the default entry. The
        // row must still say "gone", which lets the device be chosen again when it returns.
        QTest::newRow("unplugged") << "gone"
                                   << "Default Output Device";
    }
    void deviceList() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Build({{"adevice", stored}});
        QStringList items = Items(Box("adevice"));
        QCOMPARE(items.takeFirst(), QString("Default Output Device"));
        // Makes sure both sinks were really found. The comparison with PulseSinks below would also
        // hold if the two lists were empty.
        QVERIFY2(items.contains("out") && items.contains("second"), qPrintable(items.join(',')));
        QStringList sinks = PulseSinks();
        // The screen and pactl may list the sinks in different orders, so both lists are sorted
        // before they are compared.
        items.sort();
        sinks.sort();
        QCOMPARE(items, sinks); // nothing of another back-end
        QCOMPARE(Box("adevice")->currentText(), shown);
        QCOMPARE(StoredValue("adevice"), stored); // an absent device is not overwritten
    }

    // "Later": the choice is stored for the next start; this run keeps its language.
    void languageLater() {
        // Build runs twice: the first gives InstallTranslation a Config to work with, and the
        // second creates the screen again with the translator in place, since its texts are
        // expected from that translation.
        Build({{"plang", "English"}});
        config_->plang = QStringLiteral("English");
        Start::InstallTranslation(translator_, *config_);
        Build({{"plang", "English"}});
        QCOMPARE(Screen()->Title()->text(), QString("Settings"));
        // The call returns with the question still open. The new language must be in the store by
        // then, before either button is pressed.
        Box("plang")->setCurrentIndex(Box("plang")->findText("Farsi"));
        QCOMPARE(StoredValue("plang"), QString("Farsi"));
        const QList<WDialog*> dialogs = OpenDialogs();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(Message(dialogs[0]).contains("Language Change Restart."));
        QCOMPARE(Buttons(dialogs[0]), (QStringList{"Later", "Restart"}));
        Click(dialogs[0], "Later");
        QTRY_VERIFY(OpenDialogs().isEmpty());
        // The interface, even built anew, stays in English until the program starts again.
        host_ = std::make_unique<Host>();
        auto* cont = qobject_cast<QCheckBox*>(Screen()->Control("pcont"));
        QCOMPARE(cont->text(), QString("Continue Playback On Video Start"));
        QCOMPARE(Screen()->Title()->text(), QString("Settings"));
        QVERIFY(host_->layoutDirection() == Qt::LeftToRight);
        // A fresh Config reads the store as the next start would, so it has Farsi although the
        // running interface is still English.
        QCOMPARE(Config().plang, QString("Farsi"));
        QCoreApplication::removeTranslator(&translator_);
    }

    void resetAsksFirst() {
        Build({});
        QCOMPARE(Screen()->ResetButton()->objectName(), QString("reset"));
        QVERIFY(Screen()->ResetButton()->isFlat());
        Show(Screen()->ResetButton());
        QTest::mouseClick(Screen()->ResetButton(), Qt::LeftButton);
        const QList<WDialog*> dialogs = OpenDialogs();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(Message(dialogs[0]).contains("Reset Database?"));
        QCOMPARE(Buttons(dialogs[0]), (QStringList{"Cancel", "Reset DB"}));
        // After Cancel the database file must still be there and the configs table must still
        // answer a query, so asking the question has deleted nothing.
        Click(dialogs[0], "Cancel");
        QTRY_VERIFY(OpenDialogs().isEmpty());
        QVERIFY(QFile::exists(Database::FilePath()));
        QVERIFY(QSqlQuery(QStringLiteral("SELECT 1 FROM configs")).exec());
    }

    void helpOpensTheHelpPage() {
        Build({});
        QCOMPARE(Screen()->HelpButton()->IconName(), QString("help"));
        QCOMPARE(Screen()->HelpButton()->size(), QSize(30, 30));
        QCOMPARE(Screen()->HelpButton()->iconSize(), QSize(18, 18));
        // Forgets addresses opened earlier, so the comparison below proves that one click opens
        // one page.
        sink_.opened.clear();
        QTest::mouseClick(Screen()->HelpButton(), Qt::LeftButton);
        QCOMPARE(sink_.opened,
                 QList<QUrl>{QUrl("https://" + Addresses::Site() + "/player/help/setting")});
    }

    // Both languages of the build, as the learner sees them; the PNGs go to shots/.
    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "English"
                                 << "Settings";
        QTest::newRow("Farsi") << "Farsi" << QString::fromUtf8("تنظیمات");
    }
    void screenshots() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        Build({{"plang", language}, {"dlfrom", "22"}, {"dltill", "24"}});
        QTranslator translator;
        // Build leaves ltr true, and InstallTranslation sets it to suit the language. The Host is
        // therefore made anew afterwards, so that it takes both the direction and the translated
        // texts.
        Start::InstallTranslation(translator, *config_);
        host_ = std::make_unique<Host>();
        host_->setFixedSize(350, 1150); // the whole form, down to the reset button
        host_->show();
        QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
        QCOMPARE(Screen()->Title()->text(), title);
        const bool rtl = language == QLatin1String("Farsi");
        QCOMPARE(Screen()->isRightToLeft(), rtl);
        // The form follows the language; the boxes of numbers and names do not.
        for (QComboBox* box : Screen()->findChildren<QComboBox*>())
            QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
        const QList<QLabel*> heads = Screen()->findChildren<QLabel*>(QStringLiteral("sect"));
        QCOMPARE(heads.size(), 5);
        // Every heading but the first keeps 15 pixels above it (the style sheet adds its
        // own box to both).
        QCOMPARE(heads[1]->contentsMargins().top() - heads[0]->contentsMargins().top(), 15);
        // The headings after the first are meant to share one margin; comparing the last with the
        // second catches one that was set differently.
        QCOMPARE(heads[4]->contentsMargins(), heads[1]->contentsMargins());
        QTest::qWait(200); // the style sheet's fonts settle before the grab
        QDir().mkpath(QStringLiteral(SHOT_DIR));
        QVERIFY(host_->grab().save(QStringLiteral(SHOT_DIR "/settings-%1.png").arg(language)));
        // The translator is a local variable, so it is removed before it goes out of scope. The
        // screen goes first, because removing a translator sends a language change to the widgets
        // that are alive.
        host_.reset();
        QCoreApplication::removeTranslator(&translator);
        config_->ltr = true;
    }
};

QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
