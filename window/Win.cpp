#include "window/Win.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/IconTable.h"
#include "app/PlaySetup.h"
#include "app/TitleMetrics.h"
#include "app/WDialog.h"
#include "course/CourseJson.h"
#include "course/MImage.h"
#include "course/MText.h"
#include "course/SCourse.h"
#include "course/WExam.h"
#include "course/WMedia.h"
#include "course/WText.h"
#include "downloads/DownloadQueue.h"
#include "exam/MExam.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Decoder.h"
#include "media/Downloader.h"
#include "media/Errors.h"
#include "media/PlayRequests.h"
#include "overlays/MError.h"
#include "platform/Platform.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WGain.h"
#include "player_ui/WHead.h"
#include "player_ui/WMain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "window/CourseServer.h"
#include "window/DebugItem.h"
#include "window/WSide.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
// Page Up within this many seconds of a chapter's start goes to the chapter before it,
// as a learner pressing twice expects.
constexpr int kChapterGrace = 3;
} // namespace

Win::Win() : QFrame(nullptr) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QCoreApplication::applicationName());
    setFocusPolicy(Qt::ClickFocus);
    // The window's own layout never mirrors, whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    net_ = new QNetworkAccessManager(this);
    TitleMetrics::Build();

    grid_ = new QGridLayout(this);
    grid_->setSpacing(1);
    grid_->setContentsMargins(1, 1, 1, 1);
    main_ = new WMain(this);
    grid_->addWidget(main_, 0, 0);
    queue_ = new DownloadQueue(this);
    side_ = new WSide(queue_, this);
    connect(side_, &WSide::LogoWanted, main_, &WMain::ShowLogo);
    Arrange();

    grip_ = new QSizeGrip(this);
    grip_->setFixedSize(16, 16);

    show();
    setCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    IconTable::Build();
    decoder_ = new Decoder(nullptr, this);
    picture_ = new MImage(main_);
    text_ = new MText(main_);
    exam_ = new MExam(main_);
    main_->Setup(&decoder_->Pictures(), picture_, text_, exam_);
    grip_->raise();

    connect(decoder_, &Decoder::Loading, main_, &WMain::Loading);
    // The Decoder passes on its worker's reports in order, and a stopped play's last one
    // is Closed: until then, what arrives belongs to the play that was stopped.
    connect(decoder_, &Decoder::Closed, this, [this] { closing_ = false; });
    connect(decoder_, &Decoder::Started, this, [this](const QByteArray& id, int w, int h) {
        if (!closing_ && hasMedia_ && id == media_.id) main_->Started(shown_, w, h);
    });
    connect(decoder_, &Decoder::Downloading, main_->Foot(), &WFoot::SetDownloaded);
    connect(decoder_, &Decoder::Playing, this, &Win::OnPlaying);
    connect(decoder_, &Decoder::Error, this, &Win::OnError);

    ViewSize();
    main_->installEventFilter(this);

    WireControls();
    Config& config = *Config::Get();
    WFoot* foot = main_->Foot();
    foot->Gain()->Slider()->setValue(config.pgain);
    foot->Rate()->Slider()->setValue(config.prate);
    // Setting the control to its initial value emits nothing: give the engine the stored
    // volume anyway, so the first play is as loud as the learner left it.
    decoder_->SetGain(config.pgain / 100.0);

    net_->setTransferTimeout(60000);
    net_->setAutoDeleteReplies(true);
    server_ = new CourseServer(net_, this);
    // What the last run left queued goes now; a newer program is announced once no item
    // is current, so the notice never covers a running exam or a playing video.
    server_->SendReports();
    server_->CheckVersion([this](int type) {
        versionNotice_ = type;
        if (!current_) ShowVersionNotice();
    });

    Platform* platform = Platform::Get();
    platform->GrabMediaKey(this);
    // The media key works from the background; starting playback brings the window forward.
    auto forward = [this] {
        raise();
        activateWindow();
    };
    connect(platform, &Platform::MediaKey, this, [this, forward] {
        if (Play(Playback::kToggle)) forward();
    });
    connect(platform, &Platform::PlayRequested, this, [this, forward] {
        if (Play(Playback::kResume)) forward();
    });
    connect(platform, &Platform::PauseRequested, this, [this] { Play(Playback::kPause); });
    UpdateAwake();

    tick_.start(1000, Qt::CoarseTimer, this);
    setCursor(Qt::ArrowCursor);

    if (qEnvironmentVariableIsSet(DebugItem::kVariable))
        QTimer::singleShot(0, this, &Win::PlayFromEnvironment);
}

