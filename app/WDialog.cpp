#include "app/WDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int initialWidth = 330;
constexpr int initialHeight = 100;
} // namespace

WDialog::WDialog(QWidget* owner) : QDialog(owner) {
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(initialWidth, initialHeight);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    head_ = new QLabel(this);
    head_->setObjectName(QStringLiteral("head"));
    head_->hide();
    layout_->addWidget(head_);

    body_ = new QWidget(this);
    layout_->addWidget(body_);

    btns_ = new QFrame(this);
    btns_->setObjectName(QStringLiteral("btns"));
    btnsLayout_ = new QHBoxLayout(btns_);
    btnsLayout_->setContentsMargins(0, 0, 0, 0);
    // The one-pixel gaps let the row's black background show between the buttons.
    btnsLayout_->setSpacing(1);
    layout_->addWidget(btns_);

    if (owner) {
        // Centre the initial frame; later growth extends it to the right and down.
        const QWidget* top = owner->window();
        const QPoint centre = top->mapToGlobal(top->rect().center());
        const QRect initial(0, 0, initialWidth, initialHeight);
        resize(initial.size());
        move(centre - initial.center());
    }
}

void WDialog::SetTitle(const QString& text) {
    head_->setText(text);
    head_->show();
}

void WDialog::SetBody(QWidget* widget) {
    widget->setParent(this);
    delete layout_->replaceWidget(body_, widget);
    delete body_;
    body_ = widget;
    // A re-parented child of a shown dialog stays hidden until told otherwise.
    if (isVisible()) widget->show();
}

WDialog* WDialog::SetMessage(const QString& text, bool open) {
    auto* label = new QLabel(QStringLiteral("<div>") + text + QStringLiteral("</div>"), this);
    label->setTextFormat(Qt::RichText);
    // Mouse events pass through to the dialog, so the message is a drag handle.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    SetBody(label);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label->setStyleSheet(
        QStringLiteral("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5"));
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    if (open) {
        // QDialog::open() would narrow the modality to the owner's window; the
        // learner must answer before using any window.
        setResult(QDialog::Rejected);
        show();
    }
    // Unopened, the label still has its minimum height and the dialog becomes 120 high.
    // Opened, the label has its laid-out width; a dialog placed on its owner keeps its
    // initial frame, so the layout has not yet grown the label to the lines it needs.
    int height = label->height();
    if (isVisible()) height = qMax(height, label->heightForWidth(label->width()));
    setFixedHeight(height + 40);
    return this;
}

WDialog* WDialog::AddButton(const QString& text, std::function<void()> action) {
    auto* button = new QPushButton(text, btns_);
    btnsLayout_->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        deleteLater();
        close();
        // The dialog lives on until control returns to the event loop.
        if (action) action();
    });
    return this;
}

void WDialog::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
    if (dragging_) anchor_ = event->globalPos();
    QDialog::mousePressEvent(event);
}

void WDialog::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void WDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(pos() + event->globalPos() - anchor_);
        anchor_ = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}
