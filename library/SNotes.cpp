#include "library/SNotes.h"

#include "app/TitleMetrics.h"
#include "course/CourseHtml.h"
#include "course/WContent.h"
#include "library/WNote.h"
#include "player_ui/BButton.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SNotes::SNotes(QWidget* parent) : WPane(parent) {
    Title()->setText(tr("Notes"));
    BackButton()->setToolTip(tr("Back to Outline"));
    export_ = new BButton(QStringLiteral("export"), tr("Export notes"), 18, 30, 0, 0, headRow_);
    headRowLayout_->addWidget(export_);
    connect(export_, &BButton::clicked, this, &SNotes::ExportAsked);

    empty_ = new QLabel(tr("No Notes."), this);
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(20, 20, 20, 20);
    empty_->setStyleSheet(QStringLiteral("font-size: 13px; color: #AAA"));
    layout_->insertWidget(1, empty_);
}

void SNotes::Load(const Outline& outline, const QList<Note>& notes) {
    rows_.clear();
    QHash<QByteArray, QList<Note>> byItem;
    for (const Note& note : notes)
        byItem[note.item].append(note);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(8);
    // Only the items of this outline: a note can be played only where its item is.
    for (int index = 0; index < outline.items.size(); ++index) {
        const Outline::Item& item = outline.items[index];
        const auto found = byItem.constFind(item.id);
        if (found == byItem.constEnd()) continue;
        auto* name = new QLabel(content);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold"));
        // Course texts run in the interface's direction.
        name->setText(WContent::DirectionMark() +
                      TitleMetrics::Get().elidedText(item.name, Qt::ElideRight, 2300));
        name->setToolTip(CourseHtml::PlainTip(item.name));
        if (layout->count() > 0) layout->addSpacing(8);
        layout->addWidget(name);
        // In the order the store gives them: by time.
        for (const Note& note : found.value()) {
            auto* row = new WNote(note, content);
            connect(row, &WNote::PlayAsked, this,
                    [this, index](const Note& n) { Q_EMIT PlayAsked(index, n.second); });
            connect(row, &WNote::EditAsked, this, &SNotes::EditAsked);
            connect(row, &WNote::DeleteAsked, this, &SNotes::DeleteAsked);
            layout->addWidget(row);
            rows_.append(row);
        }
    }
    layout->addStretch();
    SetContent(content);
    empty_->setVisible(rows_.isEmpty());
    export_->setEnabled(!rows_.isEmpty());
    Scroll()->setVisible(!rows_.isEmpty());
}
