/*
 * Stacks the views of the video area in one widget and switches between them. The logo and header
 * exist from construction; Setup adds the overlays and sets ready_, which guards the code that
 * touches them. The Show methods call Enter to record the view, then HideOverlays to clear the
 * area, and only then show their own part. Started and Loading skip HideOverlays and hide just
 * what is in their way. Layout places everything on a resize, and Activity shows or hides the
 * bars.
 */
#include "player_ui/WMain.h"

#include "app/Config.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"
#include "media/PictureBox.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "player_ui/BButton.h"
#include "player_ui/LCaption.h"
#include "player_ui/PictureView.h"
#include "player_ui/WFoot.h"
#include "player_ui/WHead.h"
#include "player_ui/WLogo.h"

#include <QResizeEvent>
#include <cmath>

WMain::WMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("main"));
    setMinimumSize(250, 197);
    setAttribute(Qt::WA_Hover);
    logo_ = new WLogo(this);
    head_ = new WHead(this);
}

WMain::~WMain() = default;

void WMain::Setup(PictureBox* pictures, PictureView* picture, QWidget* text, QWidget* exam) {
    pictures_ = pictures;
    picture_ = picture;
    // PictureView is not a QWidget itself. If the panel is not one either this is null, and the
    // stacking, hiding and sizing steps skip it.
    pictureWidget_ = dynamic_cast<QWidget*>(picture);
    text_ = text;
    exam_ = exam;
    // Stacked in this order, the later above the earlier.
    for (QWidget* viewer : {pictureWidget_, exam_, text_}) {
        if (!viewer) continue;
        viewer->setParent(this);
        viewer->hide();
    }
    if (pictureWidget_) pictureWidget_->raise();
    // A new child lies on top of its siblings, so the loading overlay covers the picture, and the
    // raises below put exam and text over it.
    load_ = new MLoad(this);
    if (exam_) exam_->raise();
    if (text_) text_->raise();
    error_ = new MError(this);
    toggle_ = new BButton(QStringLiteral("side_on"), tr("Toggle Sidebar"), 22, 34, 0, 0, this);
    toggle_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.4); border-radius: 3px"));
    caption_ = new LCaption(this);
    foot_ = new WFoot(this);
    // The logo never hides an error: it lies under the error overlay and the header.
    logo_->raise();
    error_->raise();
    head_->raise();
    // Has to come before the calls below, which return early while it is false.
    ready_ = true;
    HideOverlays();
    sideIcons_[0] = QIcon(QStringLiteral(":/img/side.svg"));
    sideIcons_[1] = QIcon(QStringLiteral(":/img/side_on.svg"));
    sideIcons_[2] = QIcon(QStringLiteral(":/img/side_on_v.svg"));
    SetSidebarIcons();
    if (pictures_) {
        // A new picture means the bytes it needed have come: the loading overlay goes.
        connect(pictures_, &PictureBox::Posted, this, [this] { load_->Hide(); });
    }
    Layout();
}

void WMain::SetCourseFolder(const QString& folder) {
    // Picture names are looked up in the folder, so the old name means nothing in the new one.
    coursePicture_.clear();
    if (picture_) picture_->SetFolder(folder);
    BuildSurface();
}

// In another view the name is only stored, for ShowCoursePicture and for sound items without a
// picture of their own.
void WMain::SetCoursePicture(const QString& picture) {
    coursePicture_ = picture;
    if (picture_ && view_ == View::CoursePicture) picture_->SetImage(picture);
}

// The order matters: setting the folder clears the name, and the view must already be
// CoursePicture for SetCoursePicture to show the new one at once.
void WMain::SetCourse(const QString& picture, const QString& folder) {
    SetCourseFolder(folder);
    ShowCoursePicture();
    SetCoursePicture(picture);
}

void WMain::SetNotice(int type, bool lasting) {
    notice_ = type;
    noticeLasting_ = lasting;
    noticeSeen_ = false;
    ShowNotice();
}

// A notice set during another view waits in notice_ until the logo or the course picture comes up.
// Type 0 means no notice.
void WMain::ShowNotice() {
    if (!ready_ || notice_ == 0) return;
    if (view_ != View::Logo && view_ != View::CoursePicture) return;
    // The notice stands in the logo's place: the two drawn one over the other read as neither.
    logo_->hide();
    error_->Display(notice_, 0, QString());
    error_->raise();
    head_->raise();
    noticeSeen_ = true;
    Q_EMIT NoticeShown(notice_);
}

