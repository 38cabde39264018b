#pragma once
#include <QAccessibleWidget>

class WSegHead;

// What assistive technology is told of a segment's heading: the segment's name with how
// many of its items are done, whether it is open, and a press that opens or closes it as
// a click does.
class ASegment final : public QAccessibleWidget {
public:
    explicit ASegment(WSegHead* head);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    WSegHead* Head() const;
};
