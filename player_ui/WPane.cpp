/*
 * Builds the common frame of the sidebar screens in its constructor: a header frame on top and a
 * scroll area below, stacked without gaps. Derived screens add their own widgets through the
 * protected layouts, as WSPane does with its search row and spinner. The list itself comes later
 * through SetContent; until then the scroll area is empty and Content returns null.
 */
#include "player_ui/WPane.h"

#include "app/Config.h"
#include "player_ui/BButton.h"
#include "player_ui/LTitle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane(QWidget* parent) : QWidget(parent) {
    setVisible(false);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    head_ = new QFrame(this);
    head_->setObjectName(QStringLiteral("SHead"));
    headLayout_ = new QVBoxLayout(head_);
    headLayout_->setContentsMargins(10, 14, 10, 16);
    layout_->addWidget(head_);

    headRow_ = new QWidget(head_);
    headRowLayout_ = new QHBoxLayout(headRow_);
    headRowLayout_->setContentsMargins(0, 0, 0, 0);
    headRowLayout_->setSpacing(0);
    headLayout_->addWidget(headRow_);

    // The arrow points back, which is to the right in a right-to-left interface.
    const bool ltr = Config::Get() && Config::Get()->ltr;
    // Without a Config the right arrow is used.
    back_ = new BButton(ltr ? QStringLiteral("a1l") : QStringLiteral("a1r"), tr("Back to Courses"),
                        18, 30, 0, 0, headRow_);
    headRowLayout_->addWidget(back_);
    headRowLayout_->addSpacing(3);
    title_ = new LTitle(headRow_);
    title_->setContentsMargins(0, 0, 0, 0);
    title_->setTextFormat(Qt::PlainText);
    headRowLayout_->addWidget(title_);
    // Takes the spare width, so that a widget a derived screen appends to this row, such as
    // WSPane's search button, sits at the far end.
    headRowLayout_->addStretch();

    scroll_ = new QScrollArea(this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    // Lists are dragged with the mouse too, as on a touch screen, but never past their ends.
    QScroller::grabGesture(scroll_->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(scroll_->viewport());
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QScrollerProperties::OvershootAlwaysOff);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(props);
    layout_->addWidget(scroll_);
}

void WPane::Search(const QString&) {}

QWidget* WPane::Content() const {
    return scroll_->widget();
}

void WPane::SetContent(QWidget* content) {
    // takeWidget comes first because setWidget would delete the previous content at once. content
    // must not be the widget already shown, since that one is marked for deletion here.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    scroll_->setWidget(content);
}
