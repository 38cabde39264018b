/*
 * Draws one outline row and turns clicks and keys on it into signals. The share, the cue hits and
 * the image folder are stored as they arrive, while the labels are made by Build on first need and
 * start from what is stored. Searching uses the texts set in the constructor and the count of cues
 * found, so a row can match before it has labels. A completed click or the activating key ends in
 * Select, which emits the row's index.
 */
#include "course/WContent.h"

#include "BuildProfile.h"
#include "app/Config.h"
#include "app/IconTable.h"
#include "app/TitleMetrics.h"
#include "course/CourseHtml.h"
#include "course/WCueHits.h"
#include "course/WExam.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "course/WShare.h"
#include "player_ui/RowKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

WContent::WContent(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
                   QWidget* parent)
    : WSearch(parent), item_(item), prerequisite_(prerequisite), segment_(segment) {
    SetSearchTexts(item.name, item.desc);
    RowKeys::Mark(this);
}

void WContent::Build() {
    // The label getters and SetCurrent all come through here, so later calls must leave the
    // existing layout and labels alone.
    if (built_) return;
    built_ = true;
    const Outline::Item& item = item_;
    const QString mark = DirectionMark();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    nameLabel_ = new QLabel(strip);
    nameLabel_->setObjectName(QStringLiteral("name"));
    // Names come from the course server: markup in them shows as written.
    nameLabel_->setTextFormat(Qt::PlainText);
    // Digits and the dot have no strong direction, so without the leading mark the first letter of
    // the name would decide which way the line runs.
    nameLabel_->setText(TitleMetrics::Get().elidedText(mark + QString::number(item.number) +
                                                           QStringLiteral(". ") + item.name,
                                                       Qt::ElideRight, 2300));
    nameLabel_->setToolTip(CourseHtml::PlainTip(item.name));
    row->addWidget(nameLabel_);
    row->addStretch();

    if (item.seconds != 0) {
        timeLabel_ = new QLabel(Outline::DurationText(item.seconds), strip);
        timeLabel_->setObjectName(QStringLiteral("time"));
        timeLabel_->setContentsMargins(4, 3, 4, 0);
        row->addWidget(timeLabel_);
    }
    iconLabel_ = new QLabel(strip);
    iconLabel_->setPixmap(IconTable::Get(item.type));
    row->addWidget(iconLabel_);
    layout->addWidget(strip);

    layout->addSpacing(4);
    shareBar_ = new WShare(this);
    // SetShare may have been called before there was a bar; the stored value is applied now.
    shareBar_->SetPermille(share_);
    layout->addWidget(shareBar_);

    if (HasText(item.desc)) {
        descLabel_ = DescriptionLabel(item.desc, mark, imageFolder_, this);
        descLabel_->setContentsMargins(0, 5, 0, 0);
        // SetCurrent builds the row before it sets current_, so on that path the label starts
        // hidden and is shown by SetCurrent itself.
        descLabel_->setVisible(current_);
        layout->addWidget(descLabel_);
    }
    // Hits that arrived before the build get their lines now, last in the layout and so below the
    // description.
    ShowCueHits();
}

QLabel* WContent::NameLabel() {
    Build();
    return nameLabel_;
}

QLabel* WContent::TimeLabel() {
    Build();
    return timeLabel_;
}

QLabel* WContent::IconLabel() {
    Build();
    return iconLabel_;
}

QLabel* WContent::DescLabel() {
    Build();
    return descLabel_;
}

WShare* WContent::ShareBar() {
    Build();
    return shareBar_;
}

void WContent::SetShare(int permille, bool done) {
    share_ = permille;
    done_ = done;
    if (shareBar_) shareBar_->SetPermille(permille);
}

QChar WContent::DirectionMark() {
    // Without a configuration the mark is the right-to-left one, as when ltr is off.
    return QChar(Config::Get() && Config::Get()->ltr ? 0x200E : 0x200F);
}

