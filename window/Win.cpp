/*
 * Builds the main window and turns input into commands for the play session. Buttons, keys, the
 * mouse and the platform's media signals end in calls on the session or the open course, most play
 * and pause requests going through Play. The constructor's order matters: the grid, video area,
 * sidebar and grip exist before the first show, and the controls are wired before the stored
 * volume and rate are put into them. Later events keep derived state current: resizing re-places
 * the grip and sidebar and tells the engine its picture size, and state changes update the header.
 * Closing only hides the window and signals, leaving shutdown to the listener.
 */
#include "window/Win.h"

#include "BuildProfile.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/IconTable.h"
#include "app/TitleMetrics.h"
#include "app/WDialog.h"
#include "course/MImage.h"
#include "course/MText.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "exam/MExam.h"
#include "library/SCourses.h"
#include "media/Decoder.h"
#include "media/Errors.h"
#include "media/PlayRequests.h"
#include "overlays/MError.h"
#include "overlays/MKeys.h"
#include "platform/Platform.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WGain.h"
#include "player_ui/WHead.h"
#include "player_ui/WMain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/CaptionView.h"
#include "window/FocusKeys.h"
#include "window/NotesView.h"
#include "window/SessionView.h"
#include "window/WSide.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>
#include <QUrl>
#include <cmath>

Win::Win(OpenCourse* course, DownloadQueue* queue)
    : QFrame(nullptr), course_(course), session_(course->Session()), queue_(queue) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    // With no system frame there is no title bar or border to grab: eventFilter moves the window
    // by its video area and the size grip resizes it.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QCoreApplication::applicationName());
    // A click on the window gives it the focus, which keyPressEvent needs to receive keys.
    setFocusPolicy(Qt::ClickFocus);
    // The window's own layout never mirrors, whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    // 352 leaves exactly the sidebar's least width of 350 between the grid's one-pixel margins.
    setMinimumSize(352, 198);
    resize(900, 600);
    // At a large scale the screen may hold fewer of the window's own pixels than that.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableSize()));
    // Centres the window: on a free area of 1920 by 1040 at the origin the centres are (959, 519)
    // and (449, 299), so a 900 by 600 window goes to (510, 220).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    TitleMetrics::Build();
    grid_ = new QGridLayout(this);
    grid_->setSpacing(1);
    grid_->setContentsMargins(1, 1, 1, 1);
    main_ = new WMain(this);
    grid_->addWidget(main_, 0, 0);
    side_ = new WSide(queue_, this);
    connect(side_, &WSide::LogoWanted, main_, &WMain::ShowLogo);
    // Before the list's first load, so that a failed read of it is shown too.
    connect(side_->Courses(), &SCourses::DbFailed, this, &Win::DbError);
    connect(side_->Downloads(), &SDownloads::DbFailed, this, &Win::DbError);
    connect(side_->Courses(), &SCourses::CoursesChanged, side_, &WSide::ShowCourses);
    side_->ShowCourses();
    // The sidebar enters the grid here. narrow_ starts at -1, which matches neither layout, so
    // this first call can't return early.
    Arrange();

    grip_ = new QSizeGrip(this);
    grip_->setFixedSize(16, 16);

    // Showing delivers the pending resize event, and resizeEvent uses the grip, the grid, the
    // video area and the sidebar: all four must exist by now.
    show();
    setCursor(Qt::WaitCursor);

    IconTable::Build();
    picture_ = new MImage(main_);
    text_ = new MText(main_);
    exam_ = new MExam(course_, main_);
    main_->Setup(&session_->Engine()->Pictures(), picture_, text_, exam_);
    // The grip lies over the window's corner outside the grid, so it has to be on top to get the
    // mouse.
    grip_->raise();

    // The resize that came with show happened before the filter below was installed, so the engine
    // gets its first size by hand.
    ViewSize();
    main_->installEventFilter(this);
    // A retired version opens no course: the sidebar goes when the notice that says so
    // is on screen.
    connect(main_, &WMain::NoticeShown, this, [this](int type) {
        if (type != Err::kVersionRetired) return;
        side_->hide();
        main_->SetSidebarOpen(false);
    });
    // This comes before the sliders are set below, so that a stored value that differs from a
    // slider's initial one reaches the session through valueChanged. The rate goes through Rate,
    // which can open its dialog already at start.
    WireControls();
    view_ = new SessionView(this, text_, exam_, queue_);
    notes_ = new NotesView(this, side_->Notes());
    keys_ = new MKeys(main_);
    captions_ = new CaptionView(this);
    focusKeys_ = new FocusKeys(this, text_);

    Config& config = *Config::Get();
    WFoot* foot = main_->Foot();
    foot->Gain()->Slider()->setValue(config.pgain);
    foot->Rate()->Slider()->setValue(config.prate);
    // Setting the control to its initial value emits nothing: give the engine the stored
    // volume anyway, so the first play is as loud as the learner left it.
    session_->SetVolume(config.pgain);

    Platform* platform = Platform::Get();
    platform->GrabMediaKey(this);
    // The media key works from the background; starting playback brings the window forward.
    auto forward = [this] {
        raise();
        activateWindow();
    };
    connect(platform, &Platform::MediaKey, this, [this, forward] {
        // Play answers with the new state, so a toggle that pauses leaves the window where it is.
        if (Play(Playback::kToggle)) forward();
    });
    connect(platform, &Platform::PlayRequested, this, [this, forward] {
        if (Play(Playback::kResume)) forward();
    });
    connect(platform, &Platform::PauseRequested, this, [this] { Play(Playback::kPause); });
    UpdateAwake();

    tick_.start(1000, Qt::CoarseTimer, this);
    setCursor(Qt::ArrowCursor);
}

