#pragma once
#include "course/WContent.h"
#include "media/MediaItem.h"

class SCourse;

// A video or audio row. Besides opening the item it offers, on a right click or a long
// touch, to queue the item's file for download or to delete the downloaded file.
class WMedia final : public WContent {
    Q_OBJECT
public:
    WMedia(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
           const QString& courseFolder, SCourse* course, QWidget* parent = nullptr);

    // Builds the context menu for the file's state on disk and runs it at a screen
    // position. Shows nothing when there is neither a file to delete nor one to fetch.
    void Menu(const QPoint& screenPos);

    bool Audio() const { return Item().audio; }
    const QString& Picture() const { return Item().img; }
    const Chapters& ChapterList() const { return Item().chapters; }
    // Identifier, sizes and host masks, as the media engine and the download queue take them.
    MediaItem Media() const { return Item().Media(); }
    const QString& CourseFolder() const { return folder_; }
    SCourse* Course() const { return course_; }

Q_SIGNALS:
    // The learner asked to queue the file (variant 1: low-complexity) or to delete it.
    void DownloadAsked(int index, int variant);
    void DeleteAsked(int index);

public:
    // The variant the learner's setting picks for this item (1: low-complexity) and the
    // path of its cache file.
    int Variant() const;
    QString FilePath(int variant) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // The menu key and Shift+F10 show the menu at the row.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ConfirmDelete();

    const QString folder_;
    SCourse* const course_;
    bool held_ = false; // a long touch showed the menu since the last press
};