Win::~Win() {
    // The engine's threads end before the widgets its pictures go to.
    delete decoder_;
    decoder_ = nullptr;
}

void Win::WireControls() {
    WHead* head = main_->Head();
    connect(head->PinButton(), &QPushButton::clicked, this, [this] { SetTopmost(!topmost_); });
    connect(head->MinButton(), &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(head->MaxButton(), &QPushButton::clicked, this, &QWidget::showMaximized);
    connect(head->NormButton(), &QPushButton::clicked, this, &QWidget::showNormal);
    connect(head->FullButton(), &QPushButton::clicked, this, &QWidget::showFullScreen);
    connect(head->ExitButton(), &QPushButton::clicked, this, &QWidget::close);

    WFoot* foot = main_->Foot();
    connect(foot->PlayButton(), &QPushButton::clicked, this, [this] { Play(Playback::kToggle); });
    connect(foot->SeekBar(), &QSlider::valueChanged, this, &Win::Seek);
    connect(foot->Gain()->Slider(), &QSlider::valueChanged, this, &Win::Volume);
    connect(foot->Rate()->Slider(), &QSlider::valueChanged, this, &Win::Rate);
    connect(foot->SideButton(), &QPushButton::clicked, this, &Win::ToggleSidebar);
    connect(main_->SideToggle(), &QPushButton::clicked, this, &Win::ToggleSidebar);

    MError* error = main_->Error();
    connect(error, &MError::RetryItem, this, [this] {
        if (currentMedia_)
            Select(currentMedia_);
        else if (!media_.id.isEmpty())
            PlayMedia(media_, shown_);
    });
    connect(error, &MError::Redownload, this, [this] {
        if (currentMedia_) {
            QPointer<WMedia> media = currentMedia_;
            DeleteFiles(media->Media(), [this, media] {
                if (media) Select(media);
            });
        } else if (!media_.id.isEmpty()) {
            const MediaItem media = media_;
            const ShownItem shown = shown_;
            DeleteFiles(media, [this, media, shown] { PlayMedia(media, shown); });
        }
    });
    connect(error, &MError::GoToExam, this, [this] {
        if (currentExam_) Select(currentExam_);
    });
    connect(error, &MError::RetryCourse, this, [this] { Course(lid_, cid_, false); });
    connect(error, &MError::Support, this, &Win::Support);
}

bool Win::DbError(const QSqlError& error) {
    if (error.type() == QSqlError::NoError) return false;
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Reset APP"), [] { Database::ResetDatabase(); });
    // The driver's text is plain text inside a rich-text message.
    dialog->SetMessage(QStringLiteral("<div>") + tr("DB %1 Error.").arg(int(error.type())) +
                           QStringLiteral("</div></div>") + error.text().toHtmlEscaped() +
                           QStringLiteral("</div>"),
                       true);
    return true;
}

bool Win::Play(int command) {
    if (!decoder_) return false;
    main_->Activity(true);
    playing_ = decoder_->SetPlaying(command);
    main_->Foot()->SetPlaying(playing_);
    UpdateAwake();
    return playing_;
}

void Win::UpdateAwake() {
    // A playing video keeps the machine and the screen awake, a playing sound item the
    // machine alone; paused, stopped or idle, the machine may sleep as it likes.
    Platform* platform = Platform::Get();
    const bool active = playing_ && hasMedia_;
    platform->KeepAwake(!active        ? Platform::Awake::Off
                        : shown_.audio ? Platform::Awake::System
                                       : Platform::Awake::Display);
    platform->SetStatus(active      ? Platform::Status::Playing
                        : hasMedia_ ? Platform::Status::Paused
                                    : Platform::Status::Stopped,
                        hasMedia_ ? shown_.name : QString());
}

void Win::Arrange() {
    const bool wide = width() > 650;
    if (narrow_ == (wide ? 0 : 1)) return;
    narrow_ = wide ? 0 : 1;
    main_->SetVertical(!wide);
    side_->setMaximumWidth(wide ? 350 : QWIDGETSIZE_MAX);
    grid_->removeWidget(side_);
    if (wide)
        grid_->addWidget(side_, 0, 1);
    else
        grid_->addWidget(side_, 1, 0);
}

void Win::ToggleSidebar() {
    side_->setVisible(side_->isHidden());
    main_->SetSidebarOpen(!side_->isHidden());
}

void Win::ShowSidebar() {
    side_->show();
    main_->SetSidebarOpen(true);
}

void Win::Seek(int second) {
    decoder_->Seek(second, Playback::kJump);
}

void Win::StepSeek(int seconds, int mode) {
    decoder_->Seek(seconds, mode);
}

void Win::Volume(int value) {
    Config::Get()->pgain = value; // stored on close
    decoder_->SetGain(value / 100.0);
}

void Win::Rate(int position) {
    Config& config = *Config::Get();
    config.prate = position; // stored on close
    const double rate = (position + 5) / 10.0;
    decoder_->SetRate(rate);
    main_->Foot()->Rate()->SetRate(rate);
    if (config.pratea || position <= 5) return;
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Understand"), [] {
        Config::Get()->pratea = true;
        Config::Get()->Save(QStringLiteral("pratea"), 1);
    });
    dialog->SetMessage(tr("Rate Computation."), true);
}

