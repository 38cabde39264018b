// Deleting cache files while the download queue fetches one of them, as the learner asks
// for it: "Delete File" of an item through the open course, and "Delete Files" of a course
// card through its menu and confirmation. The queue's job stops and lets go of the file
// before the file goes, the row stays queued and starts over from nothing, and no row
// leaves the list without its whole file. The program's own objects and wiring (the
// root, the window with its course and courses screens) against the reference download
// server under the download hosts' real names; the course server is not there, so the
// stored course opens.
#include "DlServer.h"
#include "QueueRig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/WDialog.h"
#include "course/SCourse.h"
#include "course/WAction.h"
#include "downloads/DownloadQueue.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace QueueRig;

namespace {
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
    const QByteArray lid_ = Id(1);
    const QByteArray cid_ = Id(2);
    const QByteArray mid_ = Id(10);
    QString src_;
    QString folder_;
    QByteArray source_;
    std::unique_ptr<Root> root_;
    DownloadQueue* queue_ = nullptr;

    QString Cache() const { return folder_ + QLatin1Char('/') + CacheName::File(mid_, false); }
    qint64 SizeOf(const QString& path) const { return QFileInfo(path).size(); }
    QList<DlServer::Request> Requests() const {
        QList<DlServer::Request> out;
        for (const DlServer::Request& r : server_->Requests())
            if (r.path == PathOf(lid_, cid_, mid_, false)) out << r;
        return out;
    }
    int MediaIndex() const {
        const QVector<Outline::Item>& items = root_->Course().Model().items;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].id == mid_) return i;
        return -1;
    }
    // Queues the item with the server trickling its file, and waits for the first bytes.
    void FetchSlowly() {
        server_->Script(QJsonObject{{"queue", QJsonArray{QJsonObject{{"rate", 60000}}}}});
        QVERIFY(queue_->Add(lid_, cid_, mid_, false, kSize, QStringLiteral("Lesson")));
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(Cache()) > 30000, 30000);
    }
    // After the deletion: the row stays queued, is fetched again from nothing, and leaves
    // the list only with the server's whole file; the first transfer was cut off.
    void FetchedAgain(const QStringList& removedWith) {
        QTRY_VERIFY_WITH_TIMEOUT(queue_->Rows().isEmpty(), 60000);
        QCOMPARE(removedWith, QStringList{QString::number(source_.size())});
        QVERIFY(Read(Cache()) == source_);
        QVERIFY(!CacheFiles::Claimed(Cache()));
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() == 2 && Requests()[0].end >= 0, 10000);
        const QList<DlServer::Request> r = Requests();
        QVERIFY(r[0].sent < source_.size());
        QCOMPARE(r[0].how, QStringLiteral("client_closed"));
        QCOMPARE(r[1].Bytes(), qint64(0));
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
    }

    void init() {
        QSqlQuery().exec(QStringLiteral("DELETE FROM downloads"));
        QDir(folder_).removeRecursively();
        QVERIFY(QDir().mkpath(folder_));
        server_->Script(QJsonObject());
        server_->ClearLog();
        root_ = std::make_unique<Root>();
        queue_ = &root_->Queue();
        QVERIFY(QTest::qWaitForWindowExposed(&root_->Window()));
        QSignalSpy opened(&root_->Course(), &OpenCourse::Opened);
        root_->Course().Open(lid_, cid_);
        QVERIFY(opened.wait(60000));
        QVERIFY(MediaIndex() >= 0);
        // Inside the night window whenever the test runs.
        queue_->Schedule(0, 24);
    }

    void cleanup() {
        root_.reset();
        queue_ = nullptr;
    }

    // "Delete File" on the item being fetched, as the row's confirmation asks for it.
    void deleteWhileFetching() {
        FetchSlowly();
        QStringList removedWith;
        QObject scope;
        connect(queue_, &DownloadQueue::RowRemoved, &scope,
                [&] { removedWith << QString::number(SizeOf(Cache())); });
        QSignalSpy notDeleted(&root_->Course(), &OpenCourse::NotDeleted);
        Q_EMIT root_->Window().Side()->Course()->DeleteAsked(MediaIndex());
        QCOMPARE(queue_->Rows().size(), 1);
        FetchedAgain(removedWith);
        QVERIFY(notDeleted.isEmpty());
    }

    // "Delete Files" on the course's card, through its menu and confirmation. What is not
    // the course's keeps the folder, into which the row is fetched again.
    void deleteCourseFilesWhileFetching() {
        QVERIFY(root_->Course().Leave());
        const QString foreign = QDir(folder_).filePath("notes.txt");
        QVERIFY(Write(foreign, "mine"));
        FetchSlowly();
        SCourses* screen = root_->Window().Side()->Courses();
        QTRY_VERIFY(screen->isVisible() && screen->isEnabled() && screen->Cards().size() == 1);
        WCourse* card = screen->Cards().at(0);
        QStringList removedWith;
        QObject scope;
        connect(queue_, &DownloadQueue::RowRemoved, &scope,
                [&] { removedWith << QString::number(SizeOf(Cache())); });
        Answerer answerer("Delete Files", "Delete Files");
        QTest::mouseClick(card, Qt::RightButton, Qt::NoModifier, card->rect().center());
        QVERIFY(answerer.confirmed);
        QCOMPARE(queue_->Rows().size(), 1);
        FetchedAgain(removedWith);
        QVERIFY(Read(foreign) == "mine");
    }

    // With no job on its file the files go at once and the queue is not disturbed.
    void deleteWhileIdle() {
        queue_->Pause(true, QByteArray());
        QVERIFY(Write(Cache(), source_.left(5000)));
        QVERIFY(queue_->Add(lid_, cid_, mid_, false, kSize, QStringLiteral("Lesson")));
        Q_EMIT root_->Window().Side()->Course()->DeleteAsked(MediaIndex());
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