Win::~Win() = default;

// Needs the video area's controls in place, and must run once only, as a second call would connect
// each signal twice and a toggle would undo itself.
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
    // Each change of the bar seeks at once, during a drag too; the release then hands the final
    // position to FinishSeek.
    connect(foot->SeekBar(), &QSlider::valueChanged, session_, &PlaySession::Seek);
    connect(foot->SeekBar(), &QSlider::sliderReleased, session_,
            [this, foot] { session_->FinishSeek(foot->SeekBar()->value()); });
    connect(foot->Gain()->Slider(), &QSlider::valueChanged, session_, &PlaySession::SetVolume);
    connect(foot->Rate()->Slider(), &QSlider::valueChanged, this, &Win::Rate);
    connect(foot->SideButton(), &QPushButton::clicked, this, &Win::ToggleSidebar);
    connect(main_->SideToggle(), &QPushButton::clicked, this, &Win::ToggleSidebar);

    MError* error = main_->Error();
    // Both retries share one call, and the flag alone tells a plain retry from a new download.
    connect(error, &MError::RetryItem, course_, [this] { course_->RetryMedia(false); });
    connect(error, &MError::Redownload, course_, [this] { course_->RetryMedia(true); });
    connect(error, &MError::GoToExam, course_, &OpenCourse::GoToExam);
    connect(error, &MError::RetryCourse, course_, &OpenCourse::Retry);
    connect(error, &MError::Support, this, &Win::Support);
}

// Takes any statement's error, failed or not, and the result tells the caller whether there was
// one. The number in the message is Qt's error type: a failed statement, type 2, reads "DB 2
// Error." before translation.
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
    return session_->SetPlaying(command);
}

// Works out both answers from the session's present state and keeps nothing, so it can be called
// after any change, in any order.
void Win::UpdateAwake() {
    // A playing video keeps the machine and the screen awake, a playing sound item the
    // machine alone; paused, stopped or idle, the machine may sleep as it likes.
    Platform* platform = Platform::Get();
    const bool media = session_->HasMedia();
    // Playing counts only with media loaded. That also guards the reads of Shown below: its audio
    // flag is used only when active, its name only when there is media.
    const bool active = session_->Playing() && media;
    platform->KeepAwake(!active                   ? Platform::Awake::Off
                        : session_->Shown().audio ? Platform::Awake::System
                                                  : Platform::Awake::Display);
    platform->SetStatus(active  ? Platform::Status::Playing
                        : media ? Platform::Status::Paused
                                : Platform::Status::Stopped,
                        media ? session_->Shown().name : QString());
}

