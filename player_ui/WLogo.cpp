/*
 * Stacks a centred logo, name and version between two equal stretches, which keep the group in the
 * middle at any height. The name and version come from the application object, so they must be set
 * before this widget is made.
 */
#include "player_ui/WLogo.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

WLogo::WLogo(QWidget* parent) : QWidget(parent) {
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #000"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addStretch();

    auto* logo = new QLabel(this);
    logo->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(110, 110));
    logo->setAlignment(Qt::AlignCenter);
    box->addWidget(logo);
    box->addSpacing(10);

    auto* name = new QLabel(QCoreApplication::applicationName(), this);
    name->setAlignment(Qt::AlignCenter);
    name->setFixedHeight(32);
    name->setStyleSheet(QStringLiteral("font-size: 32px; font-weight:bold; height: 5px"));
    box->addWidget(name);

    auto* version =
        new QLabel(QStringLiteral("Version ") + QCoreApplication::applicationVersion(), this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    box->addWidget(version);
    box->addStretch();
}
