#pragma once
#include <QAccessibleWidget>
#include <QCoreApplication>

class BButton;

// What assistive technology is told of an icon button: its action by name ("Play" or
// "Pause" as the icon shows, the volume's level on the mute button, otherwise its tool
// tip), the tool tip as its description, and a press.
class AButton final : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(AButton)

public:
    explicit AButton(BButton* button);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

    // Tells assistive technology that the button's name changed with its icon.
    static void Renamed(BButton* button);

private:
    BButton* Button() const;
};
