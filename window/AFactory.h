#pragma once
#include <QString>

class QAccessibleInterface;
class QObject;

// Gives the player's own widgets their accessible interfaces (AButton, ASlider, ARow,
// ASegment, ACard, AOverlay), so that assistive technology reads them by name. Widgets the toolkit
// knows keep the toolkit's interfaces.
class AFactory final {
public:
    // Installs the factory once; later calls do nothing.
    static void Install();
    // The factory's answer for a class name of object's (walked from the most derived).
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    AFactory() = delete;
};
