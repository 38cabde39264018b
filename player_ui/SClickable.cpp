#include "player_ui/SClickable.h"

#include <QCoreApplication>
#include <QPointer>

int SClickable::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

SClickable* SClickable::Shared() {
    // Widgets do not own the style they are given, so the application object keeps it.
    static QPointer<SClickable> shared;
    if (!shared) {
        shared = new SClickable;
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}
