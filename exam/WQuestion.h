#pragma once
#include <QFrame>
#include <QJsonObject>

class QButtonGroup;
class QDir;
class QGridLayout;

// One question of an exam: its text, its picture if any, and its options as radio buttons
// in shuffled cells of a two-by-two grid. A button's id is the option's index in the
// question's list, so id 0 is the correct answer wherever it is shown.
class WQuestion final : public QFrame {
    Q_OBJECT
public:
    // At most this many options are shown: the shuffled places cover four cells.
    static constexpr int kPlaces = 4;

    WQuestion(int number, const QJsonObject& question, const QDir& images,
              QWidget* parent = nullptr);

    const QByteArray& Id() const { return id_; }
    // The chosen option's index, -1 when none is chosen.
    int Chosen() const;
    void Clear();
    QButtonGroup* Group() const { return group_; }
    // The grid cell (row * 2 + column) that shows option k, -1 when it is not shown.
    int PlaceOf(int option) const;

private:
    QByteArray id_;
    QButtonGroup* group_;
    QGridLayout* grid_ = nullptr;
};
