// The downloads screen in a window of the sidebar's width over the real database: the
// notices, the pause button's looks, the error mark and its reset, the elided name, and
// screenshots of rows in progress, failed and pending in English and Farsi.
#include "BuildProfile.h"
#include "DlServer.h"
#include "QueueRig.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "downloads/WDownload.h"
#include "media/CacheName.h"
#include "overlays/WLoad.h"
#include "player_ui/BButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace QueueRig;

namespace {
const QDate kDay(2026, 6, 10);
}

class ScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::unique_ptr<Config> config_;
    QTranslator english_;
    std::unique_ptr<DlServer> server_;
    std::unique_ptr<QWidget> window_;
    DownloadQueue* queue_ = nullptr; // the window's child, as the main window holds it
    SDownloads* screen_ = nullptr;
    Clock clock_;
    const QByteArray lid_ = Id(1);
    const QByteArray cid_ = Id(2);
    QString src_;
    QString folder_;

    void Build() {
        window_ = std::make_unique<QWidget>();
        window_->resize(360, 420);
        // The sidebar's colour, which the rows' white text and indicator are made for.
        window_->setObjectName(QStringLiteral("host"));
        window_->setStyleSheet(
            QStringLiteral("#host { background: %1 }").arg(Profile::SidebarColor));
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        queue_ = new DownloadQueue(window_.get(), clock_.Function());
        screen_ = new SDownloads(queue_, window_.get());
        layout->addWidget(screen_);
        screen_->show();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    bool Shown(QWidget* w) const { return w && w->isVisibleTo(window_.get()); }

private Q_SLOTS:
    void initTestCase() {
        Start::SetupApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        QVERIFY(tmp_.isValid());
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->plang = QStringLiteral("English");
        Start::InstallTranslation(english_, *config_);
        QVERIFY(config_->ltr);
        Addresses::SetSite(QStringLiteral("English"));
        src_ = tmp_.filePath("src");
        folder_ = tmp_.filePath("course");
        QVERIFY(AddCourse(lid_, cid_, folder_));
        server_ = std::make_unique<DlServer>(src_, QStringLiteral("0-2"));
        QVERIFY(QDir().mkpath(src_));
        QVERIFY(server_->Start());
    }

    void init() {
        QSqlQuery().exec(QStringLiteral("DELETE FROM downloads"));
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        server_->Script(QJsonObject());
        clock_.Set(QDateTime(kDay, QTime(21, 0)));
        Build();
    }

    void cleanup() {
        window_.reset();
        queue_ = nullptr;
        screen_ = nullptr;
    }

    // Nothing queued and the night download off: both notices, the off notice on top, and
    // no pause button. Adding a row hides the empty notice; deleting it shows it again.
    void notices() {
        queue_->Schedule(-1, 0);
        QVERIFY(Shown(screen_->OffNotice()));
        QVERIFY(Shown(screen_->EmptyNotice()));
        QVERIFY(screen_->OffNotice()->y() < screen_->EmptyNotice()->y());
        QVERIFY(!Shown(screen_->PauseButton()));
        QVERIFY(!Shown(screen_->ResetButton()));
        QVERIFY(screen_->OffNotice()->text().contains("Scheduled download is disabled."));

        QVERIFY(queue_->Add(lid_, cid_, Id(10), false, 1000, QStringLiteral("One")));
        QVERIFY(!Shown(screen_->EmptyNotice()));
        // The same item and variant twice: nothing added.
        QVERIFY(!queue_->Add(lid_, cid_, Id(10), false, 1000, QStringLiteral("One")));
        QCOMPARE(screen_->Rows().size(), 1);
        screen_->Rows().first()->DeleteButton()->click();
        QVERIFY(screen_->Rows().isEmpty());
        QVERIFY(Shown(screen_->EmptyNotice()));

        queue_->Schedule(22, 24);
        QVERIFY(!Shown(screen_->OffNotice()));
        QVERIFY(Shown(screen_->PauseButton()));
    }

    // Outside the window: pause; pressed: play; the window opens: play_on and nothing
    // starts; pressed again: pause_on and the row starts.
    void pauseIcons() {
        Source(src_, Id(20), false, 3, 20000);
        QVERIFY(queue_->Add(lid_, cid_, Id(20), false, 20000, QStringLiteral("Two")));
        queue_->Schedule(22, 24);
        QCOMPARE(screen_->PauseButton()->IconName(), QStringLiteral("pause"));
        screen_->PauseButton()->click();
        QCOMPARE(screen_->PauseButton()->IconName(), QStringLiteral("play"));
        clock_.Set(QDateTime(kDay, QTime(22, 0, 1)));
        queue_->Tick();
        QCOMPARE(screen_->PauseButton()->IconName(), QStringLiteral("play_on"));
        QVERIFY(!queue_->Busy());
        screen_->PauseButton()->click();
        QCOMPARE(screen_->PauseButton()->IconName(), QStringLiteral("pause_on"));
        QTRY_VERIFY_WITH_TIMEOUT(screen_->Rows().isEmpty(), 30000);
    }

    // Rows that fail: the error mark with its tooltip (none for an HTTP status) and the
    // reset button, also on a screen built over the queue afterwards; the reset hides both.
    void errorMarkAndReset_data() {
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<int>("firstByte"); // of the cache files on disk; -1: none
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("tip");
        QTest::newRow("HTTP 404") << cid_ << -1 << 404 << QString();
        QTest::newRow("course gone")
            << Id(99) << -1 << int(DownloadQueue::kCourseGone)
            << QStringLiteral("The course of this file is no longer in the library.");
        QTest::newRow("unknown variant")
            << cid_ << 7 << 5
            << QStringLiteral("This file requires a newer version of the app to be downloaded.");
    }
    void errorMarkAndReset() {
        QFETCH(QByteArray, cid);
        QFETCH(int, firstByte);
        QFETCH(int, state);
        QFETCH(QString, tip);
        server_->Script(QJsonObject{{"always", QJsonObject{{"status", 404}}}});
        for (int n : {30, 31}) {
            if (firstByte >= 0)
                QVERIFY(Write(folder_ + "/" + CacheName::File(Id(n), false),
                              QByteArray(1, char(firstByte)) + QByteArray(500, 'x')));
        }
        QVERIFY(queue_->Add(lid_, cid, Id(30), false, 1000, QStringLiteral("Gone")));
        QVERIFY(queue_->Add(lid_, cid, Id(31), false, 1000, QStringLiteral("Gone too")));
        clock_.Set(QDateTime(kDay, QTime(22, 30)));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(screen_->Rows().at(1)->State() == state && !queue_->Busy(), 30000);
        SDownloads late(queue_, window_.get());
        for (SDownloads* screen : {screen_, &late}) {
            QCOMPARE(screen->Rows().size(), 2);
            for (WDownload* row : screen->Rows()) {
                QCOMPARE(row->State(), state);
                // A row added to a shown list shows once the event loop has run.
                QTRY_VERIFY(row->ErrorMark() && row->ErrorMark()->isVisibleTo(screen));
                QCOMPARE(row->ErrorMark()->toolTip(), tip);
                QVERIFY(!Shown(row->Working()));
            }
            QVERIFY(screen->ResetButton()->isVisibleTo(screen));
            QVERIFY(!screen->EmptyNotice()->isVisibleTo(screen));
            QVERIFY(!screen->OffNotice()->isVisibleTo(screen));
            QCOMPARE(screen->PauseButton()->IconName(), QStringLiteral("pause_on"));
        }
        screen_->PauseButton()->click(); // so that the reset starts nothing
        screen_->ResetButton()->click();
        for (SDownloads* screen : {screen_, &late}) {
            QVERIFY(!screen->ResetButton()->isVisibleTo(screen));
            for (WDownload* row : screen->Rows()) {
                QVERIFY(!row->ErrorMark()->isVisibleTo(screen));
                QCOMPARE(row->State(), 0);
            }
        }
    }

    // A long name fits 200 pixels with an ellipsis; the tooltip holds all of it.
    void elidedName() {
        const QString name = QStringLiteral("A very long lesson title that goes on and on about "
                                            "the finer points of night downloads");
        QVERIFY(queue_->Add(lid_, cid_, Id(40), false, 1000, name));
        QLabel* label = screen_->Rows().first()->NameLabel();
        QVERIFY(label->text() != name);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 200);
        QCOMPARE(label->toolTip(), name);
    }

    // One row in progress, one failed, one pending; in English and in Farsi.
    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Farsi") << QStringLiteral("Farsi");
    }
    void screenshots() {
        QFETCH(QString, language);
        QTranslator translator;
        window_.reset();
        config_->plang = language;
        QCoreApplication::removeTranslator(&english_);
        Start::InstallTranslation(translator, *config_);
        QApplication::setLayoutDirection(config_->ltr ? Qt::LeftToRight : Qt::RightToLeft);
        Build();
        Source(src_, Id(50), false, 3, 2000000, 1);
        server_->Script(QJsonObject{
            {"queue", QJsonArray{QJsonObject{{"status", 404}}, QJsonObject{{"rate", 20000}}}}});
        QVERIFY(queue_->Add(lid_, cid_, Id(51), false, 1000,
                            language == "English" ? QStringLiteral("Lesson 1: Welcome")
                                                  : QStringLiteral("درس ۱: خوش آمدید")));
        QVERIFY(queue_->Add(
            lid_, cid_, Id(50), false, 2000000,
            language == "English"
                ? QStringLiteral("Lesson 2: The long road of a media file")
                : QStringLiteral("درس ۲: راه دراز یک فایل رسانه‌ای")));
        QVERIFY(queue_->Add(lid_, cid_, Id(52), false, 1000,
                            language == "English"
                                ? QStringLiteral("Lesson 3: Exams")
                                : QStringLiteral("درس ۳: آزمون‌ها")));
        clock_.Set(QDateTime(kDay, QTime(22, 30)));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(screen_->Rows().at(1)->Percent()->text() != "" &&
                                     screen_->Rows().at(1)->Percent()->text() != "0%",
                                 30000);
        QCOMPARE(screen_->Rows().at(0)->State(), 404);
        QTest::qWait(300); // a turn of the working indicator
        const QString dir = QStringLiteral(SHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(window_->grab().save(dir + "/downloads-" + language + ".png"));
        window_.reset();
        QCoreApplication::removeTranslator(&translator);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        config_->plang = QStringLiteral("English");
        Start::InstallTranslation(english_, *config_);
    }
};

QTEST_MAIN(ScreenTest)
#include "tst_downloads_screen.moc"
