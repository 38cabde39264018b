#pragma once
#include <QWidget>
#include <chrono>

class Decoder;
class MVideo;
class PictureBox;

// The window the benchmark plays into: the software surface (or, with gpu, the OpenGL
// surface) filling a view of a fixed size, as the video area would hold it. It counts the pictures
// the Decoder hands over and the pictures the surface really painted, and remembers when and at
// which media time the last one was painted. Interface thread only.
class BenchView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BenchView)

public:
    using Clock = std::chrono::steady_clock;

    // videoTimeBase: seconds per tick of the video stream's timestamps. gpu: the OpenGL
    // surface, as the video area makes it when vgpu is on.
    BenchView(Decoder& decoder, double videoTimeBase, bool gpu = false, QWidget* parent = nullptr);
    ~BenchView() override;

    // Forgets the counts and the last picture (before a new play).
    void Reset();
    Clock::time_point StartedAt() const { return startedAt_; }
    // Pictures taken from the picture box, and pictures the surface painted. A picture replaced
    // before the surface got to paint it is never seen.
    qint64 Delivered() const { return delivered_; }
    qint64 Painted() const { return painted_; }
    // Pictures handed over less than 5 ms after the one before: the surface can show at
    // most one of such a bunch.
    qint64 Bunched() const { return bunched_; }
    // Media seconds of the last painted picture; negative before the first.
    double PaintedPosition() const { return paintedPosition_; }
    Clock::time_point PaintedAt() const { return paintedAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Take();

    PictureBox& pictures_;
    quint64 seen_ = 0; // number of the last picture taken from pictures_
    MVideo* surface_;
    double timeBase_;
    bool inPaint_ = false;
    Clock::time_point startedAt_;
    qint64 delivered_ = 0;
    qint64 painted_ = 0;
    qint64 bunched_ = 0;
    Clock::time_point deliveredAt_;
    qint64 paintedSeq_ = 0;         // the delivery whose picture the surface last painted
    double deliveredPosition_ = -1; // media seconds of the picture the surface holds
    double paintedPosition_ = -1;
    Clock::time_point paintedAt_;
};
