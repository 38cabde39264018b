/*
 * Covers the start-up steps that prepare the application: the style sheet, the palette, the choice
 * of language and the installation of its translation. The language functions block in a modal
 * dialog, so a test arms a polling timer first, and its handler reads and closes the dialog from
 * inside that nested loop. Choices are checked in the Config object, in the database row and in
 * the site address built from them. All tests share one open database, so those that depend on the
 * stored language set or delete its row themselves.
 */
#include "app/Start.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/WDialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <functional>

namespace {
// Runs `handle` on the next modal dialog once it is shown; the caller then blocks in it.
// The returned poll ends itself once it has handled a dialog.
QPointer<QTimer> onDialog(std::function<void(WDialog*)> handle) {
    // The timer has no parent and frees itself once a dialog has been handled. The returned
    // QPointer then becomes null, so a caller may delete it at any time: deleting a null pointer
    // does nothing.
    auto* poll = new QTimer();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        auto* dialog = qobject_cast<WDialog*>(QApplication::activeModalWidget());
        // Another kind of modal widget, or a dialog not yet visible, leaves the timer running for
        // a new look 10 ms later.
        if (!dialog || !dialog->isVisible()) return;
        // Deletion is deferred to the event loop, so this closure and its copy of `handle` stay
        // alive during the call below. Stopping first keeps a further tick from entering the
        // handler again if it processes events.
        poll->deleteLater();
        poll->stop();
        handle(dialog);
    });
    poll->start();
    return poll;
}

QString storedLanguage() {
    QSqlQuery q;
    if (!q.exec(QStringLiteral("SELECT val FROM configs WHERE key='plang'")) || !q.next())
        return QStringLiteral("<none>");
    return QString::fromUtf8(q.value(0).toByteArray());
}

QStringList rowsOf(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}
} // namespace

class StartTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Set before the database is opened; without it Qt falls back to the executable's name,
        // which for a test differs from the program's.
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        QVERIFY(QFile::exists(Database::FilePath()));
    }

    // Each row pairs a zero-based position with the complete text of the rule there. A rule added
    // in the middle of the sheet shifts the later positions, and the total of 74 checked below,
    // whose last index is 73, must change with it.
    void styleSheetRulesInOrder_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("rule");
        QTest::newRow("first") << 0 << "Win { background: #000; border: 0px }";
        // The theme's colours are the build profile's, whatever they are.
        QTest::newRow("sidebar colour")
            << 1 << QStringLiteral("WSide { background: %1 }").arg(Profile::SidebarColor);
        QTest::newRow("text colour")
            << 5
            << QStringLiteral("QLabel, QPushButton, QCheckBox, QRadioButton { color: "
                              "%1; font-family: vqfont; font-size: 14px; padding: 0; "
                              "border: none; outline: none; margin: 0 }")
                   .arg(Profile::TextColor);
        QTest::newRow("accent, own semicolon")
            << 12
            << QStringLiteral(
                   "QTimeEdit:focus, QLineEdit:focus, QTextEdit:focus { border: 1px solid %1; }")
                   .arg(Profile::AccentColor);
        QTest::newRow("slider gradient")
            << 37
            << QStringLiteral(
                   "QSlider::handle { width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; "
                   "border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                   "%1, stop:1 %2) }")
                   .arg(Profile::SliderLightColor, Profile::SliderDarkColor);
        QTest::newRow("dialog buttons") << 42
                                        << "QDialog > #btns QPushButton { color: #FFF; padding: "
                                           "7px 0 10px; background: #222; }";
        QTest::newRow("warning colour")
            << 63
            << QStringLiteral("#reset { background: %1; font-weight: bold; color: #FFF; "
                              "border-radius: 5px; padding-top: 3px; padding-bottom: 6px; "
                              "margin-top:15px }")
                   .arg(Profile::WarningColor);
        QTest::newRow("last") << 73
                              << "WSegment > #head > #name { font-size: 15px; font-weight: bold }";
    }
    void styleSheetRulesInOrder() {
        QFETCH(int, index);
        QFETCH(QString, rule);
        // Each rule has to stay on a line of its own for the positions to hold; blank lines and a
        // final newline are dropped. Order matters because, between selectors of equal weight, the
        // later rule wins.
        const QStringList rules = Start::StyleSheet().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rules.size(), 74);
        QCOMPARE(rules.at(index), rule);
    }

    void styleSheetParses() {
        // A message handler is a plain function pointer, so the lambda cannot capture; a static
        // list is reachable without capturing and has to be emptied by hand.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        const QString before = qApp->styleSheet();
        qApp->setStyleSheet(Start::StyleSheet());
        QLabel label(QStringLiteral("styled"));
        // Polishing a real widget makes the style apply the sheet while the handler is still
        // collecting messages.
        label.ensurePolished();
        // Sheet and handler are put back before the checks, since a failed QVERIFY2 returns at
        // once and would leave both in place for the tests that follow.
        qApp->setStyleSheet(before);
        qInstallMessageHandler(previous);
        for (const QString& w : warnings)
            QVERIFY2(!w.contains(QLatin1String("parse")), qPrintable(w));
    }

    void paletteHasTransparentDisabledLight() {
        const QPalette palette = Start::Palette();
        // A default brush has no pattern, so the style tells a colour set on purpose from an unset
        // one. The last check shows that the active group keeps the default colour.
        QCOMPARE(palette.brush(QPalette::Disabled, QPalette::Light).style(), Qt::SolidPattern);
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Light), QColor(0, 0, 0, 0));
        QCOMPARE(palette.color(QPalette::Active, QPalette::Light),
                 QPalette().color(QPalette::Active, QPalette::Light));
    }

    // First start: the language dialog offers the list with Farsi preselected; whatever
    // closes it, the current row is stored and gives the site address.
    void firstStartAsksForLanguage_data() {
        // `pick` is the row to select before closing, with -1 leaving the preselected row alone.
        // Escape is no cancel here: selecting row 0 and pressing Escape still stores "English".
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<QString>("stored");
        QTest::newRow("English by the button") << 0 << false << "English";
        QTest::newRow("Farsi by the button") << -1 << false << "Farsi";
        QTest::newRow("English, then Escape") << 0 << true << "English";
        QTest::newRow("Escape at once") << -1 << true << "Farsi";
    }
    void firstStartAsksForLanguage() {
        QFETCH(int, pick);
        QFETCH(bool, byEscape);
        QFETCH(QString, stored);
        // The previous data row has stored its answer, and with a stored language no dialog would
        // appear.
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM configs WHERE key='plang'")));

        QString title, preselected, button;
        QStringList rows;
        bool titleShown = false;
        // The handler runs while SetLanguage() is still on the stack, so capturing these locals by
        // reference works. It copies texts out instead of checking them here, because the dialog
        // does not outlast the call and a failed check would leave just the lambda.
        onDialog([&](WDialog* dialog) {
            auto* head = dialog->findChild<QLabel*>(QStringLiteral("head"));
            titleShown = head && head->isVisible();
            title = head ? head->text() : QString();
            auto* list = dialog->findChild<QListWidget*>();
            rows = rowsOf(list);
            preselected = list->currentItem() ? list->currentItem()->text() : QString();
            auto* select = dialog->findChild<QPushButton*>();
            button = select->text();
            // Changed after the preselected row has been read, so both values can be checked.
            if (pick >= 0) list->setCurrentRow(pick);
            if (byEscape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(select, Qt::LeftButton);
        });
        Config config;
        Start::SetLanguage(config);

        QVERIFY(titleShown);
        QCOMPARE(title, QStringLiteral("Orvantis Language"));
        QCOMPARE(rows, QStringList({"English", "Farsi"}));
        QCOMPARE(preselected, QStringLiteral("Farsi"));
        QCOMPARE(button, QStringLiteral("Select"));
        QCOMPARE(config.plang, stored);
        QCOMPARE(storedLanguage(), stored);
        // The path is the first two letters of the language in lower case: "English" gives "/en"
        // and "Farsi" gives "/fa".
        QCOMPARE(Addresses::Site(),
                 QLatin1String(Profile::SiteHost) + QLatin1Char('/') + stored.left(2).toLower());
        // Nothing is left behind once the dialog has run.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void storedLanguageAsksNothing() {
        QVERIFY(QSqlQuery().exec(
            QStringLiteral("REPLACE INTO configs (key, val) VALUES ('plang', 'English')")));
        bool asked = false;
        QTimer guard;
        // An unexpected dialog would block SetLanguage() for good; closing it from this timer
        // turns a hang into a failed check.
        connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();
            }
        });
        guard.start(10);
        Config config;
        Start::SetLanguage(config);
        // Gives a dialog opened only after the return the time to appear and be noticed.
        QTest::qWait(100);
        QVERIFY(!asked);
        QCOMPARE(config.plang, QStringLiteral("English"));
        QVERIFY(Addresses::Site().endsWith(QLatin1String("/en")));
    }

    // Preselection: the default code if any matches a row exactly (the last such row),
    // otherwise the second row. A single entry is taken without asking.
    void preselection_data() {
        // In "A&B&A&C" the code "A" matches rows 0 and 2, and row 2 wins. In "English&&Farsi"
        // nothing equals "fa", so the second row is taken; it is the empty part, and the answer is
        // an empty string.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("row"); // -1: no dialog
        QTest::addColumn<QString>("answer");
        QTest::newRow("shipped profile") << "English&Farsi"
                                         << "fa" << 1 << "Farsi";
        QTest::newRow("exact match") << "English&Farsi"
                                     << "English" << 0 << "English";
        QTest::newRow("last match wins") << "A&B&A&C"
                                         << "A" << 2 << "A";
        QTest::newRow("case sensitive") << "English&Farsi&Kurdi"
                                        << "english" << 1 << "Farsi";
        QTest::newRow("empty parts kept") << "English&&Farsi"
                                          << "fa" << 1 << "";
        QTest::newRow("single entry") << "Farsi"
                                      << "en" << -1 << "Farsi";
    }
    void preselection() {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(int, row);
        QFETCH(QString, answer);
        int current = -1;
        bool shown = false;
        QPointer<QTimer> poll = onDialog([&](WDialog* dialog) {
            shown = true;
            current = dialog->findChild<QListWidget*>()->currentRow();
            // Escape leaves the selection as it was, so the returned text is that of the
            // preselected row.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        const QString chosen = Start::ChooseLanguage(list, code);
        if (row < 0) {
            // Waits for several polling intervals, so that a dialog opened late would still be
            // seen.
            QTest::qWait(50);
            QVERIFY(!shown);
            // No dialog came, so the timer is still running. Left alive, it would seize a later
            // test's dialog and write through references to locals that are gone.
            delete poll;
        } else {
            QVERIFY(shown);
            QCOMPARE(current, row);
        }
        QCOMPARE(chosen, answer);
    }

    void translation_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<bool>("translated");
        // A language without a resource also ends up with `ltr` false, just as Farsi does.
        QTest::newRow("missing resource") << "Klingon" << false << false;
        QTest::newRow("English") << "English" << true << true;
        QTest::newRow("Farsi") << "Farsi" << false << true;
    }
    void translation() {
        QFETCH(QString, language);
        QFETCH(bool, ltr);
        QFETCH(bool, translated);
        if (translated && !QFile::exists(QStringLiteral(":/qm/") + language))
            QSKIP("the translations are not built into this binary");
        Config config;
        config.plang = language;
        // Starts from the opposite value, so a match proves that InstallTranslation() wrote the
        // field.
        config.ltr = !ltr;
        // A QTranslator removes itself from the application when destroyed, so each row starts
        // without the previous row's texts.
        QTranslator translator;
        Start::InstallTranslation(translator, config);
        QCOMPARE(config.ltr, ltr);
        QCOMPARE(translator.isEmpty(), !translated);
        const QString text = QCoreApplication::translate("Start", "Close APP");
        // A lookup without a translation returns its source text. The English row must differ from
        // it too, so English has wording of its own for this button.
        QCOMPARE(text == QLatin1String("Close APP"), !translated);
    }
};

QTEST_MAIN(StartTest)
#include "StartTest.moc"
