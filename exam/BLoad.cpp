/*
 * Turns mouse releases and key presses on a frame into one Clicked signal. Both handlers read busy
 * at that moment; the owner sets the flag, and nothing here changes it or runs the indicator.
 */
#include "exam/BLoad.h"

#include "overlays/WLoad.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

BLoad::BLoad(const QString& text, QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy the frame would get no key presses.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->setSpacing(6);
    indicator_ = new WLoad(this, 12, 2, 0, QColor(QStringLiteral("#FFF")));
    label_ = new QLabel(text, this);
    layout->addStretch();
    layout->addWidget(indicator_);
    layout->addWidget(label_);
    layout->addStretch();
}

QString BLoad::Text() const {
    return label_->text();
}

void BLoad::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (!busy) Q_EMIT Clicked();
}

void BLoad::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepted even while busy or repeating, so a held key clicks only once.
        event->accept();
        if (!busy && !event->isAutoRepeat()) Q_EMIT Clicked();
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}
