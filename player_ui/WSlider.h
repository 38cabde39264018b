#pragma once
#include "player_ui/Chapter.h"

#include <QSlider>
#include <QString>
#include <QVector>

// The horizontal slider of seek, volume and rate: a thin groove that shows the downloaded
// part and the played part, with a small gap where each chapter begins. The handle never
// moves into the part that is not downloaded yet.
class WSlider final : public QSlider {
    Q_OBJECT
public:
    explicit WSlider(QWidget* parent = nullptr);

    // Seconds of the range that are on disk; a range of 0 counts as nothing downloaded.
    void SetDownloaded(int seconds);
    double Downloaded() const { return downloaded_; }
    void SetChapters(const Chapters& chapters);

    // A learner's note on the seek bar: a small mark above the groove, its text (plain
    // text, shown as written) as the mark's tool tip; an empty text is a bookmark.
    struct Mark {
        int second = 0;
        QString text;
    };
    void SetMarks(const QVector<Mark>& marks);
    const QVector<Mark>& Marks() const { return marks_; }
    // The looped stretch, its last second included: a band behind the groove. start -1
    // for none; end -1 while only the start is set (a tick at the start).
    void SetLoop(int start, int end);
    // The x of a second's column, as the marks are drawn.
    int ColumnOf(int second) const;

Q_SIGNALS:
    // The wheel changed the value (after valueChanged). A drag ends with sliderReleased;
    // the wheel's steps have no such end.
    void Wheeled(int value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The note under x (within a few pixels of its mark), or nullptr.
    const Mark* MarkAt(int x) const;

    double downloaded_ = 1.0; // fraction of the range, 0-1
    Chapters chapters_;
    QVector<Mark> marks_;
    int loopStart_ = -1;
    int loopEnd_ = -1;
};
