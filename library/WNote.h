#pragma once
#include "library/Note.h"
#include "player_ui/RowClick.h"

#include <QWidget>

class BButton;
class QLabel;

// One note in the notes pane: its time and its text, as written (plain text), with an
// edit and a delete button. A click on the row asks to play its item from its second.
class WNote final : public QWidget {
    Q_OBJECT
public:
    WNote(const Note& note, QWidget* parent = nullptr);

    const Note& Data() const { return note_; }
    QLabel* Time() const { return time_; }
    QLabel* Text() const { return text_; }
    BButton* EditButton() const { return edit_; }
    BButton* DeleteButton() const { return delete_; }

Q_SIGNALS:
    void PlayAsked(const Note& note);
    void EditAsked(const Note& note);
    void DeleteAsked(const Note& note);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Note note_;
    RowClick click_;
    QLabel* time_;
    QLabel* text_;
    BButton* edit_;
    BButton* delete_;
};
