#pragma once
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class DownloadQueue;
class Outline;
class SCourse;
class SCourses;
class SDownloads;
class SNotes;
class BButton;
class SSettings;
class STranscript;

// The sidebar: the column of the main window that holds its screens, one visible at a
// time. It follows the interface language's direction, unlike the window around it.
class WSide final : public QFrame {
    Q_OBJECT
public:
    // The downloads screen shows queue, and the night hours set in the settings reach it.
    // The courses list is empty until the first ShowCourses.
    explicit WSide(DownloadQueue* queue, QWidget* parent = nullptr);

    // Shows the open course's outline in place of the other screens.
    void ShowCourse(const QString& folder, const QJsonObject& info, const Outline& outline);
    // Hides every screen and shows the courses list, reloaded.
    void ShowCourses();
    // In place of the courses list: the download queue, or the settings.
    void ShowDownloads();
    void ShowSettings();
    // In place of the course screen: the transcript of the item that plays; its back
    // button returns to the course.
    void ShowTranscript();

    SCourses* Courses() const { return courses_; }
    SCourse* Course() const { return course_; }
    SDownloads* Downloads() const { return downloads_; }
    SSettings* Settings() const { return settings_; }
    // The open course's notes, in place of its outline, and back.
    void ShowNotes();
    void HideNotes();
    SNotes* Notes() const { return notes_; }
    // The course screen's button that opens its notes.
    BButton* NotesButton() const { return notesButton_; }
    STranscript* Transcript() const { return transcript_; }

Q_SIGNALS:
    // The downloads or settings screen opened: the video area shows its logo.
    void LogoWanted();

private:
    SCourses* courses_;
    SCourse* course_;
    SDownloads* downloads_;
    SSettings* settings_;
    SNotes* notes_;
    BButton* notesButton_;
    STranscript* transcript_;
};
