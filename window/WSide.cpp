/*
 * Builds the sidebar's six screens as siblings in one vertical layout and swaps them by hiding
 * some and showing another, so the layout gives the whole column to whichever is left. Buttons on
 * the screens lead here, and each Show method hides the screens it may be replacing before the new
 * one appears. The outline, transcript and notes form one group that belongs to an open course;
 * the courses list, downloads and settings form the other, and ShowCourses leads back to the list
 * from either.
 */
#include "window/WSide.h"

#include "app/Config.h"
#include "course/SCourse.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "media/TraceTimes.h"
#include "player_ui/BButton.h"
#include "settings/SSettings.h"
#include "window/STranscript.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

WSide::WSide(DownloadQueue* queue, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("side"));
    // Ignored drops the screens' size hints, so a long title or a tall list can't widen or stretch
    // the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // This sets both the minimum and the maximum; Win::Arrange later changes the maximum alone, so
    // 350 stays the least width.
    setFixedWidth(350);
    setMinimumHeight(0);
    const Config* config = Config::Get();
    setLayoutDirection(!config || config->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses_ = new SCourses(this);
    course_ = new SCourse(this);
    downloads_ = new SDownloads(queue, this);
    settings_ = new SSettings(this);
    layout->addWidget(courses_);
    layout->addWidget(course_);
    layout->addWidget(downloads_);
    layout->addWidget(settings_);
    transcript_ = new STranscript(this);
    layout->addWidget(transcript_);
    connect(transcript_->BackButton(), &QPushButton::clicked, this, [this] {
        transcript_->hide();
        course_->show();
    });
    // The hours stored at start reach the queue too: the settings announce them once
    // control is back in the event loop.
    connect(settings_, &SSettings::ScheduleChanged, queue, &DownloadQueue::Schedule);
    connect(downloads_->BackButton(), &QPushButton::clicked, this, &WSide::ShowCourses);
    connect(settings_->BackButton(), &QPushButton::clicked, this, &WSide::ShowCourses);
    connect(courses_->DownloadsButton(), &QPushButton::clicked, this, &WSide::ShowDownloads);
    connect(courses_->SettingsButton(), &QPushButton::clicked, this, &WSide::ShowSettings);

    notes_ = new SNotes(this);
    layout->addWidget(notes_);
    // The notes open from the outline's header, before its search button.
    notesButton_ = new BButton(QStringLiteral("note"), SNotes::tr("Notes"), 18, 30, 0, 0,
                               course_->HeaderRow());
    auto* row = static_cast<QHBoxLayout*>(course_->HeaderRow()->layout());
    // The button takes the search button's index and pushes it one place on: with search at 2,
    // notes gets 2 and search moves to 3.
    row->insertWidget(row->indexOf(course_->SearchButton()), notesButton_);
    connect(notesButton_, &QPushButton::clicked, this, &WSide::ShowNotes);
    connect(notes_->BackButton(), &QPushButton::clicked, this, &WSide::HideNotes);
}

void WSide::ShowNotes() {
    course_->hide();
    transcript_->hide();
    notes_->show();
}

void WSide::HideNotes() {
    // Without this check, a call made while the courses list is up would bring the outline up next
    // to it. isHidden reads the screen's own flag, so the answer holds even when the whole sidebar
    // is hidden.
    if (notes_->isHidden()) return;
    notes_->hide();
    course_->show();
}

void WSide::ShowDownloads() {
    Q_EMIT LogoWanted();
    courses_->hide();
    settings_->hide();
    downloads_->show();
}

void WSide::ShowSettings() {
    Q_EMIT LogoWanted();
    courses_->hide();
    downloads_->hide();
    settings_->show();
}

void WSide::ShowCourse(const QString& folder, const QJsonObject& info, const Outline& outline) {
    courses_->HideForCourse();
    notes_->hide();
    settings_->hide();
    downloads_->hide();
    transcript_->hide();
    course_->Load(folder, info, outline);
    TraceTimes::Mark("outline built");
}

// The list is not shown by a call here: Reload, run last, is relied on for that, once the other
// five are out of the way.
void WSide::ShowCourses() {
    notes_->hide();
    transcript_->hide();
    course_->hide();
    downloads_->hide();
    settings_->hide();
    courses_->Reload();
}

void WSide::ShowTranscript() {
    // Only beside an open course: the back button returns to it.
    if (!course_->isVisibleTo(this) && !transcript_->isVisibleTo(this) &&
        !notes_->isVisibleTo(this))
        return;
    course_->hide();
    notes_->hide();
    transcript_->show();
}
