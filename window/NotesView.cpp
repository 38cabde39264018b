/*
 * Takes the learner's requests about notes, asks for text or a confirmation in a dialog, writes to
 * the note store and shows the result again. Ask and Edit share one dialog routine, Open, and hand
 * it callbacks for what differs: how the text is stored and what happens once the dialog has
 * closed. After a change the pane and the seek bar are filled afresh from the store, and then
 * NotesChanged is sent. The pointer to the open dialog doubles as a lock: while it is set, a new
 * request to add, edit or delete is dropped.
 */
#include "window/NotesView.h"

#include "app/WDialog.h"
#include "library/NoteStore.h"
#include "library/NotesMarkdown.h"
#include "library/SNotes.h"
#include "media/PlayRequests.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "player_ui/WSlider.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/Win.h"

#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

NotesView::NotesView(Win* win, SNotes* pane)
    : QObject(win), win_(win), course_(win->Open()), session_(course_->Session()),
      foot_(win->Main()->Foot()), pane_(pane) {
    connect(foot_->NoteButton(), &QPushButton::clicked, this, &NotesView::Ask);
    connect(session_, &PlaySession::Started, this, &NotesView::ShowMarks);
    connect(session_, &PlaySession::LoopChanged, foot_->SeekBar(), &WSlider::SetLoop);
    connect(course_, &OpenCourse::Opened, this, &NotesView::Reload);
    // Notes count in seconds and the player in milliseconds, so second 75 plays from 75000.
    // Widening to 64 bits before the multiplication keeps a large second from overflowing an int.
    connect(pane_, &SNotes::PlayAsked, this,
            [this](int index, int second) { course_->PlayFrom(index, qint64(second) * 1000); });
    connect(pane_, &SNotes::EditAsked, this, &NotesView::Edit);
    connect(pane_, &SNotes::DeleteAsked, this, &NotesView::Delete);
    connect(pane_, &SNotes::ExportAsked, this, &NotesView::ChooseExport);
}

void NotesView::Ask() {
    if (dialog_ || course_->Lid().isEmpty() || session_->state() != PlaySession::State::Playing)
        return;
    // The item, the second and whether it was playing are read before the pause. The note
    // therefore belongs to the moment of asking, and the closing callback knows whether to resume.
    const QByteArray item = session_->Media().id;
    const int second = session_->Second();
    const bool wasPlaying = session_->Playing();
    session_->SetPlaying(Playback::kPause);
    // Copies, because the callback runs long after this method has returned: if another course is
    // open by then, the note still goes to the one it was asked for.
    const QByteArray lid = course_->Lid();
    const QByteArray cid = course_->Cid();
    Open(
        tr("Note at %1").arg(NotesMarkdown::Time(second)), QString(),
        [=](const QString& text) { NoteStore::Add(lid, cid, item, second, text); },
        [this, wasPlaying] {
            // Back to where the learner was: playing on if it played before.
            if (wasPlaying && session_->HasMedia()) session_->SetPlaying(Playback::kResume);
        });
}

// Returns as soon as the dialog is on screen. save runs later from the Save button and after from
// the closing, so both must hold copies of what they need, not references to the caller's locals.
void NotesView::Open(const QString& title, const QString& text,
                     const std::function<void(const QString&)>& save,
                     const std::function<void()>& after) {
    auto* dialog = new WDialog(win_);
    dialog->SetTitle(title);
    auto* editor = new QPlainTextEdit;
    // A note is plain text, whatever it holds.
    editor->setPlainText(text);
    // Tab moves on to the buttons instead of typing a tab into the note.
    editor->setTabChangesFocus(true);
    editor->setPlaceholderText(tr("Empty Note."));
    editor->setStyleSheet(QStringLiteral("font-size: 14px; margin: 10px"));
    editor->setMinimumHeight(110);
    dialog->SetBody(editor);
    // Turns null if the editor is destroyed first; saving is then skipped rather than reading a
    // dead widget.
    QPointer<QPlainTextEdit> kept(editor);
    dialog->AddButton(tr("Save"), [this, kept, save] {
        if (kept) save(kept->toPlainText());
        // Before the signal, so that whoever listens finds the pane and the marks already up to
        // date.
        Reload();
        Q_EMIT NotesChanged();
    });
    dialog->AddButton(tr("Cancel"));
    // However it closes (a button, Escape), the dialog goes and the play goes on as it was.
    connect(dialog, &QDialog::finished, this, [this, dialog, after] {
        // Deferred, since this runs inside the dialog's own signal and deleting it here would pull
        // it away from under its caller.
        dialog->deleteLater();
        // A dialog that is no longer the recorded one must not clear the pointers of its successor
        // or run its callback.
        if (dialog_ != dialog) return;
        dialog_ = nullptr;
        editor_ = nullptr;
        after();
    });
    dialog_ = dialog;
    editor_ = editor;
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // Room for the title, the text and the buttons; the frame only grows by itself.
    dialog->resize(dialog->width(), dialog->sizeHint().height());
    editor->setFocus();
}

