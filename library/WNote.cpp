#include "library/WNote.h"

#include "course/WContent.h"
#include "library/NotesMarkdown.h"
#include "player_ui/BButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

WNote::WNote(const Note& note, QWidget* parent) : QWidget(parent), note_(note) {
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    time_ = new QLabel(NotesMarkdown::Time(note.second), this);
    time_->setTextFormat(Qt::PlainText);
    time_->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold; color: #FFC83D"));
    // Times read left to right in every language.
    time_->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(time_, 0, Qt::AlignTop);

    // The learner's own words: never read as markup.
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    if (note.text.trimmed().isEmpty()) {
        text_->setText(tr("Bookmark"));
        text_->setStyleSheet(QStringLiteral("font-size: 12px; font-style: italic; color: #999"));
    } else {
        // Its paragraphs run in the interface's direction, whatever script they start with.
        text_->setText(WContent::DirectionMark() + note.text);
        text_->setStyleSheet(QStringLiteral("font-size: 12px"));
    }
    layout->addWidget(text_, 1);

    edit_ = new BButton(QStringLiteral("edit"), tr("Edit Note"), 12, 18, 0, 0, this);
    delete_ = new BButton(QStringLiteral("close"), tr("Delete Note"), 10, 18, 0, 0, this);
    layout->addWidget(edit_, 0, Qt::AlignTop);
    layout->addWidget(delete_, 0, Qt::AlignTop);
    connect(edit_, &BButton::clicked, this, [this] { Q_EMIT EditAsked(note_); });
    connect(delete_, &BButton::clicked, this, [this] { Q_EMIT DeleteAsked(note_); });
}

void WNote::mousePressEvent(QMouseEvent* event) {
    click_.Press(this, event);
    QWidget::mousePressEvent(event);
}

void WNote::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && click_.Release(this, event))
        Q_EMIT PlayAsked(note_);
    else if (event->button() != Qt::LeftButton)
        event->ignore(); // the window's: the mouse's side buttons step the play
}
