#pragma once
#include <QAccessibleWidget>

class WContent;

// What assistive technology is told of an outline row: its number, name, kind, length and
// state in one name (Spoken::Row), selected while it is the current item, and a press that
// opens it as a click does.
class ARow final : public QAccessibleWidget {
public:
    explicit ARow(WContent* row);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

    // The row's Spoken::Row states as they are now.
    static int States(const WContent* row);

private:
    WContent* Row() const;
};