// A passing notice is dropped once it has been seen and the user moves on to something else. Going
// from the logo to the course picture keeps it, and so does leaving a view where it was never
// shown.
void WMain::Enter(View view) {
    if (noticeSeen_ && !noticeLasting_ && view != View::Logo && view != View::CoursePicture)
        notice_ = 0;
    noticeSeen_ = false;
    view_ = view;
}

void WMain::BuildSurface() {
    const Config* config = Config::Get();
    const bool gpu = config && config->vgpu;
    const bool hwd = config && config->vhwd;
    const int quality = config ? config->vquality : 0;
    // A change of any of the three settings forces a new surface, even though only gpu picks the
    // class.
    if (surfaceBuilt_ && gpu == surfaceGpu_ && hwd == surfaceHwd_ && quality == surfaceQuality_)
        return;
    // Destroys the old surface first; assigning straight away would build the new one while the
    // old still existed.
    surface_.reset();
    if (gpu)
        surface_ = std::make_unique<MVideoG>(this);
    else
        surface_ = std::make_unique<MVideoC>(this);
    surfaceBuilt_ = true;
    surfaceGpu_ = gpu;
    surfaceHwd_ = hwd;
    surfaceQuality_ = quality;
    surface_->ShowVideo(0, 0);
    surface_->OnShown([this](qint64 us) { Q_EMIT PictureShown(us / 1000); });
    if (pictures_) surface_->Attach(pictures_);
    // A new surface has no geometry until Layout gives it one.
    Layout();
}

// Clears the area for the next view. It also empties the error overlay, so callers must display an
// error or notice after this, not before.
void WMain::HideOverlays() {
    mediaActive_ = false;
    if (!ready_) return;
    load_->Hide();
    error_->Display(0, 0, QString());
    foot_->hide();
    toggle_->hide();
    caption_->SetCue(QString(), false);
    if (pictureWidget_) pictureWidget_->hide();
    if (text_) text_->hide();
    if (exam_) exam_->hide();
    if (surface_) surface_->ShowVideo(0, 0);
}

void WMain::Started(const ShownItem& item, int width, int height) {
    Enter(View::Media);
    mediaActive_ = true;
    // A sound-only item reports no picture size; the last video's size keeps the fit sane.
    const bool video = width > 0 && height > 0;
    if (video) video_ = QSize(width, height);
    if (!ready_) return;
    foot_->SetMedia(item);
    load_->Hide();
    if (pictureWidget_) pictureWidget_->hide();
    // A text read before this item, or an exam left, would lie over the play.
    if (text_) text_->hide();
    if (exam_) exam_->hide();
    // A sound item shows its own picture, or the course's; a video shows itself.
    if (item.audio && picture_)
        picture_->SetImage(item.picture.isEmpty() ? coursePicture_ : item.picture);
    if (surface_) {
        if (video && !item.audio)
            surface_->ShowVideo(width, height);
        else
            surface_->ShowVideo(0, 0);
    }
    // Restarts the idle count, so a new item begins with its bars in view.
    idle_ = 0;
    foot_->show();
    PlaceCaption();
    if (head_->isHidden()) {
        head_->show();
        setCursor(Qt::ArrowCursor);
    }
    Layout();
}

void WMain::Loading(double fraction, const QString& text) {
    // The logo exists from construction, so it can be hidden even before Setup.
    logo_->hide();
    // While an item plays, loading lies over its picture; otherwise it is the view.
    if (view_ != View::Media) Enter(View::Loading);
    if (!ready_) return;
    error_->Display(0, 0, QString());
    load_->Progress(fraction, text);
}

void WMain::ShowError(int type, int value, const QString& text, int extraFlags) {
    Enter(View::Error);
    HideOverlays();
    if (ready_) error_->Display(type, value, text, extraFlags);
}

void WMain::ShowCoursePicture() {
    Enter(View::CoursePicture);
    HideOverlays();
    if (picture_) picture_->SetImage(coursePicture_);
    ShowNotice();
}

