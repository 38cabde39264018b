#pragma once
#include <QAccessibleWidget>
#include <QCoreApplication>

class QWidget;

// What assistive technology is told of the error and loading overlays: an alert whose name
// is what the overlay says (the error's message; "Loading" with the share and the
// fetcher's notice), announced when the overlay appears or its words change.
class AOverlay final : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(AOverlay)

public:
    explicit AOverlay(QWidget* overlay);

    QString text(QAccessible::Text t) const override;

    // Tells assistive technology that the overlay appeared, or says something new.
    static void Announce(QWidget* overlay);
};