// Runs on every resize but touches the layout only when the width crosses the limit: 651 is wide,
// 650 is narrow. Wide, a 900 pixel window leaves the video 547: 900 less the 350 sidebar, two
// margins and one spacing.
void Win::Arrange() {
    const bool wide = width() > 650;
    if (narrow_ == (wide ? 0 : 1)) return;
    narrow_ = wide ? 0 : 1;
    main_->SetVertical(!wide);
    // Beside the video the sidebar stays at 350; below it, the cap is lifted so that it can fill
    // the window's width.
    side_->setMaximumWidth(wide ? 350 : QWIDGETSIZE_MAX);
    // A widget must leave its old cell before it is added to another. On the first call it is in
    // none, and this does nothing.
    grid_->removeWidget(side_);
    if (wide)
        grid_->addWidget(side_, 0, 1);
    else
        grid_->addWidget(side_, 1, 0);
}

void Win::ToggleSidebar() {
    // A retired version opens no course: its sidebar stays away.
    if (main_->Notice() == Err::kVersionRetired) return;
    // isHidden is the sidebar's own flag, not whether it is on screen, so the toggle stays right
    // while the window is minimized. The next line reads it again, after the flip.
    side_->setVisible(side_->isHidden());
    main_->SetSidebarOpen(!side_->isHidden());
}

void Win::ShowSidebar() {
    if (main_->Notice() == Err::kVersionRetired) return;
    side_->show();
    main_->SetSidebarOpen(true);
}

// Zero means there is nothing to tell. A retired version's notice also closes the sidebar, through
// the NoticeShown handler, once it is on screen.
void Win::VersionNotice(int type) {
    if (type != 0) main_->SetNotice(type, type == Err::kVersionRetired);
}

// The session turns the slider's position into a rate, and the label shows what it returned, not
// the position. Positions above 5 bring up an explanation: 5 passes silently, 6 opens it, and it
// comes back on later changes until the learner presses the button.
void Win::Rate(int position) {
    main_->Foot()->Rate()->SetRate(session_->SetRate(position));
    const Config& config = *Config::Get();
    if (config.pratea || position <= 5) return;
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Understand"), [] {
        // Set in memory for the check above, and saved so that it holds after a restart.
        Config::Get()->pratea = true;
        Config::Get()->Save(QStringLiteral("pratea"), 1);
    });
    dialog->SetMessage(tr("Rate Computation."), true);
}

void Win::Support() {
    // The path is the two ids in lowercase hex, which needs no URL escaping: the bytes 0A FF
    // become "0aff".
    const QString address = QStringLiteral("https://") + QLatin1String(Profile::WebHost) +
                            QLatin1Char('/') + QString::fromLatin1(course_->Lid().toHex()) +
                            QLatin1Char('/') + QString::fromLatin1(course_->Cid().toHex());
    QDesktopServices::openUrl(QUrl(address));
}

void Win::SetTopmost(bool on) {
    // Kept here because the pin button's handler flips this value to choose the next state.
    topmost_ = on;
    Platform::Get()->SetTopmost(this, on);
    main_->Head()->SetPinned(on);
}

// Widgets measure in logical pixels and the engine is given device pixels: at a ratio of 1.5 a
// width of 547 is 820.5, rounded to 821. With no screen the ratio is 1.
void Win::ViewSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    session_->Engine()->SetViewSize(int(std::lround(main_->width() * ratio)),
                                    int(std::lround(main_->height() * ratio)));
}

