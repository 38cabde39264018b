/*
 * Lays out a segment's heading and turns clicks and keys into calls to the segment's SetExpanded.
 * The open state lives in the segment, which calls ShowArrow, SetDone and SetArrowOpacity back to
 * refresh what the heading shows. While the segment holds the current item it clears collapsible,
 * which the handlers here test before they fold or unfold.
 */
#include "course/WSegHead.h"

#include "BuildProfile.h"
#include "app/IconTable.h"
#include "app/TitleMetrics.h"
#include "course/CourseHtml.h"
#include "course/WSegment.h"
#include "player_ui/RowKeys.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

WSegHead::WSegHead(WSegment* segment, const QString& name) : QWidget(segment), segment_(segment) {
    setObjectName(QStringLiteral("head"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 15, 15, 0);
    row->setSpacing(0);

    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("name"));
    // Names come from the course server: markup in them shows as written.
    name_->setTextFormat(Qt::PlainText);
    // Cut once, against a fixed width, so a later resize does not elide again; the tooltip is made
    // from the whole name.
    name_->setText(TitleMetrics::Get().elidedText(name, Qt::ElideRight, 2300));
    name_->setToolTip(CourseHtml::PlainTip(name));
    row->addWidget(name_);
    row->addStretch();

    done_ = new QLabel(this);
    done_->setObjectName(QStringLiteral("time"));
    done_->setContentsMargins(4, 3, 8, 0);
    row->addWidget(done_);

    arrow_ = new QLabel(this);
    // The arrow owns the effect once it is set, so dimming changes only the opacity and leaves the
    // pixmap alone.
    effect_ = new QGraphicsOpacityEffect(arrow_);
    effect_->setOpacity(1);
    arrow_->setGraphicsEffect(effect_);
    row->addWidget(arrow_);
    ShowArrow(false);
    RowKeys::Mark(this);
}

void WSegHead::ShowArrow(bool expanded) {
    arrow_->setPixmap(IconTable::Get((expanded ? QStringLiteral("d") : QStringLiteral("u")) +
                                     QLatin1String(Profile::ArrowVariant)));
}

void WSegHead::SetDone(int done, int total) {
    done_->setText(tr("%1 of %2 Done").arg(done).arg(total));
}

void WSegHead::SetArrowOpacity(double opacity) {
    effect_->setOpacity(opacity);
}

void WSegHead::mousePressEvent(QMouseEvent* event) {
    click_.Press(this, event);
    QWidget::mousePressEvent(event);
}

void WSegHead::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // the window's: the mouse's side buttons step the play
        return;
    }
    // Release comes first in the test, so a locked heading still finishes the press it was told
    // of.
    if (click_.Release(this, event) && collapsible) segment_->SetExpanded(!segment_->expanded);
}

void WSegHead::keyPressEvent(QKeyEvent* event) {
    const bool open = segment_->expanded;
    switch (RowKeys::Key(this, event)) {
    case RowKeys::Ask::Open:
        // Moving down needs no collapsible: a segment locked open can still be entered by key.
        if (open)
            RowKeys::Move(this, 1);
        else if (collapsible)
            segment_->SetExpanded(true);
        break;
    case RowKeys::Ask::Close:
        if (open && collapsible) segment_->SetExpanded(false);
        break;
    case RowKeys::Ask::Activate:
        if (collapsible) segment_->SetExpanded(!open);
        break;
    default:
        break;
    }
}
