#pragma once
#include <QWidgetAction>

class QLabel;

// A context-menu entry drawn as a label, so the global style sheet styles menu entries
// the same way wherever they appear.
class WAction final : public QWidgetAction {
    Q_OBJECT
public:
    WAction(const QString& text, QObject* parent);

    QLabel* Label() const { return label_; }

private:
    QLabel* label_;
};
