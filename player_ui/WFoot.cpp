#include "player_ui/WFoot.h"

#include "player_ui/BButton.h"
#include "player_ui/LTime.h"
#include "player_ui/WCaption.h"
#include "player_ui/WGain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int textWidth = 300;
const QChar rightToLeftMark(0x200F);
} // namespace

WFoot::WFoot(QWidget* parent) : QFrame(parent) {
    // The bar never mirrors, as the window it lies in does not: the time stays on the left
    // and the title block, aligned to the right by its right-to-left mark, on the right.
    // Mirrored, the two would meet in the middle with nothing between them.
    setLayoutDirection(Qt::LeftToRight);
    setFixedHeight(125);
    setStyleSheet(QStringLiteral(
        "WFoot {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgba(0, 0, 0, "
        "0), stop: 1 rgba(0, 0, 0, 0.8));}"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addStretch();

    auto* info = new QHBoxLayout;
    info->setContentsMargins(10, 0, 10, 5);
    // Room between the time and a title long enough to fill its column.
    info->setSpacing(10);
    time_ = new LTime(this);
    info->addWidget(time_, 0, Qt::AlignBottom);
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    // The item's and chapter's names come from the course server: shown as written.
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    names->addWidget(title_);
    chapter_ = new QLabel(this);
    chapter_->setTextFormat(Qt::PlainText);
    chapter_->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold"));
    chapter_->hide();
    names->addWidget(chapter_);
    info->addLayout(names);
    layout->addLayout(info);

    seek_ = new WSlider(this);
    seek_->setRange(0, 0);
    layout->addWidget(seek_);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    play_ = new BButton(QStringLiteral("play"), tr("Play/Pause"), 20, 42, 42, 14, this);
    controls->addWidget(play_);
    gain_ = new WGain(this);
    controls->addWidget(gain_);
    controls->addStretch();
    note_ = new BButton(QStringLiteral("note"), tr("Add Note"), 20, 42, 42, 14, this);
    controls->addWidget(note_);
    captions_ = new WCaption(this);
    controls->addWidget(captions_);
    rate_ = new WRate(this);
    controls->addWidget(rate_);
    controls->addSpacing(5);
    side_ = new BButton(QStringLiteral("side_on"), tr("Open Sidebar"), 22, 42, 42, 14, this);
    controls->addWidget(side_);
    layout->addLayout(controls);

    connect(seek_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(seek_, &QSlider::sliderReleased, this, [this] { dragging_ = false; });
}

void WFoot::SetMedia(const ShownItem& item) {
    {
        // Setting up the bar for a new item is not a seek.
        const QSignalBlocker blocker(seek_);
        seek_->setRange(0, item.duration);
        seek_->setValue(0);
        seek_->SetDownloaded(0);
        seek_->SetChapters(item.chapters);
    }
    chapters_ = item.chapters;
    currentChapter_ = -1;
    title_->setText(Elided(title_, rightToLeftMark + item.name));
    chapter_->hide();
    time_->SetDuration(item.duration);
    time_->SetValue(0);
}

void WFoot::SetPosition(int seconds) {
    if (!dragging_) {
        const QSignalBlocker blocker(seek_);
        seek_->setValue(seconds);
    }
    time_->SetValue(seconds);
    if (chapters_.isEmpty()) return;
    int reached = -1;
    for (int i = 0; i < chapters_.size(); ++i) {
        if (chapters_[i].start <= seconds) reached = i;
    }
    if (reached < 0) {
        chapter_->hide();
        currentChapter_ = -1;
        return;
    }
    if (reached == currentChapter_) return;
    chapter_->setText(Elided(chapter_, rightToLeftMark + chapters_[reached].name));
    chapter_->show();
    currentChapter_ = reached;
}

void WFoot::SetDownloaded(int seconds) {
    seek_->SetDownloaded(seconds);
}

void WFoot::SetPlaying(bool playing) {
    play_->SetIcon(playing ? QStringLiteral("pause") : QStringLiteral("play"));
}

QString WFoot::Elided(QLabel* label, const QString& text) const {
    // The label's own style sheet sets its font size; polishing applies it before measuring.
    label->ensurePolished();
    return label->fontMetrics().elidedText(text, Qt::ElideRight, textWidth);
}
