/*
 * Describes one slider class in different words depending on the widget that holds it. Which()
 * finds the role from the parent at each query, and text() and setCurrentValue() branch on it. The
 * numeric value, range and step come straight from the slider. Names or descriptions set on the
 * slider itself take precedence over the derived ones.
 */
#include "player_ui/ASlider.h"

#include "app/Spoken.h"
#include "player_ui/WFoot.h"
#include "player_ui/WGain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"

#include <QLabel>

ASlider::ASlider(WSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

WSlider* ASlider::Slider() const {
    return static_cast<WSlider*>(widget());
}

ASlider::Kind ASlider::Which() const {
    // The slider's owner says what it controls: the three are the same class.
    QWidget* owner = widget()->parentWidget();
    // Being inside the foot bar is not enough: the slider must be its seek bar, or the later
    // checks decide.
    if (auto* foot = qobject_cast<WFoot*>(owner); foot && foot->SeekBar() == Slider())
        return Kind::Seek;
    if (qobject_cast<WGain*>(owner)) return Kind::Volume;
    if (qobject_cast<WRate*>(owner)) return Kind::Rate;
    return Kind::Other;
}

void* ASlider::interface_cast(QAccessible::InterfaceType t) {
    // The base class does not offer the value interface, so without this the number could not be
    // read or set. The cast matters because the second base sits at a different address from the
    // object.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ASlider::text(QAccessible::Text t) const {
    WSlider* slider = Slider();
    if (t == QAccessible::Name && slider->accessibleName().isEmpty()) {
        switch (Which()) {
        case Kind::Seek:
            return tr("Seek Bar");
        case Kind::Volume:
            return tr("Volume");
        case Kind::Rate:
            return tr("Playback Rate");
        case Kind::Other:
            break;
        }
    }
    if (t == QAccessible::Description && slider->accessibleDescription().isEmpty()) {
        switch (Which()) {
        case Kind::Seek:
            return Spoken::Position(slider->value(), slider->maximum());
        case Kind::Volume:
            return Spoken::Volume(slider->value());
        case Kind::Rate: {
            // The cast holds because Which() returned Rate only after finding a WRate as the
            // parent.
            auto* rate = static_cast<WRate*>(slider->parentWidget());
            return Spoken::Rate(rate->Label()->text());
        }
        case Kind::Other:
            break;
        }
    }
    return QAccessibleWidget::text(t);
}

QVariant ASlider::currentValue() const {
    return Slider()->value();
}

void ASlider::setCurrentValue(const QVariant& value) {
    // As a press on the groove would: the seek bar keeps to its downloaded part.
    WSlider* slider = Slider();
    int v = value.toInt();
    // With a maximum of 600 and Downloaded() at 0.25, a request for 400 becomes 150. Volume and
    // rate take the value as asked.
    if (Which() == Kind::Seek) v = qMin(v, int(slider->maximum() * slider->Downloaded()));
    slider->setValue(v);
}

QVariant ASlider::maximumValue() const {
    return Slider()->maximum();
}

QVariant ASlider::minimumValue() const {
    return Slider()->minimum();
}

QVariant ASlider::minimumStepSize() const {
    return Slider()->singleStep();
}
