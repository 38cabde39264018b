/*
 * Fills a sidebar pane with one row per cue, or with a single line of text when there is nothing
 * to list. SetCues builds the first batch of rows at once and a zero-delay timer adds the rest
 * between other events. The current index is kept apart from the rows, so it may point at a row
 * that does not exist yet.
 */
#include "window/STranscript.h"

#include "player_ui/BButton.h"
#include "window/WCue.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

STranscript::STranscript(QWidget* parent) : WPane(parent) {
    setObjectName(QStringLiteral("transcript"));
    Title()->setText(tr("Transcript"));
    BackButton()->setToolTip(tr("Back to Course"));
    batch_.setSingleShot(true);
    batch_.setInterval(0);
    connect(&batch_, &QTimer::timeout, this, &STranscript::BuildMore);
    ShowEmpty();
}

void STranscript::SetCues(const QVector<Cue>& cues, bool rightToLeft) {
    cues_ = cues;
    rightToLeft_ = rightToLeft;
    list_ = new QWidget;
    auto* layout = new QVBoxLayout(list_);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    layout->addStretch();
    // These rows and the message belong to the former content, so the pointers are dropped before
    // it is replaced.
    rows_.clear();
    rows_.reserve(cues.size());
    message_ = nullptr;
    current_ = -1;
    SetContent(list_);
    BuildMore();
}

void STranscript::BuildMore() {
    if (!list_ || Complete()) return;
    auto* layout = static_cast<QVBoxLayout*>(list_->layout());
    // With 400 cues the batches end at 150, 300 and 400.
    const int end = std::min<int>(cues_.size(), rows_.size() + kBatch);
    for (int i = rows_.size(); i < end; ++i) {
        auto* row = new WCue(i, cues_[i].start, cues_[i].text, rightToLeft_, list_);
        connect(row, &WCue::Clicked, this, &STranscript::CueAsked);
        // Before the stretch that keeps the rows at the top.
        layout->insertWidget(layout->count() - 1, row);
        rows_.append(row);
    }
    // If cue 200 became current while 150 rows stood, the second batch highlights it here. The
    // IsCurrent test keeps later batches from scrolling the list back to it.
    if (current_ >= 0 && current_ < rows_.size() && !rows_[current_]->IsCurrent()) Highlight();
    if (!Complete()) batch_.start();
}

void STranscript::ShowBad() {
    ShowMessage(tr("Captions Unreadable."));
}

void STranscript::ShowEmpty() {
    ShowMessage(tr("No Transcript."));
}

void STranscript::ShowMessage(const QString& text) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 15, 15, 15);
    message_ = new QLabel(text, content);
    message_->setObjectName(QStringLiteral("desc"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    layout->addStretch();
    // A batch still waiting belongs to the list being dropped.
    batch_.stop();
    cues_.clear();
    list_ = nullptr;
    rows_.clear();
    current_ = -1;
    SetContent(content);
}

void STranscript::SetCurrent(int index) {
    // A repeated index must not scroll again, or the learner could not look elsewhere in the list
    // during a cue.
    if (index == current_) return;
    if (current_ >= 0 && current_ < rows_.size()) rows_[current_]->SetCurrent(false);
    current_ = index;
    // A row not built yet takes the highlight when it is.
    if (index >= 0 && index < rows_.size()) Highlight();
}

void STranscript::Highlight() {
    // The caller must have checked that current_ is the index of a built row.
    WCue* row = rows_[current_];
    row->SetCurrent(true);
    // Kept in view, with a little of what comes next below it.
    Scroll()->ensureWidgetVisible(row, 0, row->height());
}
