#pragma once
#include <QAccessibleWidget>
#include <QCoreApplication>

class WSlider;

// What assistive technology is told of the seek, volume and rate sliders: the control's
// name, its value as a number in its range, and the value in words as the description
// (the seek bar's position and length, the volume's per cent, the rate's factor).
class ASlider final : public QAccessibleWidget, public QAccessibleValueInterface {
    Q_DECLARE_TR_FUNCTIONS(ASlider)

public:
    explicit ASlider(WSlider* slider);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    enum class Kind { Seek, Volume, Rate, Other };
    Kind Which() const;
    WSlider* Slider() const;
};
