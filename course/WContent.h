#pragma once
#include "course/CaptionIndex.h"
#include "course/Outline.h"
#include "course/WSearch.h"
#include "player_ui/RowClick.h"

class QLabel;
class WExam;
class WShare;
class WCueHits;
class WSegment;

// An item row of the outline: number, name, duration and type icon, and the item's
// description while it is the current item. WMedia, WText and WExam add what their kind
// needs. A row only shows its item: it signals what the learner asked of it, and whoever
// runs the course calls SetCurrent.
class WContent : public WSearch {
    Q_OBJECT
public:
    // Highlights the row and shows its description (on), or returns it to normal. A row
    // in a segment opens that segment and locks it open while current.
    void SetCurrent(bool on);
    bool Current() const { return current_; }

    bool Search(const QString& text) override;
    // What the course search found in what the item says: the cues to show under the row
    // and the count of all found. A row with cues found matches the search.
    void SetCueHits(const QVector<CaptionIndex::Hit>& hits, int found);
    // Null until the search first found something in the item.
    WCueHits* CueHits() const { return cueHits_; }

    const Outline::Item& Item() const { return item_; }
    const QByteArray& Id() const { return item_.id; }
    Outline::Kind Kind() const { return item_.kind; }
    int Seconds() const { return item_.seconds; }
    int Number() const { return item_.number; }
    const QString& Name() const { return item_.name; }
    // The last prerequisite exam before this item, or null.
    WExam* Prerequisite() const { return prerequisite_; }
    WSegment* Segment() const { return segment_; }
    // The item's index into the outline's items.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // The row's labels, made on first need (see Build).
    QLabel* NameLabel();
    // Null when the duration is 0.
    QLabel* TimeLabel();
    QLabel* IconLabel();
    // Null when the description has no visible text.
    QLabel* DescLabel();
    // The thin bar under the name: how much of the item the learner has taken in.
    WShare* ShareBar();

    // What the learner has taken in of the item, in permille, and whether it counts as
    // done; kept until the row is built.
    void SetShare(int permille, bool done);
    int Share() const { return share_; }
    bool Done() const { return done_; }
    // Whether the item waits behind a prerequisite exam not yet passed; the open course
    // says, for what assistive technology reads of the row.
    void SetClosed(bool closed) { closed_ = closed; }
    bool Closed() const { return closed_; }

    // Makes the row's labels. A row inside a closed segment is not seen until the segment
    // opens, so a long course builds its rows when their segment first opens rather than
    // all at once when it loads; searching needs only the stored texts.
    void Build();
    bool Built() const { return built_; }

    // U+200E in a left-to-right interface, U+200F otherwise.
    static QChar DirectionMark();
    // Whether HTML shows any text once its markup and white space are gone.
    static bool HasText(const QString& html);
    // A description label ("desc"): links in the mark colour, mark before the text, pictures
    // only from imageFolder.
    static QLabel* DescriptionLabel(const QString& html, const QString& mark,
                                    const QString& imageFolder, QWidget* parent);
    // Where the description's pictures may come from: the course's image folder. Set before
    // the row is built.
    void SetImageFolder(const QString& folder) { imageFolder_ = folder; }

Q_SIGNALS:
    // The learner asked to open the item.
    void Asked(int index);
    // The learner asked to play the item from a cue's start (ms) that the search found.
    void CueAsked(int index, qint64 start);

protected:
    WContent(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
             QWidget* parent = nullptr);

    void mousePressEvent(QMouseEvent* event) override;
    // A left click asks for the item.
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Up and Down move between rows, Left goes to the segment's heading, Enter opens the item.
    void keyPressEvent(QKeyEvent* event) override;
    // Whether a release completes a left click on the row, rather than ending a drag
    // that scrolled the outline.
    bool Clicked(const QMouseEvent* event);
    void Select();

private:
    // Makes or updates the lines under the row of what the search found.
    void ShowCueHits();

    const Outline::Item item_;
    QString imageFolder_;
    WExam* const prerequisite_;
    WSegment* const segment_;
    bool built_ = false;
    QLabel* nameLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* descLabel_ = nullptr;
    WShare* shareBar_ = nullptr;
    int share_ = 0;
    bool done_ = false;
    bool closed_ = false;
    WCueHits* cueHits_ = nullptr;
    QVector<CaptionIndex::Hit> cues_; // what the last search found in what the item says
    int cuesFound_ = 0;
    bool current_ = false;
    int index_ = -1;
    RowClick click_;
};