void Win::Support() {
    const QString address = QStringLiteral("https://") + QLatin1String(Profile::WebHost) +
                            QLatin1Char('/') + QString::fromLatin1(lid_.toHex()) +
                            QLatin1Char('/') + QString::fromLatin1(cid_.toHex());
    QDesktopServices::openUrl(QUrl(address));
}

void Win::SetCourse(const QString& folder, const QString& downloadBase, const QString& picture) {
    folder_.setPath(folder);
    decoder_->SetCourse(folder, downloadBase);
    main_->SetCourse(picture, folder_.filePath(QStringLiteral("data")));
    text_->SetImageFolder(folder_.filePath(QStringLiteral("data")));
}

void Win::Course(const QByteArray& lid, const QByteArray& cid, bool) {
    if (courseOpen_) return; // one at a time; an open course is left first
    courseOpen_ = true;
    setCursor(Qt::WaitCursor);
    side_->setEnabled(false);
    main_->Loading(0, QString());
    QCoreApplication::processEvents();

    CourseLibrary::Row row;
    QSqlError error;
    const bool found = CourseLibrary::Read(lid, cid, &row, &error);
    lid_ = lid;
    cid_ = cid;
    // The database's own dialog is open; the opening stays where it is until the reset.
    if (DbError(error)) return;
    if (!found) {
        Remove(lid);
        main_->ShowLogo();
        courseOpen_ = false;
        setCursor(Qt::ArrowCursor);
        side_->setEnabled(true);
        return;
    }

    const QString path = row.path;
    server_->Refresh(lid, cid, row.sync, CourseJson::Info(row.info), CourseJson::Data(row.data),
                     [this, path](const CourseServer::Refreshed& reply) { Refreshed(reply, path); });
}

