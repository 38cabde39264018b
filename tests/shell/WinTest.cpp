/*
 * Checks the main window that Root creates: its frame and size, the end of the event loop when it
 * closes, and the reset dialog that reports database errors. Each test builds its own Root and
 * works on the window it hands out, while the open database and the style sheet are shared from
 * the set-up. Errors reach the window either through a direct call to DbError() or by hiding a
 * table before Root is built.
 */
#include "window/Win.h"

#include "BuildProfile.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

class WinTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        qApp->setStyleSheet(Start::StyleSheet());
        QVERIFY(Database::Open());
        // Created once the database is open and kept as a member, so it stays alive while each
        // test builds and destroys its Root.
        config_ = std::make_unique<Config>();
    }

    void shownFramelessAndBlack() {
        Root root;
        Win& win = root.Window();
        QVERIFY(win.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QVERIFY(win.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!win.parentWidget());
        // 900 x 600 where the screen has room; the offscreen test screen is 800 x 600.
        QCOMPARE(win.size(), QSize(900, 600).boundedTo(win.screen()->availableGeometry().size()));
        QCOMPARE(win.minimumSize(), QSize(352, 198));
        QCOMPARE(win.layoutDirection(), Qt::LeftToRight);
        const QImage image = win.grab().toImage();
        QCOMPARE(image.pixelColor(20, 300), QColor(0, 0, 0)); // the video area, beside its logo
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));    // no border
    }

    void closingQuitsTheEventLoop() {
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        // Queued, so the window closes inside exec() and not before the loop has started.
        QTimer::singleShot(0, &win, &QWidget::close);
        QTimer watchdog; // a loop that never ends fails instead of hanging
        watchdog.setSingleShot(true);
        // The exit code 99 differs from the expected 0, so a loop ended by the watchdog fails the
        // comparison.
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!win.isVisible());
    }

    void dbErrorWithoutErrorShowsNothing() {
        Root root;
        Win& win = root.Window();
        QSqlQuery ok;
        QVERIFY(ok.exec(QStringLiteral("SELECT val FROM configs WHERE key='ver'")));
        // A successful query still returns an error object, one that holds no error. DbError()
        // must answer false for it, as for a default one, so callers can pass lastError() without
        // testing it first.
        QVERIFY(!win.DbError(ok.lastError()));
        QVERIFY(!win.DbError(QSqlError()));
        // Lets a dialog opened through the event loop appear before its absence is checked.
        QTest::qWait(20);
        QVERIFY(win.findChildren<WDialog*>().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void dbErrorShowsResetDialog_data() {
        QTest::addColumn<QString>("sql"); // failing statement, or empty for a made-up error
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("detail");
        // The number in the heading is the QSqlError type: 2 is a statement error, 1 a connection
        // error. Driver text is escaped before it enters the HTML message, so <b> appears as
        // &lt;b&gt; and is shown literally.
        QTest::newRow("statement") << "SELECT * FROM no_such_table"
                                   << "DB 2 Error."
                                   << "no such table: no_such_table";
        QTest::newRow("markup in the driver text") << ""
                                                   << "DB 1 Error."
                                                   << "near &quot;&lt;b&gt;&quot;: bad";
    }
    void dbErrorShowsResetDialog() {
        QFETCH(QString, sql);
        QFETCH(QString, head);
        QFETCH(QString, detail);
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        // Used as it stands when the row has no statement; otherwise the error of the failed query
        // replaces it.
        QSqlError error(QStringLiteral("near \"<b>\": bad"), QString(), QSqlError::ConnectionError);
        if (!sql.isEmpty()) {
            QSqlQuery failing;
            QVERIFY(!failing.exec(sql));
            error = failing.lastError();
        }
        // Returns true without waiting for an answer, so the dialog can be examined from here
        // while it is open.
        QVERIFY(win.DbError(error));
        auto* dialog = win.findChild<WDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Reset APP"));
        QString message;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible()) message = label->text();
        QVERIFY2(message.startsWith(QStringLiteral("<div><div>") + head +
                                    QStringLiteral("</div></div>")),
                 qPrintable(message));
        QVERIFY2(message.contains(detail), qPrintable(message));
        QVERIFY(message.endsWith(QLatin1String("</div></div>")));
        // Owned by the window, so it opens over its middle.
        const QPoint centre = win.mapToGlobal(win.rect().center());
        QVERIFY(qAbs(dialog->geometry().center().x() - centre.x()) <= 1);
        // Vertically the dialog just has to cover the middle, which holds whatever height its
        // message needs.
        QVERIFY(dialog->geometry().top() <= centre.y() &&
                dialog->geometry().bottom() >= centre.y());
        // Closing the dialog otherwise than by its button resets nothing.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(QFile::exists(Database::FilePath()));
    }

    // The sidebar's screens read their tables while the window is built; a failed read is
    // shown as the same dialog.
    void unreadableTableAtStartShowsResetDialog_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("courses list") << "courses";
        QTest::newRow("download queue") << "downloads";
    }
    void unreadableTableAtStartShowsResetDialog() {
        QFETCH(QString, table);
        QSqlQuery rename;
        // The table "courses" becomes "hidden_courses", so reads of the old name fail while the
        // data is kept.
        QVERIFY(rename.exec(QStringLiteral("ALTER TABLE %1 RENAME TO hidden_%1").arg(table)));
        // Renames the table back even when a failed check returns early. It is declared before
        // Root and therefore destroyed after it, so the table stays hidden for the window's whole
        // life and is back for the next test.
        struct Restore {
            QString table;
            ~Restore() {
                QSqlQuery().exec(QStringLiteral("ALTER TABLE hidden_%1 RENAME TO %1").arg(table));
            }
        } restore{table};
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        const QString detail = QStringLiteral("no such table: ") + table;
        // Searches all dialogs of the window for a visible one that names the missing table, since
        // other errors may have opened dialogs too. It returns null until one is found, which lets
        // the check below retry.
        auto shown = [&] {
            for (WDialog* dialog : win.findChildren<WDialog*>())
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (dialog->isVisible() && label->text().contains(detail)) return dialog;
            // The cast gives both return statements the same type, which the lambda needs to
            // deduce its result.
            return static_cast<WDialog*>(nullptr);
        };
        QTRY_VERIFY(shown());
        const QList<QPushButton*> buttons = shown()->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Reset APP"));
    }

private:
    std::unique_ptr<Config> config_;
};

QTEST_MAIN(WinTest)
#include "WinTest.moc"
