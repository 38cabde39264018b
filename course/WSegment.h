#pragma once
#include "course/WSearch.h"

class QLabel;
class QVBoxLayout;
class WContent;
class WSegHead;

// A segment of the outline: a heading and, below it, its rows, folded away until the
// learner opens it or one of its rows becomes the current item.
class WSegment final : public WSearch {
    Q_OBJECT
public:
    // imageFolder: where the description's pictures may come from.
    WSegment(const QString& name, const QString& desc, const QString& imageFolder,
             QWidget* parent = nullptr);

    // Appends a row to the segment's row container.
    void Add(WContent* row);
    // Opens (shows the rows) or closes the segment.
    void SetExpanded(bool expanded);
    // One of the rows became current (on) or stopped being current: the segment opens
    // and is locked open while on.
    void SetHasCurrent(bool on);
    // Counts the rows done into the heading.
    void CountDone();

    // Searches the rows first; the segment shows when it or any row matches. Its open or
    // closed state stays as it was.
    bool Search(const QString& text) override;

    const QString name;
    const QString desc;
    bool expanded = false;
    bool hasCurrent = false;

    WSegHead* Head() const { return head_; }
    QWidget* Rows() const { return rows_; }
    QLabel* DescLabel() const { return descLabel_; }
    QList<WContent*> Contents() const;

private:
    WSegHead* head_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QLabel* descLabel_ = nullptr;
};