void Win::Refreshed(const CourseServer::Refreshed& reply, const QString& path) {
    if (reply.status >= 300) {
        Ready(reply.status, 0, QString());
        return;
    }
    const QJsonObject& info = reply.info;
    const QJsonArray& data = reply.data;
    if (!reply.digest.isEmpty()) CourseLibrary::SetDigest(lid_, cid_, reply.digest);
    user_ = CourseLibrary::User(lid_);

    folder_.setPath(path);
    folder_.mkpath(QStringLiteral("data"));
    const QString images = folder_.filePath(QStringLiteral("data"));
    decoder_->SetCourse(folder_.path(),
                        Downloader::Base(lid_, CourseLibrary::Digest(lid_, cid_), cid_));
    text_->SetImageFolder(images);
    exam_->SetImageFolder(images);
    QCoreApplication::processEvents();

    QStringList passed;
    for (const QJsonValue& exam : CourseJson::Array(user_.value(QStringLiteral("exams"))))
        passed << CourseJson::Text(exam);
    side_->OpenCourse(folder_.path(), info, data, passed);
    Ready(0, 0, QString());
    // The picture may come after the learner has left for another course: it then belongs
    // to nobody on screen.
    const QString picture = CourseJson::Text(info.value(QStringLiteral("img")));
    server_->Image(images, picture, [this, images, picture] {
        if (courseOpen_ && folder_.filePath(QStringLiteral("data")) == images)
            main_->SetCourse(picture, images);
    });
    server_->Images(images, data);

    QSqlQuery last;
    last.prepare(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"));
    last.addBindValue(QDateTime::currentMSecsSinceEpoch());
    last.addBindValue(lid_);
    last.addBindValue(cid_);
    last.exec();
}

void Win::Ready(int type, int value, const QString& text) {
    QCoreApplication::processEvents();
    if (type != 0) {
        main_->ShowError(type, value, text);
        courseOpen_ = false;
    }
    setCursor(Qt::ArrowCursor);
    side_->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::Select(WContent* item) {
    if (!item || item == current_ || decoder_->PendingPlays() > 1 || ExamActive()) return;
    Stop(false, false);
    main_->Loading(0, QString());
    currentExam_ = item->Prerequisite();
    if (currentExam_ && !currentExam_->passed) {
        main_->ShowError(Err::kExamFirst, 0, QString());
        return;
    }
    current_ = item;
    item->SetCurrent(true);
    if (auto* text = qobject_cast<WText*>(item)) {
        text_->Show(text->Name(), text->Body());
        main_->ShowText();
    } else if (auto* exam = qobject_cast<WExam*>(item)) {
        currentExam_ = exam;
        main_->ShowExam();
        exam_->Show(exam);
    } else if (auto* media = qobject_cast<WMedia*>(item)) {
        // The queue stops at once; the engine's claim of the file waits for the worker to
        // let go of it.
        queue_->Pause(true, media->Id());
        currentMedia_ = media;
        ShownItem shown;
        shown.id = media->Id();
        shown.name = media->Name();
        shown.duration = media->Seconds();
        shown.chapters = media->ChapterList();
        shown.audio = media->Audio();
        shown.picture = media->Picture();
        StartMedia(media->Media(), shown);
    }
}

void Win::PlayMedia(const MediaItem& media, const ShownItem& shown) {
    if (decoder_->PendingPlays() > 1) return;
    Stop(false, false);
    main_->Loading(0, QString());
    StartMedia(media, shown);
}

void Win::StartMedia(const MediaItem& media, const ShownItem& shown) {
    media_ = media;
    shown_ = shown;
    hasMedia_ = true;
    positionKnown_ = false;
    savedTens_ = -1;
    decoder_->Play(media, PlaySetup::Read(media));
}

void Win::StorePosition() {
    QSqlQuery store;
    store.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
    store.addBindValue(media_.id);
    store.addBindValue(second_);
    store.exec();
}

void Win::CloseStretch() {
    spans_.Add(spanStart_, second_);
}

void Win::Stop(bool keepView, bool final) {
    Play(Playback::kPause);
    if (!keepView) main_->ShowCoursePicture();
    if (!current_ && !hasMedia_) return;
    if (current_) current_->SetCurrent(false);
    if (hasMedia_) {
        // Only a play that has told where it is has a position to keep: a stop while it
        // opens must not overwrite the stored one with 0.
        if (positionKnown_) {
            StorePosition();
            CloseStretch();
        }
        spanStart_ = 0;
        second_ = 0;
        main_->Foot()->SetPosition(0);
        if (!spans_.IsEmpty()) {
            Report(-1, spans_.Payload(media_.id), final);
            spans_.Clear();
        }
        closing_ = decoder_->Stop(final);
        // A closing window ends the queue instead of resuming it.
        if (!final) queue_->Pause(false, QByteArray());
        hasMedia_ = false;
        positionKnown_ = false;
        UpdateAwake();
    }
    current_ = nullptr;
    currentExam_ = nullptr;
    ShowVersionNotice();
}

void Win::Leave(int type, int value, const QString& text) {
    if (!courseOpen_) return;
    if (type == 0 && ExamActive()) return;
    Stop(true, false);
    courseOpen_ = false;
    currentMedia_ = nullptr;
    currentExam_ = nullptr;
    QCoreApplication::processEvents();
    if (type != 0)
        main_->ShowError(type, value, text);
    else
        main_->ShowLogo();
    ShowSidebar();
    side_->ShowCourses();
}

void Win::Remove(const QByteArray& lid) {
    CourseLibrary::RemoveEnrolment(lid);
    side_->ShowCourses();
}

void Win::ShowCourses() {
    side_->ShowCourses();
}

void Win::DeleteMedia(WMedia* item) {
    if (!item) return;
    const MediaItem media = item->Media();
    if (item == current_) Stop(false, false);
    DeleteFiles(media, [] {});
}

void Win::DeleteFiles(const MediaItem& media, const std::function<void()>& done) {
    auto remove = [this, media, done] {
        QStringList kept;
        for (bool low : {false, true}) {
            const QString path = folder_.filePath(CacheName::File(media.id, low));
            if (QFile::exists(path) && !QFile::remove(path)) kept << QDir::toNativeSeparators(path);
        }
        if (!kept.isEmpty()) {
            auto* dialog = new WDialog(this);
            dialog->AddButton(tr("Close"));
            dialog->SetMessage(tr("Not Deleted %1.").arg(kept.join(QStringLiteral(", ")).toHtmlEscaped()),
                               true);
        }
        done();
    };
    // The engine may still hold the file; it says when it has let go.
    if (media.id == media_.id && closing_) {
        auto* once = new QObject(this);
        connect(decoder_, &Decoder::Closed, once, [once, remove] {
            delete once;
            remove();
        });
        return;
    }
    remove();
}

void Win::AddDownload(WMedia* item, int variant) {
    if (!item) return;
    const MediaItem media = item->Media();
    const int v = variant == 1 ? 1 : 0;
    queue_->Add(lid_, cid_, media.id, v == 1, media.size[v], item->Name());
}

bool Win::ExamActive() {
    if (!currentExam_ || !currentExam_->running) return false;
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Close"));
    dialog->SetMessage(tr("Exam Active."), true);
    return true;
}

void Win::Report(int code, const QByteArray& payload, bool queueOnly) {
    if (lid_.isEmpty()) return; // no course: nobody to report to
    server_->Report(lid_, cid_, code, payload, queueOnly);
}

void Win::ExamWait(const QByteArray& exam,
                   const std::function<void(int error, int seconds)>& done) {
    server_->ExamWait(lid_, exam, done);
}

void Win::ExamResult(WExam* exam, const QByteArray& payload) {
    Report(-2, payload, false);
    if (!exam || !exam->passed || lid_.isEmpty()) return;
    QJsonArray exams = CourseJson::Array(user_.value(QStringLiteral("exams")));
    const QString id = QString::fromLatin1(exam->Id().toHex());
    if (exams.contains(id)) return;
    exams.append(id);
    user_.insert(QStringLiteral("exams"), exams);
    CourseLibrary::SetUser(lid_, user_);
}

void Win::ShowVersionNotice() {
    if (versionNotice_ == 0) return;
    main_->ShowError(versionNotice_, 0, QString());
    // This version can no longer open courses.
    if (versionNotice_ == Err::kVersionRetired) side_->hide();
    versionNotice_ = 0;
}

void Win::OnPlaying(int second, bool seeked) {
    // A late report of a stopped play would give the next item its position.
    if (closing_ || !hasMedia_) return;
    if (second == Playback::kNewPlay) {
        Play(Playback::kResume);
        ShowSidebar();
    } else if (second < 0) {
        Play(Playback::kPause);
        ShowSidebar();
    } else {
        if (seeked) {
            if (positionKnown_) CloseStretch();
            spanStart_ = second;
        }
        second_ = second;
        positionKnown_ = true;
        main_->Foot()->SetPosition(second);
        // A crash or a power cut loses at most ten seconds of the learner's place.
        if (second / 10 != savedTens_) {
            savedTens_ = second / 10;
            StorePosition();
        }
    }
}

void Win::OnError(int type, int value, const QString& text) {
    if (closing_) return; // the stopped play's, no longer the learner's concern
    Stop(false, false);
    ShowSidebar();
    main_->ShowError(type, value, text);
}

void Win::PlayFromEnvironment() {
    MediaItem media;
    ShownItem shown;
    const QString path = qEnvironmentVariable(DebugItem::kVariable);
    if (!DebugItem::Read(path, media, shown)) {
        main_->ShowError(Err::kFileOpen, 0, QString());
        return;
    }
    SetCourse(QFileInfo(path).absolutePath(), QString(), QString());
    PlayMedia(media, shown);
}

void Win::SetTopmost(bool on) {
    topmost_ = on;
    Platform::Get()->SetTopmost(this, on);
    main_->Head()->SetPinned(on);
}

void Win::ViewSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    decoder_->SetViewSize(int(std::lround(main_->width() * ratio)),
                          int(std::lround(main_->height() * ratio)));
}

void Win::keyPressEvent(QKeyEvent* event) {
    main_->Activity(true);
    WFoot* foot = main_->Foot();
    const bool full = windowState() & Qt::WindowFullScreen;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
        Play(Playback::kToggle);
        break;
    case Qt::Key_BracketLeft:
        foot->Rate()->Step(-1, true);
        break;
    case Qt::Key_BracketRight:
        foot->Rate()->Step(1, true);
        break;
    case Qt::Key_Left:
        StepSeek(second_ - 10, Playback::kStepBack);
        break;
    case Qt::Key_Right:
        StepSeek(second_ + 10, Playback::kStepForward);
        break;
    case Qt::Key_Up:
        foot->Gain()->Step(1, true);
        break;
    case Qt::Key_Down:
        foot->Gain()->Step(-1, true);
        break;
    case Qt::Key_Escape:
        if (full) showNormal();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (full)
            showNormal();
        else
            showFullScreen();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home: {
        if (!hasMedia_) break;
        int target = 0;
        if (event->key() == Qt::Key_PageDown) {
            target = -1;
            for (const Chapter& chapter : shown_.chapters) {
                if (chapter.start > second_) {
                    target = chapter.start;
                    break;
                }
            }
        } else if (event->key() == Qt::Key_PageUp) {
            for (const Chapter& chapter : shown_.chapters)
                if (chapter.start <= second_ - kChapterGrace) target = chapter.start;
        }
        if (target >= 0) Seek(target);
        break;
    }
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Win::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton)
        StepSeek(second_ - 10, Playback::kStepBack);
    else if (event->button() == Qt::ForwardButton)
        StepSeek(second_ + 10, Playback::kStepForward);
    else
        QFrame::mouseReleaseEvent(event);
}

