#include "player_ui/BButton.h"

#include "player_ui/AButton.h"

#include <QIcon>

BButton::BButton(const QString& icon, const QString& tip, int iconSize, int width, int height,
                 int padding, QWidget* parent)
    : QPushButton(parent) {
    // Reached by Tab, not taken by a click: a click leaves the focus where the keys had it.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tip);
    setFixedSize(width, height ? height : width);
    SetIcon(icon);
    setIconSize(QSize(iconSize, iconSize));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    if (padding) setStyleSheet(QStringLiteral("QPushButton {padding-bottom: %1}").arg(padding));
}

void BButton::SetIcon(const QString& name) {
    iconName_ = name;
    // The file name lets QIcon pick Qt's SVG icon engine, which renders at any size.
    setIcon(QIcon(QStringLiteral(":/img/") + name + QStringLiteral(".svg")));
    // Play and pause are said by the icon shown.
    AButton::Renamed(this);
}
