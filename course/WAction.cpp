#include "course/WAction.h"

#include <QLabel>

WAction::WAction(const QString& text, QObject* parent) : QWidgetAction(parent) {
    label_ = new QLabel(text);
    label_->setTextFormat(Qt::PlainText);
    // The menu owns the widget once it shows it; setDefaultWidget takes it over until then.
    setDefaultWidget(label_);
}
