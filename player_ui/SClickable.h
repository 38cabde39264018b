#pragma once
#include <QProxyStyle>

// A slider style whose left click moves the handle straight to the clicked place.
class SClickable final : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // One instance serves every slider; it lives as long as the application object.
    static SClickable* Shared();
};