// Does nothing, marks included, unless a course is fully open.
void NotesView::Reload() {
    if (course_->state() != OpenCourse::State::Open) return;
    pane_->Load(course_->Model(), NoteStore::Course(course_->Lid(), course_->Cid()));
    ShowMarks();
}

// Without a course or a playing item the list stays empty, and setting it wipes the marks left
// from the item before.
void NotesView::ShowMarks() {
    QVector<WSlider::Mark> marks;
    if (!course_->Lid().isEmpty() && session_->HasMedia()) {
        for (const Note& note :
             NoteStore::Item(course_->Lid(), course_->Cid(), session_->Media().id))
            marks.append(WSlider::Mark{note.second, note.text});
    }
    foot_->SeekBar()->SetMarks(marks);
}

void NotesView::Edit(const Note& note) {
    if (dialog_) return;
    // The id is copied because the reference may not outlive this call, while the save happens
    // later.
    const qint64 id = note.id;
    Open(
        tr("Note at %1").arg(NotesMarkdown::Time(note.second)), note.text,
        [id](const QString& text) { NoteStore::Edit(id, text); }, [] {});
}

void NotesView::Delete(const Note& note) {
    if (dialog_) return;
    auto* dialog = new WDialog(win_);
    const qint64 id = note.id;
    // The note is removed from this button alone; Cancel or Escape reaches just the finished
    // handler below, which releases the lock.
    dialog->AddButton(tr("Delete"), [this, id] {
        NoteStore::Remove(id);
        Reload();
        Q_EMIT NotesChanged();
    });
    dialog->AddButton(tr("Cancel"));
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        if (dialog_ == dialog) dialog_ = nullptr;
    });
    dialog_ = dialog;
    dialog->SetMessage(tr("Delete Note %1?").arg(NotesMarkdown::Time(note.second)), true);
}

bool NotesView::Export(const QString& path) {
    QList<NotesMarkdown::Item> items;
    for (const Outline::Item& item : course_->Model().items)
        items.append({item.id, item.name});
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
    // leaves an older file as it was. A failed write also makes commit return false, which is why
    // the result of write is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(NotesMarkdown::Write(course_->Title(), items,
                                    NoteStore::Course(course_->Lid(), course_->Cid())));
    return file.commit();
}

void NotesView::ChooseExport() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    // The course's title names the file, less what a file name cannot hold.
    QString name = course_->Title();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral(" "));
    name = name.simplified();
    if (name.isEmpty()) name = tr("Notes");
    const QString path = QFileDialog::getSaveFileName(
        win_, tr("Export notes"), QDir(folder).filePath(name + QStringLiteral(".md")),
        tr("Markdown (*.md)"));
    // An empty path means the learner cancelled, which is no error; the message below is for an
    // export that was tried and failed.
    if (path.isEmpty() || Export(path)) return;
    auto* dialog = new WDialog(win_);
    dialog->AddButton(tr("Close"));
    // Escaped so that a folder name with "&" or "<" shows as it is and is not read as markup.
    dialog->SetMessage(tr("Not Saved %1.").arg(QDir::toNativeSeparators(path).toHtmlEscaped()),
                       true);
}
