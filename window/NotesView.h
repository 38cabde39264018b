#pragma once
#include "library/Note.h"

#include <QObject>
#include <QString>
#include <functional>

class OpenCourse;
class PlaySession;
class QPlainTextEdit;
class SNotes;
class WDialog;
class WFoot;
class Win;

// The learner's notes and loop in the window: the note key and the foot bar's button ask
// for a note at the playing second; the seek bar shows the playing item's notes and the
// loop's stretch; the notes pane's requests (play from a note, edit, delete, export) are
// carried out here and the pane is shown again. It holds no state but the open dialog.
// Interface thread.
class NotesView final : public QObject {
    Q_OBJECT
public:
    NotesView(Win* win, SNotes* pane);

    // Pauses and asks for a note at the current second of the playing item. Nothing
    // happens without a media item of a course that has said where it is.
    void Ask();
    // The dialog asking for a note's text, while one is open.
    WDialog* Dialog() const { return dialog_; }
    QPlainTextEdit* Editor() const { return editor_; }
    // Writes the course's notes as Markdown to path; false when it could not.
    bool Export(const QString& path);
    // Reads the notes again into the pane and the seek bar.
    void Reload();

Q_SIGNALS:
    // A note was added, changed or deleted, and shown.
    void NotesChanged();

private:
    // Opens the note dialog with text; save gets what the learner wrote.
    void Open(const QString& title, const QString& text,
              const std::function<void(const QString&)>& save, const std::function<void()>& after);
    void ShowMarks();
    void Edit(const Note& note);
    void Delete(const Note& note);
    void ChooseExport();

    Win* const win_;
    OpenCourse* const course_;
    PlaySession* const session_;
    WFoot* const foot_;
    SNotes* const pane_;
    WDialog* dialog_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
};
