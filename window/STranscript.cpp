#include "window/STranscript.h"

#include "player_ui/BButton.h"
#include "window/WCue.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

STranscript::STranscript(QWidget* parent) : WPane(parent) {
    setObjectName(QStringLiteral("transcript"));
    Title()->setText(tr("Transcript"));
    BackButton()->setToolTip(tr("Back to Course"));
    ShowEmpty();
}

void STranscript::SetCues(const QVector<Cue>& cues, bool rightToLeft) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    rows_.clear();
    rows_.reserve(cues.size());
    for (int i = 0; i < cues.size(); ++i) {
        auto* row = new WCue(i, cues[i].start, cues[i].text, rightToLeft, content);
        connect(row, &WCue::Clicked, this, &STranscript::CueAsked);
        layout->addWidget(row);
        rows_.append(row);
    }
    layout->addStretch();
    message_ = nullptr;
    current_ = -1;
    SetContent(content);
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
    rows_.clear();
    current_ = -1;
    SetContent(content);
}

void STranscript::SetCurrent(int index) {
    if (index == current_) return;
    if (current_ >= 0 && current_ < rows_.size()) rows_[current_]->SetCurrent(false);
    current_ = index;
    if (index < 0 || index >= rows_.size()) return;
    rows_[index]->SetCurrent(true);
    // Kept in view, with a little of what comes next below it.
    Scroll()->ensureWidgetVisible(rows_[index], 0, rows_[index]->height());
}
