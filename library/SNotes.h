#pragma once
#include "course/Outline.h"
#include "library/Note.h"
#include "player_ui/WPane.h"

#include <QList>
#include <QVector>

class QLabel;
class QVBoxLayout;
class WNote;

// The sidebar screen of the open course's notes: under each item that has notes, in the
// order of the outline, its notes by time. It shows and asks; the window's notes view
// does what is asked.
class SNotes final : public WPane {
    Q_OBJECT
public:
    explicit SNotes(QWidget* parent = nullptr);

    // Replaces the list with notes of the course whose outline is given.
    // notes: the course's, by item and time, as NoteStore::Course gives them.
    void Load(const Outline& outline, const QList<Note>& notes);

    BButton* ExportButton() const { return export_; }
    const QVector<WNote*>& Rows() const { return rows_; }
    QLabel* Empty() const { return empty_; }

Q_SIGNALS:
    // What the learner asked: play an item (an index into the outline) from second; edit
    // or delete a note; write the notes to a file.
    void PlayAsked(int index, int second);
    void EditAsked(const Note& note);
    void DeleteAsked(const Note& note);
    void ExportAsked();

private:
    BButton* export_;
    QLabel* empty_;
    QVector<WNote*> rows_;
};