bool WContent::HasText(const QString& html) {
    return CourseHtml::HasText(html);
}

QLabel* WContent::DescriptionLabel(const QString& html, const QString& mark,
                                   const QString& imageFolder, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("desc"));
    label->setTextFormat(Qt::RichText);
    // The link colour is set inside the markup because a style sheet colour on the label does not
    // reach links in rich text.
    label->setText(
        CourseHtml::Label(QStringLiteral("<style>a {color: ") + QLatin1String(Profile::MarkColor) +
                              QStringLiteral("}</style><div style='line-height: 1.1;'>") +
                              CourseHtml::Directed(html, mark) + QStringLiteral("</div>"),
                          imageFolder));
    label->setWordWrap(true);
    // Descriptions are HTML from the course server: the label opens nothing by itself and
    // takes no clicks, so a click on it reaches the row like a click anywhere else.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
    return label;
}

void WContent::SetCurrent(bool on) {
    Build();
    current_ = on;
    // The WContent selector matches subclasses too, and the # selectors find the labels by the
    // object names given when they are made, so the names must stay the same in both places. The
    // empty sheet removes the whole highlight.
    setStyleSheet(on ? QStringLiteral("WContent {background: ") +
                           QLatin1String(Profile::HighlightBackColor) +
                           QStringLiteral("} #name {font-weight: bold} #desc, #time, #name "
                                          "{color: ") +
                           QLatin1String(Profile::HighlightTextColor) + QStringLiteral("}")
                     : QString());
    if (descLabel_) descLabel_->setVisible(on);
    // The segment hears both on and off. When the current item moves within one segment, switch
    // the old row off first, or off is the last thing the segment hears.
    if (segment_) segment_->SetHasCurrent(on);
}

void WContent::SetCueHits(const QVector<CaptionIndex::Hit>& hits, int found) {
    cuesFound_ = found;
    cues_ = hits;
    // A row not built yet sits in a closed segment: its lines are made when it opens.
    if (built_) ShowCueHits();
}

void WContent::ShowCueHits() {
    // Nothing is made for a row that never had a hit. Once the widget exists, a count of 0 still
    // goes through to Set, which empties and hides it.
    if (cuesFound_ == 0 && !cueHits_) return;
    if (!cueHits_) {
        cueHits_ = new WCueHits(this);
        layout()->addWidget(cueHits_);
        // A line knows only its start time; the row adds its index, read when the signal fires.
        connect(cueHits_, &WCueHits::Asked, this,
                [this](qint64 start) { Q_EMIT CueAsked(index_, start); });
    }
    cueHits_->Set(cues_, cuesFound_);
}

bool WContent::Search(const QString& text) {
    // The count decides, not the list: a row with 4 cues found but no lines handed to it still
    // matches. With empty text the count is left out and Matches decides alone.
    const bool found = Matches(text) || (!text.isEmpty() && cuesFound_ > 0);
    setVisible(found);
    return found;
}

void WContent::mousePressEvent(QMouseEvent* event) {
    click_.Press(this, event);
    WSearch::mousePressEvent(event);
}

void WContent::mouseReleaseEvent(QMouseEvent* event) {
    // A left release that ended a drag meets neither branch and does nothing.
    if (Clicked(event))
        Select();
    else if (event->button() != Qt::LeftButton)
        event->ignore(); // the window's: the mouse's side buttons step the play
}

void WContent::keyPressEvent(QKeyEvent* event) {
    switch (RowKeys::Key(this, event)) {
    case RowKeys::Ask::Activate:
        Select();
        break;
    case RowKeys::Ask::Close:
        // As in a tree: closing from a row goes up to its segment's heading.
        if (segment_) segment_->Head()->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

// WMedia asks this as well, before it decides between opening the item and showing its menu.
bool WContent::Clicked(const QMouseEvent* event) {
    return click_.Release(this, event);
}

void WContent::Select() {
    Q_EMIT Asked(index_);
}