bool Win::eventFilter(QObject* watched, QEvent* event) {
    if (watched != main_) return QFrame::eventFilter(watched, event);
    const bool full = windowState() & Qt::WindowFullScreen;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (!full) {
                dragging_ = true;
                anchor_ = mouse->globalPos();
            }
        } else {
            dragging_ = false;
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        dragging_ = false;
        if (mouse->button() == Qt::MiddleButton) {
            if (full)
                showNormal();
            else
                showFullScreen();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Play(Playback::kToggle);
        return true;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            move(pos() + mouse->globalPos() - anchor_);
            anchor_ = mouse->globalPos();
        }
        return true;
    }
    case QEvent::Resize:
        ViewSize();
        return false;
    case QEvent::Wheel: {
        // A sideways tilt has no vertical part and leaves the volume alone.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) main_->Foot()->Gain()->Step(delta > 0 ? 1 : -1, true);
        return true;
    }
    case QEvent::HoverMove:
        main_->Activity(true);
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void Win::timerEvent(QTimerEvent* event) {
    if (event->timerId() != tick_.timerId()) {
        QFrame::timerEvent(event);
        return;
    }
    setAttribute(Qt::WA_Mapped);
    if (playing_) main_->Activity(false);
}

void Win::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (Config::Get()->ppause) Play(isActiveWindow() ? Playback::kResume : Playback::kPause);
    } else if (event->type() == QEvent::WindowStateChange) {
        main_->Head()->SetState(windowState() & Qt::WindowMaximized,
                                windowState() & Qt::WindowFullScreen);
        main_->Activity(true);
    }
    QFrame::changeEvent(event);
}

void Win::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    grip_->move(width() - grip_->width(), height() - grip_->height());
    Arrange();
}

void Win::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (ExamActive()) return;
    hide();
    QCoreApplication::processEvents();
    Stop(true, true);
    queue_->Shutdown();
    Config& config = *Config::Get();
    config.Save(QStringLiteral("prate"), config.prate);
    config.Save(QStringLiteral("pgain"), config.pgain);
    QCoreApplication::quit();
}
