// Deleting cache files while the download queue fetches one of them, as the learner asks
// for it: "Delete File" of an item through the open course, and "Delete Files" of a course
// card through its menu and confirmation. The queue's job stops and lets go of the file
// before the file goes, the row stays queued and starts over from nothing, and no row
// leaves the list without its whole file. Against the reference download server under
// the download hosts' real names; the course server is not there, so the stored course
// opens.
#include "DlServer.h"
#include "QueueRig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/WDialog.h"
#include "course/WAction.h"
#include "downloads/DownloadQueue.h"
#include "library/CourseLibrary.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"
#include "media/Decoder.h"
#include "session/CourseServer.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace QueueRig;

namespace {
const QDateTime kNight(QDate(2026, 6, 10), QTime(22, 30));
constexpr qint64 kSize = 300000;

// Answers what a card runs modally: picks the menu entry, then presses the button of the
// confirmation.
class Answerer final : public QObject {
public:
    Answerer(const QString& entry, const QString& button) : entry_(entry), button_(button) {
        connect(&timer_, &QTimer::timeout, this, &Answerer::Tick);
        timer_.start(20);
    }
    bool confirmed = false;

private:
    void Tick() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (auto* w = qobject_cast<WAction*>(a))
                    if (w->Label()->isVisible() && w->Label()->text() == entry_)
                        QTest::mouseClick(w->Label(), Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<WDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || confirmed) return;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == button_) {
                confirmed = true;
                QTest::mouseClick(b, Qt::LeftButton);
            }
    }
    QString entry_;
    QString button_;
    QTimer timer_;
};
} // namespace

class DeleteTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<DlServer> server_;
    Clock clock_;
    const QByteArray lid_ = Id(1);
    const QByteArray cid_ = Id(2);
    const QByteArray mid_ = Id(10);
    QString src_;
    QString folder_;
    QByteArray source_;

    std::unique_ptr<QNetworkAccessManager> net_;
    std::unique_ptr<CourseServer> courseServer_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<PlaySession> session_;
    std::unique_ptr<OpenCourse> course_;
    std::unique_ptr<DownloadQueue> queue_;

    QString Cache() const { return folder_ + QLatin1Char('/') + CacheName::File(mid_, false); }
    qint64 SizeOf(const QString& path) const { return QFileInfo(path).size(); }
    QList<DlServer::Request> Requests() const {
        QList<DlServer::Request> out;
        for (const DlServer::Request& r : server_->Requests())
            if (r.path == PathOf(lid_, cid_, mid_, false)) out << r;
        return out;
    }
    int MediaIndex() const {
        const QVector<Outline::Item>& items = course_->Model().items;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].id == mid_) return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(tmp_.isValid());
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        src_ = tmp_.filePath("src");
        folder_ = tmp_.filePath("course");
        QVERIFY(AddCourse(lid_, cid_, folder_));
        // The course document names the one video that the queue fetches.
        const QJsonArray data{QJsonObject{{"_id", QString::fromLatin1(mid_.toHex())},
                                          {"type", "vid"},
                                          {"name", "Lesson"},
                                          {"stat", 1},
                                          {"time", 60000},
                                          {"size", QJsonArray{double(kSize), 0}},
                                          {"cdn", QJsonArray{1, 0}}}};
        QSqlQuery q;
        QVERIFY(q.prepare("UPDATE courses SET info = ?, data = ? WHERE lid = ? AND cid = ?"));
        q.addBindValue(QStringLiteral("{\"name\": \"Deleting\"}"));
        q.addBindValue(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        q.addBindValue(lid_);
        q.addBindValue(cid_);
        QVERIFY(q.exec());
        source_ = Source(src_, mid_, false, 3, kSize);
        server_ = std::make_unique<DlServer>(src_, QStringLiteral("0-2"));
        QVERIFY(server_->Start());
        clock_.Set(kNight);
    }

    void init() {
        QSqlQuery().exec(QStringLiteral("DELETE FROM downloads"));
        QDir(folder_).removeRecursively();
        QVERIFY(QDir().mkpath(folder_));
        server_->Script(QJsonObject());
        server_->ClearLog();
        net_ = std::make_unique<QNetworkAccessManager>();
        net_->setAutoDeleteReplies(true);
        courseServer_ = std::make_unique<CourseServer>(net_.get());
        decoder_ = std::make_unique<Decoder>();
        session_ = std::make_unique<PlaySession>(decoder_.get(), courseServer_.get());
        course_ = std::make_unique<OpenCourse>(session_.get(), courseServer_.get());
        queue_ = std::make_unique<DownloadQueue>(nullptr, clock_.Function());
        course_->SetQueue(queue_.get());
        QSignalSpy opened(course_.get(), &OpenCourse::Opened);
        course_->Open(lid_, cid_);
        QVERIFY(opened.wait(60000));
        QVERIFY(MediaIndex() >= 0);
    }

    void cleanup() {
        queue_.reset();
        course_.reset();
        session_.reset();
        decoder_.reset();
        courseServer_.reset();
        net_.reset();
    }

    // "Delete File" on the item being fetched: the transfer ends before the file goes, the
    // row starts over with a new request from byte 0, and it leaves the list only with the
    // server's whole file on disk.
    void deleteWhileFetching() {
        server_->Script(QJsonObject{{"queue", QJsonArray{QJsonObject{{"rate", 60000}}}}});
        QStringList removedWith;
        QObject scope;
        connect(queue_.get(), &DownloadQueue::RowRemoved, &scope,
                [&] { removedWith << QString::number(SizeOf(Cache())); });
        QVERIFY(queue_->Add(lid_, cid_, mid_, false, kSize, QStringLiteral("Lesson")));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache()) > 30000, 30000);

        QSignalSpy notDeleted(course_.get(), &OpenCourse::NotDeleted);
        course_->DeleteMedia(MediaIndex());
        // The row is still queued, and fetched again from nothing.
        QCOMPARE(queue_->Rows().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 60000);
        QVERIFY(notDeleted.isEmpty());
        QCOMPARE(removedWith, QStringList{QString::number(source_.size())});
        QVERIFY(Read(Cache()) == source_);
        QVERIFY(!CacheFiles::Claimed(Cache()));

        // The first transfer was cut off by the worker, and the file fetched again from 0.
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() == 2 && Requests()[0].end >= 0, 10000);
        const QList<DlServer::Request> r = Requests();
        QVERIFY(r[0].sent < source_.size());
        QCOMPARE(r[0].how, QStringLiteral("client_closed"));
        QCOMPARE(r[1].Bytes(), qint64(0));
    }

    // "Delete Files" on the card of the course whose file the queue is fetching: the same,
    // through the courses screen. What is not the course's keeps the folder, into which the
    // row is fetched again.
    void deleteCourseFilesWhileFetching() {
        course_->Leave();
        const QString foreign = QDir(folder_).filePath("notes.txt");
        QVERIFY(Write(foreign, "mine"));
        server_->Script(QJsonObject{{"queue", QJsonArray{QJsonObject{{"rate", 60000}}}}});
        QVERIFY(queue_->Add(lid_, cid_, mid_, false, kSize, QStringLiteral("Lesson")));
        queue_->Schedule(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache()) > 30000, 30000);

        SCourses screen;
        screen.SetRelease([this](const QStringList& files, const std::function<void()>& done) {
            queue_->Release(files, done);
        });
        screen.resize(350, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.Reload());
        QCOMPARE(screen.Cards().size(), 1);
        WCourse* card = screen.Cards().at(0);
        QStringList removedWith;
        QObject scope;
        connect(queue_.get(), &DownloadQueue::RowRemoved, &scope,
                [&] { removedWith << QString::number(SizeOf(Cache())); });
        Answerer answerer("Delete Files", "Delete Files");
        QTest::mouseClick(card, Qt::RightButton, Qt::NoModifier, card->rect().center());
        QVERIFY(answerer.confirmed);
        QCOMPARE(queue_->Rows().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 60000);
        QCOMPARE(removedWith, QStringList{QString::number(source_.size())});
        QVERIFY(Read(Cache()) == source_);
        QVERIFY(Read(foreign) == "mine");

        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() == 2 && Requests()[0].end >= 0, 10000);
        const QList<DlServer::Request> r = Requests();
        QVERIFY(r[0].sent < source_.size());
        QCOMPARE(r[0].how, QStringLiteral("client_closed"));
        QCOMPARE(r[1].Bytes(), qint64(0));
    }

    // With no job on its file the files go at once and the queue is not disturbed.
    void deleteWhileIdle() {
        QVERIFY(Write(Cache(), source_.left(5000)));
        QVERIFY(queue_->Add(lid_, cid_, mid_, false, kSize, QStringLiteral("Lesson")));
        course_->DeleteMedia(MediaIndex());
        QVERIFY(!QFileInfo::exists(Cache()));
        QVERIFY(!queue_->Busy());
        QCOMPARE(queue_->Rows().size(), 1);
        QCOMPARE(server_->Requests().size(), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DeleteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_download_delete.moc"
