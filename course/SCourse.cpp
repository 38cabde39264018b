/*
 * Builds a column of segment and row widgets from an outline and keeps it in step with progress
 * and search. Load makes the segments first, then the rows, then lays out the top level. The row
 * and segment vectors keep the outline's own indices, so an index in a signal or a progress report
 * finds its row directly. Search hands out the cue hits before it filters, because a row's match
 * depends on them.
 */
#include "course/SCourse.h"

#include "app/TitleMetrics.h"
#include "course/CourseJson.h"
#include "course/WExam.h"
#include "course/WMedia.h"
#include "course/WSegment.h"
#include "course/WText.h"
#include "player_ui/BButton.h"

#include <QLabel>
#include <QVBoxLayout>

SCourse::SCourse(QWidget* parent) : WSPane(parent) {
    connect(BackButton(), &QPushButton::clicked, this, &SCourse::BackAsked);
}

void SCourse::Load(const QString& courseFolder, const QJsonObject& info, const Outline& outline) {
    const QString name = CourseJson::Text(info.value(QLatin1String("name")));
    Title()->setText(TitleMetrics::Get().elidedText(name, Qt::ElideRight, 2300));

    folder_ = courseFolder;
    outline_ = outline;
    // Only the pointers are dropped here; the old widgets outlive this call.
    rows_.clear();
    segments_.clear();
    searched_.clear(); // the new outline shows every row

    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setSpacing(0);
    listLayout_->setContentsMargins(0, 0, 0, 10);

    const QString images = folder_ + QStringLiteral("/data");
    segments_.reserve(outline_.segments.size());
    for (const Outline::Segment& s : outline_.segments)
        segments_.append(new WSegment(s.name, s.desc, images, list_));

    // Items come in outline order, so a prerequisite exam's row exists before the rows
    // it closes.
    rows_.reserve(outline_.items.size());
    for (const Outline::Item& item : outline_.items) {
        // The cast is unchecked and relies on the outline naming an exam item here. An item with
        // prerequisite 2 takes rows_.at(2), which was appended on an earlier pass.
        WExam* prerequisite =
            item.prerequisite >= 0 ? static_cast<WExam*>(rows_.at(item.prerequisite)) : nullptr;
        WSegment* segment = item.segment >= 0 ? segments_.at(item.segment) : nullptr;
        WContent* row = nullptr;
        switch (item.kind) {
        case Outline::kMedia:
            row = new WMedia(item, prerequisite, segment, folder_, this);
            break;
        case Outline::kText:
            row = new WText(item, prerequisite, segment, folder_);
            break;
        case Outline::kExam:
            row = new WExam(item, prerequisite, segment);
            break;
        case Outline::kNone:
            break;
        }
        Q_ASSERT(row);
        row->SetImageFolder(images);
        // The size before the append is this row's own index: the first row gets 0, the next 1.
        row->SetIndex(rows_.size());
        connect(row, &WContent::Asked, this, &SCourse::Selected);
        connect(row, &WContent::CueAsked, this, &SCourse::CueAsked);
        if (auto* media = qobject_cast<WMedia*>(row)) {
            connect(media, &WMedia::DownloadAsked, this, &SCourse::DownloadAsked);
            connect(media, &WMedia::DeleteAsked, this, &SCourse::DeleteAsked);
        }
        rows_.append(row);
        // Building comes after SetImageFolder, since the description label takes the folder at the
        // moment it is made.
        if (segment)
            segment->Add(row);
        else
            row->Build(); // always in sight
    }

    // Rows of a segment were handed to it above, so only top-level elements join this layout.
    for (const Outline::Top& top : outline_.top)
        listLayout_->addWidget(top.segment ? static_cast<QWidget*>(segments_.at(top.index))
                                           : rows_.at(top.index));
    listLayout_->addStretch();

    SetContent(list_);
    show();
}

void SCourse::SetProgress(int index, int permille, bool done) {
    // value() gives null for an index outside the outline, so such a report is ignored.
    WContent* row = rows_.value(index);
    if (!row) return;
    row->SetShare(permille, done);
    // Counted after SetShare, so that the row already carries its new done state.
    if (row->Segment()) row->Segment()->CountDone();
}

void SCourse::Search(const QString& text) {
    if (!listLayout_) return;
    searched_ = text;
    QHash<int, int> found;
    QVector<CaptionIndex::Hit> hits;
    // Without captions or text both results stay empty, and the loop over the rows then clears the
    // cues of the previous search.
    if (captions_ && !text.isEmpty())
        hits = captions_->Find(text, kCuesPerItem, kCuesShown, &found);
    QHash<int, QVector<CaptionIndex::Hit>> byItem;
    for (const CaptionIndex::Hit& hit : hits)
        byItem[hit.item].append(hit);
    for (WContent* row : rows_)
        row->SetCueHits(byItem.value(row->Index()), found.value(row->Index()));
    // The stretch at the end has no widget; the cast passes that null through and the entry is
    // skipped.
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* element = qobject_cast<WSearch*>(listLayout_->itemAt(i)->widget()))
            element->Search(text);
}

void SCourse::CaptionsChanged() {
    if (!searched_.isEmpty()) Search(searched_);
}
