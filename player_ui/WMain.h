#pragma once
#include "player_ui/ShownItem.h"

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class BButton;
class LCaption;
class MError;
class MLoad;
class MVideo;
class PictureBox;
class PictureView;
class WFoot;
class WHead;
class WLogo;

// The video area: the video surface with everything that lies over it (header and foot
// bars, logo screen, sidebar toggle, loading and error overlays). It decides which of
// them shows, fits the video into the area keeping its aspect ratio, and hides the bars
// after a few idle seconds. Interface thread only.
//
// One view shows at a time (View). The logo and the course picture have nothing to say:
// a notice waits for one of them and then shows there, in the logo's place and above the
// course picture, until the learner opens something; a lasting notice comes back each
// time. Every error lies above the logo.
class WMain final : public QWidget {
    Q_OBJECT
public:
    explicit WMain(QWidget* parent = nullptr);
    ~WMain() override;

    // Builds the overlays and the foot bar; called once by the window after construction.
    // pictures: where the engine leaves its pictures for the surface. picture and text are
    // the course's picture panel and text reader, which the video area stacks, sizes and
    // hides with its own overlays.
    void Setup(PictureBox* pictures, PictureView* picture, QWidget* text, QWidget* exam = nullptr);

    enum class View { Logo, Loading, CoursePicture, Text, Exam, Media, Error };

    // A course opens: its pictures are in folder. The surface is rebuilt here, and only
    // here, when the video settings have changed, so that it is ready before any item.
    void SetCourseFolder(const QString& folder);
    // The course picture (may be empty), shown now only while the course picture is the
    // view: it never covers an item.
    void SetCoursePicture(const QString& picture);
    // Both, for a course without a row (a lone cache file).
    void SetCourse(const QString& picture, const QString& folder);
    // A notice (an error type) for when nothing else has anything to say; lasting: shown
    // again over every later logo and course picture.
    void SetNotice(int type, bool lasting);
    int Notice() const { return notice_; }
    View CurrentView() const { return view_; }
    // The engine started item with a video of width x height (0 x 0: no video).
    void Started(const ShownItem& item, int width, int height);
    void Loading(double fraction, const QString& text);
    // The error overlay's entry for the report, with extraFlags' buttons besides its own.
    void ShowError(int type, int value, const QString& text, int extraFlags = 0);
    void ShowCoursePicture();
    // After the text reader was given its item: hides the other overlays and shows it.
    void ShowText();
    // Hides the other overlays and shows the sidebar toggle; the caller then shows the
    // exam screen itself.
    void ShowExam();
    void ShowLogo();
    void HideOverlays();

    void SetSidebarOpen(bool open);
    void SetVertical(bool vertical);
    // reset: the learner did something (true) or a second passed idle (false).
    void Activity(bool reset);
    // The keys are on a control of the bars (on): idle seconds leave the bars alone.
    void HoldBars(bool on) { barsHeld_ = on; }

    WHead* Head() const { return head_; }
    WFoot* Foot() const { return foot_; }
    MError* Error() const { return error_; }
    MLoad* Load() const { return load_; }
    WLogo* Logo() const { return logo_; }
    BButton* SideToggle() const { return toggle_; }
    MVideo* Surface() const { return surface_.get(); }
    LCaption* Caption() const { return caption_; }
    bool MediaActive() const { return mediaActive_; }
    int IdleTicks() const { return idle_; }
    // Where the surface goes in an area of size for a video of videoSize.
    static QRect Fit(const QSize& area, const QSize& videoSize);

Q_SIGNALS:
    // The waiting notice is on screen now.
    void NoticeShown(int type);
    // The surface took a picture of this time (milliseconds of the media) to show.
    void PictureShown(qint64 ms);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void SetSidebarIcons();
    // Above the foot bar while it shows, near the bottom edge while it is hidden.
    void PlaceCaption();
    void BuildSurface();
    // Makes view the one shown; a notice that was seen goes when the learner moves on.
    void Enter(View view);
    // Shows a waiting notice when the view has nothing to say.
    void ShowNotice();

    bool ready_ = false;
    bool vertical_ = false;
    bool sidebarOpen_ = true;
    bool mediaActive_ = false;
    int idle_ = 0;
    bool barsHeld_ = false;
    View view_ = View::Logo;
    int notice_ = 0;
    bool noticeLasting_ = false;
    bool noticeSeen_ = false;
    QSize video_{1280, 720};
    QString coursePicture_;

    std::unique_ptr<MVideo> surface_;
    bool surfaceBuilt_ = false;
    bool surfaceGpu_ = false;
    bool surfaceHwd_ = false;
    int surfaceQuality_ = 0;
    PictureBox* pictures_ = nullptr;

    QIcon sideIcons_[3]; // closed, open, open below the video
    WLogo* logo_ = nullptr;
    WHead* head_ = nullptr;
    WFoot* foot_ = nullptr;
    MLoad* load_ = nullptr;
    MError* error_ = nullptr;
    BButton* toggle_ = nullptr;
    LCaption* caption_ = nullptr;
    PictureView* picture_ = nullptr;
    QWidget* pictureWidget_ = nullptr;
    QWidget* text_ = nullptr;
    QWidget* exam_ = nullptr;
};
