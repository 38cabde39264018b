#pragma once
#include "media/Velq.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>

// The numbers of the Decoder's interface.
namespace Playback {
// Seek modes: a jump to the key picture nearest the target, a step back or forward to
// the nearest key picture in that direction, or a precise seek: decoded from the key
// picture at or before the target, and nothing shown or heard before the target itself.
enum SeekMode : int {
    kJump = 0,
    kStepBack = Velq::kBackward,
    kStepForward = Velq::kForward,
    kPrecise = Velq::kAtOrBefore,
};
// What Decoder::SetPlaying is asked.
enum Request : int { kToggle = -1, kPause = 0, kResume = 1 };
// What the Playing signal reports in place of a second.
enum Marker : int { kNewPlay = -1, kEnded = -2 };
} // namespace Playback

// What passes between the Decoder (interface thread) and its play routine (Decoder
// thread) besides the queued play itself: the learner's requests, read by the routine
// between packets, and the little the routine reports back for the Decoder's own checks.
// Each request value is stored before its flag is set and read after the flag is seen.
struct PlayRequests {
    // --- guarded by stateLock: plays queued so far, how many of them had been queued at
    // the last Stop (a routine that starts with a ticket at or below it was stopped while
    // queued), the ticket of the routine between its start and its Closed (0 for none),
    // and the stop flag.
    // The flag is written only under the lock (Stop; a routine as it begins) and read
    // anywhere.
    QMutex stateLock;
    int playsQueued = 0;
    int playsStopped = 0;
    int inPlay = 0;
    std::atomic<bool> stopping{true};

    // --- written by the interface thread, read by the Decoder thread.
    std::atomic<double> rate{1.0};
    std::atomic<bool> rateChanged{false};
    std::atomic<double> gain{1.0};
    std::atomic<bool> volumeChanged{false};
    std::atomic<int> viewWidth{0};
    std::atomic<int> viewHeight{0};
    std::atomic<bool> resizePending{false};

    // --- guarded by seekLock: the newest seek. A learner's seek (interface thread) and the
    // routine's own (resume, rewind at the end; Decoder thread) each take the next serial.
    // seekSerial is also read without the lock: a seek waits while it differs from
    // appliedSerial, which only the Decoder thread writes, once the seek is carried out.
    // Frames carry the serial they were decoded under; anything older than the newest
    // seek is dropped wherever it is found.
    QMutex seekLock;
    std::atomic<int> seekSerial{0};
    int seekTarget = 0;
    int seekMode = 0;
    std::atomic<int> appliedSerial{0};

    // --- written by the Decoder thread, read by the interface thread.
    std::atomic<bool> opened{false};
    std::atomic<int> downloaded{-1};  // seconds of the open item on disk
    std::atomic<int> pendingPlays{0}; // also incremented by the interface thread's Play

    bool SeekPending() const { return seekSerial != appliedSerial; }
    // Takes the next serial for a seek to target; returns it.
    int RequestSeek(int target, int mode) {
        QMutexLocker locker(&seekLock);
        seekTarget = target;
        seekMode = mode;
        return ++seekSerial;
    }
};
