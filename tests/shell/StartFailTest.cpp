/*
 * Walks the start-up path taken when the database cannot be opened. The set-up puts a plain file
 * where the data folder belongs, one test confirms that the open fails because of it, and the next
 * runs the failure dialog and answers it from a timer. Qt Test runs the slots in declaration
 * order, after initTestCase.
 */
#include "BuildProfile.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The data folder cannot be created because a plain file holds its name; running as
// root ignores permissions, so this is the one way to make the open fail for everyone.
class StartFailTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        const QString folder = Database::Folder();
        QVERIFY(folder.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
        // Creates just the parent directories, so the last path component stays free for the file
        // opened below.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    }

    void openFails() { QVERIFY(!Database::Open()); }

    void failureDialogClosesWithResultZero() {
        QString message;
        QStringList buttons;
        int height = 0;
        bool ownerless = false;
        QWidgetList others;
        QTimer poll;
        // DatabaseFailure() blocks in its dialog, so this timer records what is on screen and then
        // clicks; the recorded values are compared after the call has returned.
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<WDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            poll.stop();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisible()) message = label->text();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                buttons << button->text();
            height = dialog->height();
            ownerless = dialog->parentWidget() == nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != dialog && w->isVisible()) others << w;
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll.start(10);
        QCOMPARE(Start::DatabaseFailure(), 0);
        QCOMPARE(message, QStringLiteral("<div><div>DbErr.</div></div>"));
        QCOMPARE(buttons, QStringList{QStringLiteral("Close APP")});
        QCOMPARE(height, 120);
        QVERIFY(ownerless);
        QVERIFY(others.isEmpty());
        // Retried because widgets deleted through the event loop vanish a little later than the
        // return.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(StartFailTest)
#include "StartFailTest.moc"
