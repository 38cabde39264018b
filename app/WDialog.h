#pragma once
#include <QDialog>
#include <QPoint>
#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The frame of every question, warning and error: an optional title strip, one body
// and a row of buttons. Frameless and application-modal; the learner drags it by any
// part of its surface that is not a button. Its look comes from the global style sheet.
class WDialog final : public QDialog {
    Q_OBJECT
public:
    // With an owner the dialog starts centred on the owner's top-level window.
    explicit WDialog(QWidget* owner = nullptr);

    void SetTitle(const QString& text);
    // The widget replaces the current body and becomes owned by the dialog.
    void SetBody(QWidget* widget);
    // Rich-text message as the body. With open set the dialog is opened (non-blocking).
    WDialog* SetMessage(const QString& text, bool open);
    // A click schedules the dialog's deletion, closes it and then runs the action.
    WDialog* AddButton(const QString& text, std::function<void()> action = {});

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* layout_;
    QLabel* head_;
    QWidget* body_;
    QFrame* btns_;
    QHBoxLayout* btnsLayout_;
    bool dragging_ = false;
    QPoint anchor_; // global mouse position at the last drag step
};
