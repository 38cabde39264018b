#include "root/Root.h"

#include "app/Config.h"
#include "downloads/DownloadQueue.h"
#include "library/CoursePackage.h"
#include "library/SCourses.h"
#include "media/Decoder.h"
#include "media/Errors.h"
#include "media/MediaFetcher.h"
#include "player_ui/WMain.h"
#include "session/CourseServer.h"
#include "session/DebugItem.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/AFactory.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

Root::Root() : Root(nullptr) {}

Root::Root(std::unique_ptr<MediaFetcher> fetcher) {
    // Before the first widget: assistive technology reads the player's own widgets by name.
    AFactory::Install();
    net_ = std::make_unique<QNetworkAccessManager>();
    net_->setTransferTimeout(60000);
    net_->setAutoDeleteReplies(true);
    server_ = std::make_unique<CourseServer>(net_.get());
    decoder_ = std::make_unique<Decoder>(std::move(fetcher));
    // While the window is built and the learner chooses, not on the first play's path.
    decoder_->WarmUp();
    session_ = std::make_unique<PlaySession>(decoder_.get(), server_.get());
    course_ = std::make_unique<OpenCourse>(session_.get(), server_.get());
    queue_ = std::make_unique<DownloadQueue>();
    course_->SetQueue(queue_.get());
    window_ = std::make_unique<Win>(course_.get(), queue_.get());

    // The download queue stops before the engine opens a file (the engine's claim of it
    // waits until the worker has let go), and goes on once nothing plays; a closing window
    // ends it instead.
    DownloadQueue* queue = queue_.get();
    connect(session_.get(), &PlaySession::Wanted, queue,
            [queue](const QByteArray& item) { queue->Pause(true, item); });
    connect(session_.get(), &PlaySession::Stopped, queue, [queue](PlaySession::Why why) {
        if (why != PlaySession::Why::Close) queue->Pause(false, QByteArray());
    });
    // Done before the close returns, so that the stretch of the item that played is queued
    // whatever happens to the process afterwards.
    connect(window_.get(), &Win::CloseAccepted, this, [this] {
        Shutdown();
        QCoreApplication::quit();
    });

    // What the last run left queued goes now; a newer program is announced once nothing
    // else is shown, so the notice never covers a running exam or a playing video.
    server_->SendReports();
    server_->CheckVersion([this](int type) { window_->VersionNotice(type); });

    if (qEnvironmentVariableIsSet(DebugItem::kVariable)) {
        const QString path = qEnvironmentVariable(DebugItem::kVariable);
        QTimer::singleShot(0, this, [this, path] { PlayFile(path); });
    }
}

Root::~Root() {
    // The engine's threads end before the widgets its pictures go to, and the window
    // before the objects it shows.
    decoder_.reset();
    window_.reset();
    queue_.reset();
    course_.reset();
    session_.reset();
    server_.reset();
    net_.reset();
}

void Root::PlayFile(const QString& path) {
    MediaItem media;
    ShownItem shown;
    if (!DebugItem::Read(path, media, shown)) {
        window_->Main()->ShowError(Err::kFileOpen, 0, QString());
        return;
    }
    course_->SetLooseFolder(QFileInfo(path).absolutePath());
    course_->PlayLoose(media, shown);
}

void Root::OpenPackage(const QString& path) {
    window_->Side()->Courses()->Import(CoursePackage::FolderOf(path));
}

void Root::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    course_->Stop(PlaySession::Why::Close);
    queue_->Shutdown();
    Config& config = *Config::Get();
    config.Save(QStringLiteral("prate"), config.prate);
    config.Save(QStringLiteral("pgain"), config.pgain);
}
