#pragma once
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <functional>

class QWidget;
class Root;
class Win;

// Renders every screen and overlay of the program in one interface language into a
// folder, as "<screen>-<language>.png", and lists them in "screens-<language>.txt" (one
// line per screen: name, TAB, what it shows, TAB, "ok" or why it is missing) for the
// gallery's index page. It drives the program's own objects the way the learner's
// actions do (clicks, keys, the open course's commands), so what it shows is what the
// program shows. Needs the database, the configuration and the translation installed,
// and the course with key lid, cid in the library (the demo course).
class Gallery final : public QObject {
    Q_OBJECT
public:
    Gallery(const QString& language, const QString& folder);
    ~Gallery() override;

    // Renders everything; the number of screens that could not be reached or show text
    // that does not fit. With ORV_SHOTS_MAIN set, only the main screens.
    int Run(const QByteArray& lid, const QByteArray& cid);

private:
    // The window as the learner sees it, without windows of its own above it.
    void Shot(const QString& name, const QString& caption);
    // The screen's region of the window, with the dialogs and menus above it.
    void ScreenShot(const QString& name, const QString& caption);
    void Missing(const QString& name, const QString& caption, const QString& why);
    // Checks that every text of these windows fits (TextFit) and lists what does not in
    // "fit-<language>.txt".
    void Fit(const QString& name, const QList<QWidget*>& windows);
    // Turns the event loop until pred holds or ms pass.
    static bool WaitFor(const std::function<bool()>& pred, int ms);
    // Lets posted layouts and paints run.
    static void Settle();
    // The row of the open course's outline with this name; -1 when there is none.
    int RowNamed(const QString& name) const;
    bool SelectAndWait(const QString& row, const std::function<bool()>& shown);

    void Library();
    void Course(const QByteArray& lid, const QByteArray& cid);
    // The course search finding words in what the lectures say.
    void CaptionSearch();
    void Exam();
    void ExamPassed(const QByteArray& lid, const QByteArray& cid);
    // Opens the course unless it is open; false, and a note, when it never opens.
    bool OpenCourseAgain(const QByteArray& lid, const QByteArray& cid);
    void Errors();
    void Downloads();
    void Narrow(const QByteArray& lid, const QByteArray& cid);
    // The courses list with what is done, and "Continue" back into the course.
    void Progress(const QByteArray& lid, const QByteArray& cid);
    // The learner's notes, a loop on the seek bar and the key help.
    void Notes(const QByteArray& lid, const QByteArray& cid);
    // The demo lesson's captions over the video, and its transcript.
    void Captions(const QByteArray& lid, const QByteArray& cid);

    const QString language_;
    const QString folder_;
    QFile list_;
    QTextStream out_;
    int missing_ = 0;
    // Screens with text that does not fit.
    int unfit_ = 0;
    QFile fit_;
    QTextStream fitOut_;
    Root* root_ = nullptr;
    Win* win_ = nullptr;
};
