#pragma once
#include <QMutex>
#include <QObject>

struct AVFrame;

// The one place where the engine leaves pictures for the interface: it holds the latest
// picture and nothing else. The Player posts each picture when its turn comes; every view
// takes its own reference to the latest one on the interface thread. A view that falls
// behind skips to the newest picture instead of painting a backlog, and each frame is
// freed exactly once however many views look at it (none, one, or a surface rebuilt).
class PictureBox final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)

public:
    explicit PictureBox(QObject* parent = nullptr);
    ~PictureBox() override;

    // Any thread. The box takes the frame; the picture it held is released.
    void Post(AVFrame* frame);
    // Any thread. Releases the held picture: the next item's first picture is the next one
    // a newly attached view sees.
    void Clear();
    // Interface thread. A new reference to the latest picture when it is newer than the
    // number in seen, which is then set to its number; null when there is none. The
    // caller frees the reference.
    AVFrame* Take(quint64& seen) const;
    // Pictures posted so far.
    quint64 Count() const;

Q_SIGNALS:
    // A picture was posted: emitted on the posting thread, so views (on the interface
    // thread) receive it queued and observers connected directly see each hand-out as it
    // happens.
    void Posted();

private:
    // --- guarded by lock_.
    mutable QMutex lock_;
    AVFrame* frame_ = nullptr;
    quint64 count_ = 0; // number of frame_
};
