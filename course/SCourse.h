#pragma once
#include "course/CaptionIndex.h"
#include "course/Outline.h"
#include "player_ui/WSPane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

class QVBoxLayout;
class WContent;
class WSegment;

// The sidebar screen of the open course: the course title, a search box and the outline
// of segments and item rows, rebuilt from the course document on every Load.
class SCourse final : public WSPane {
    Q_OBJECT
public:
    explicit SCourse(QWidget* parent = nullptr);

    // Replaces the outline with the course's (folder: the course's storage folder, whose
    // "data" subfolder holds its pictures) and shows the screen. Rows of the previous
    // outline live until the event loop runs.
    void Load(const QString& courseFolder, const QJsonObject& info, const Outline& outline);

    // What the learner has taken in of the item at index: its row's bar and its segment's
    // count of items done.
    void SetProgress(int index, int permille, bool done);

    // Filters the outline: text is already in lower case, empty shows everything. Rows
    // also match by what their items say (SetCaptions), the cues found shown under them.
    void Search(const QString& text) override;
    // Where the search finds what the course's items say; null: names and descriptions only.
    void SetCaptions(const CaptionIndex* captions) { captions_ = captions; }
    const CaptionIndex* Captions() const { return captions_; }
    // The captions changed (a course's files read, a file fetched): a search on screen
    // runs again.
    void CaptionsChanged();
    // Cues shown under one row, and in all.
    static constexpr int kCuesPerItem = 3;
    static constexpr int kCuesShown = 200;

    const Outline& Model() const { return outline_; }
    const QString& CourseFolder() const { return folder_; }
    // Every row in outline order (the order of Model().items), and every segment.
    const QVector<WContent*>& Rows() const { return rows_; }
    const QVector<WSegment*>& Segments() const { return segments_; }
    QWidget* OutlineWidget() const { return list_; }

Q_SIGNALS:
    // What the learner asked: an item by its index into the outline, a media item's file
    // queued or deleted, back to the courses list.
    void Selected(int index);
    // The learner asked to play an item from a cue's start (ms) that the search found.
    void CueAsked(int index, qint64 start);
    void DownloadAsked(int index, int variant);
    void DeleteAsked(int index);
    void BackAsked();

private:
    Outline outline_;
    QString folder_;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QVector<WContent*> rows_;
    QVector<WSegment*> segments_;
    const CaptionIndex* captions_ = nullptr;
    QString searched_; // the search on screen
};
