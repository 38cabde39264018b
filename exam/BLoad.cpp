#include "exam/BLoad.h"

#include "overlays/WLoad.h"

#include <QHBoxLayout>
#include <QLabel>

BLoad::BLoad(const QString& text, QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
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
