#pragma once
#include <QString>

// What the byte source asks of the play it serves; the Decoder implements it.
// All calls come from the Decoder's thread.
class PlayControl {
public:
    virtual ~PlayControl() = default;

    // The current play must end (Decoder::Stop was called).
    virtual bool Stopping() const = 0;
    // A seek request waits for the decode loop.
    virtual bool SeekPending() const = 0;
    // The Player still holds queued frames and is running: what is decoded plays out
    // before the byte source waits for more bytes.
    virtual bool PlayerHasFrames() const = 0;
    // Waiting for bytes: fraction 0..1 of the wait and the fetcher's status text.
    virtual void ReportLoading(double fraction, const QString& text) = 0;
};
