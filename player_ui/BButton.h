#pragma once
#include <QPushButton>
#include <QString>

// The flat icon button of every player control: an SVG icon from ":/img/", focus by Tab
// only, a pointing hand and a fixed size.
class BButton final : public QPushButton {
    Q_OBJECT
public:
    // height 0 means a square button; a padding other than 0 lifts the icon from the bottom.
    BButton(const QString& icon, const QString& tip, int iconSize, int width, int height = 0,
            int padding = 0, QWidget* parent = nullptr);

    // Swaps the icon for ":/img/" + name + ".svg" (play/pause, sidebar states).
    void SetIcon(const QString& name);
    QString IconName() const { return iconName_; }

private:
    QString iconName_;
};