// Every key counts as activity, even one with no command. Handled keys leave the switch by break
// and are accepted at the end, so they go no further.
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
        session_->StepBack();
        break;
    case Qt::Key_Right:
        session_->StepForward();
        break;
    case Qt::Key_Up:
        foot->Gain()->Step(1, true);
        break;
    case Qt::Key_Down:
        foot->Gain()->Step(-1, true);
        break;
    case Qt::Key_Escape:
        // Outside full screen Escape does nothing, but is still accepted.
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
        session_->NextChapter();
        break;
    case Qt::Key_PageUp:
        session_->PreviousChapter();
        break;
    case Qt::Key_Home:
        session_->Restart();
        break;
    case Qt::Key_N:
        notes_->Ask();
        break;
    case Qt::Key_L:
        session_->MarkLoop();
        break;
    case Qt::Key_Question:
    case Qt::Key_F1:
        keys_->Open();
        break;
    case Qt::Key_C:
        captions_->Toggle();
        break;
    default:
        // The question mark of an Arabic-script keyboard opens the key help as well.
        if (event->text() == QStringLiteral("\u061F")) {
            keys_->Open();
            break;
        }
        // The base class ignores a key it has no use for, so returning before accept lets it
        // travel on.
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Gets the releases that the video area's filter did not consume, so one click can't step twice.
void Win::mouseReleaseEvent(QMouseEvent* event) {
    if (!StepButton(event->button())) QFrame::mouseReleaseEvent(event);
}

bool Win::StepButton(Qt::MouseButton button) {
    if (button == Qt::BackButton)
        session_->StepBack();
    else if (button == Qt::ForwardButton)
        session_->StepForward();
    else
        return false;
    return true;
}

// Returning true keeps an event from the video area and from the window behind it; false lets the
// area handle it as well.
bool Win::eventFilter(QObject* watched, QEvent* event) {
    if (watched != main_) return QFrame::eventFilter(watched, event);
    const bool full = windowState() & Qt::WindowFullScreen;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A full-screen window can't be dragged, so a press there starts nothing.
            if (!full) {
                dragging_ = true;
                anchor_ = mouse->globalPos();
            }
        } else {
            // Pressing another button during a drag ends it.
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
        } else {
            // The area keeps every release from the window: the side buttons step here
            // as they do on the rest of it.
            StepButton(mouse->button());
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The first click's release has already ended its drag, and the second press arrives as
        // this event instead of a press, so a double click can't start a new one.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Play(Playback::kToggle);
        return true;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            // Moves by the distance since the last event, in global coordinates because local ones
            // shift with the window. With the window at (510, 220) and the pointer going from
            // (600, 240) to (605, 238), it lands on (515, 218); the anchor then follows the
            // pointer, or the same distance would be added again.
            move(pos() + mouse->globalPos() - anchor_);
            anchor_ = mouse->globalPos();
        }
        return true;
    }
    case QEvent::Resize:
        ViewSize();
        // Not consumed: the area needs its own resize event to lay itself out.
        return false;
    case QEvent::Wheel: {
        // A sideways tilt has no vertical part and leaves the volume alone.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Only the sign counts, so a fast turn reported as 240 is one step, like a single notch of
        // 120.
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
    // Input reports activity with true; the one-second tick passes false, and only during play.
    if (session_->Playing()) main_->Activity(false);
}

void Win::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // With this setting on, play follows the window's activation: it pauses when another
        // window takes over and resumes when this one is active again.
        if (Config::Get()->ppause) Play(isActiveWindow() ? Playback::kResume : Playback::kPause);
    } else if (event->type() == QEvent::WindowStateChange) {
        // The header follows the event, not the clicks, so it is also right after a key, a middle
        // click or a change made by the system.
        main_->Head()->SetState(windowState() & Qt::WindowMaximized,
                                windowState() & Qt::WindowFullScreen);
        main_->Activity(true);
    }
    QFrame::changeEvent(event);
}

void Win::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The grip is in no layout and must be moved by hand: at 900 by 600 its 16 pixel square goes
    // to (884, 584).
    grip_->move(width() - grip_->width(), height() - grip_->height());
    Arrange();
}

void Win::closeEvent(QCloseEvent* event) {
    // Refused in every case, so Qt never closes the window itself. While the course is busy the
    // request has no other effect and the window stays; otherwise it hides first, so it is gone
    // from view while the listeners to CloseAccepted do their work.
    event->ignore();
    if (course_->Busy()) return;
    hide();
    Q_EMIT CloseAccepted();
}