void WMain::ShowText() {
    Enter(View::Text);
    HideOverlays();
    if (text_) text_->show();
    Activity(true);
}

void WMain::ShowExam() {
    Enter(View::Exam);
    HideOverlays();
    // The foot bar, with its own sidebar button, stays hidden as no media is active; this button
    // takes its place.
    toggle_->show();
    Activity(true);
}

void WMain::ShowLogo() {
    Enter(View::Logo);
    HideOverlays();
    logo_->show();
    logo_->raise();
    error_->raise();
    head_->raise();
    // Comes last, as a waiting notice hides the logo again and takes its place.
    ShowNotice();
}

void WMain::SetSidebarOpen(bool open) {
    sidebarOpen_ = open;
    SetSidebarIcons();
}

void WMain::SetVertical(bool vertical) {
    vertical_ = vertical;
    SetSidebarIcons();
}

void WMain::SetSidebarIcons() {
    if (!ready_) return;
    // A closed sidebar gives 0 whatever the orientation; an open one gives 1, or 2 when vertical.
    const int which = !sidebarOpen_ ? 0 : vertical_ ? 2 : 1;
    static const char* const names[] = {"side", "side_on", "side_on_v"};
    toggle_->SetIcon(QLatin1String(names[which]));
    foot_->SideButton()->SetIcon(QLatin1String(names[which]));
}

void WMain::Activity(bool reset) {
    if (!ready_) return;
    if (reset) {
        idle_ = 0;
    } else {
        // The bars stay while the keys are on one of their controls.
        if (barsHeld_) return;
        ++idle_;
        // Calls without reset count up: the first two change nothing, the third hides the bars,
        // and later ones return here until a reset.
        if (idle_ != 3) return;
    }
    foot_->setVisible(mediaActive_ && idle_ == 0);
    PlaceCaption();
    const bool bars = idle_ == 0;
    // True only when the header differs from what is wanted, so the cursor is set just on a
    // change. It goes blank only in full screen.
    if (head_->isHidden() == bars) {
        head_->setVisible(bars);
        const bool full = window()->windowState() & Qt::WindowFullScreen;
        setCursor(full && !bars ? Qt::BlankCursor : Qt::ArrowCursor);
    }
}

// Gives the largest centred rectangle with the video's proportions. A 1920x1080 video in 800x600
// has hFit 450 and lies at y 75; in 800x400 that is too tall, so wFit 711 is used at x 44. Without
// a video size the whole area is returned.
QRect WMain::Fit(const QSize& area, const QSize& videoSize) {
    const int W = area.width();
    const int H = area.height();
    const double vw = videoSize.width();
    const double vh = videoSize.height();
    if (vw <= 0 || vh <= 0) return QRect(0, 0, W, H);
    const int wFit = int(std::lround(H * vw / vh));
    const int hFit = int(std::lround(W * vh / vw));
    if (H < hFit) return QRect((W - wFit) / 2, 0, wFit, H);
    return QRect(0, (H - hFit) / 2, W, hFit);
}

void WMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void WMain::Layout() {
    const int W = width();
    const int H = height();
    logo_->setGeometry(0, 0, W, H);
    head_->setGeometry(0, 0, W, head_->height());
    if (!ready_) return;
    if (surface_) surface_->SetGeometry(Fit(size(), video_));
    for (QWidget* overlay : {static_cast<QWidget*>(load_), static_cast<QWidget*>(error_),
                             pictureWidget_, text_, exam_})
        if (overlay) overlay->setGeometry(0, 0, W, H);
    toggle_->move(W - 48, H - 48);
    foot_->setGeometry(0, H - foot_->height(), W, foot_->height());
    PlaceCaption();
}

void WMain::PlaceCaption() {
    if (!ready_) return;
    // The foot bar's top is a clear gradient: the line may lie over it, above its title row.
    constexpr int kFootClear = 28;
    constexpr int kEdge = 24;
    // With a height of 600 and the 125 high foot bar the line ends at 503, and without the bar at
    // 576. isVisibleTo gives the right answer even while the window itself is not shown yet.
    const int bottom =
        foot_->isVisibleTo(this) ? height() - foot_->height() + kFootClear : height() - kEdge;
    caption_->Place(width(), bottom);
}
