#pragma once
#include <QAccessibleWidget>

class WCourse;

// What assistive technology is told of a course card: the course's name and how much of
// it is done (Spoken::Card), its description, and a press that opens the course as a
// click does.
class ACard final : public QAccessibleWidget {
public:
    explicit ACard(WCourse* card);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    WCourse* Card() const;
};
