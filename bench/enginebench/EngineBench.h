#pragma once
#include "media/MediaItem.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class BenchView;
class Config;
class Decoder;

// Drives the real engine (Decoder, Player with the sound device, software surface in a
// window) over one cache file and prints what it measured, one figure a line as
// "= key value" after a readable line. Interface thread only.
class EngineBench final {
public:
    struct Options {
        QString path;     // the cache file, named after its item
        int width = 1280; // the view, in device pixels
        int height = 720;
        int openRuns = 10; // plays opened for the open figures, after one warm-up
        int seeks = 20;    // step seeks
        double rate = 1.0; // rate of a measured play
        QString pulseLog;  // the sound server's debug log, for its underrun reports
        bool gpu = false;  // the OpenGL surface (vgpu on) instead of the software one
    };

    explicit EngineBench(const Options& options);
    ~EngineBench();
    EngineBench(const EngineBench&) = delete;
    EngineBench& operator=(const EngineBench&) = delete;

    // False, with a message on stderr, when the file is not a cache file we can read.
    bool Load();
    // Index bytes a row, open to Started and to the first painted picture, step seeks.
    int Figures();
    // One play at the rate: CPU a media second, pictures, underruns, where the time goes.
    int Play();
    // From process start to the first painted picture, then ends.
    int First(std::chrono::steady_clock::time_point processStart);
    // A long play at 4x with seeded random seeks every few seconds, a rate change every
    // minute and pauses: RSS every 10 s, underruns, errors, pictures painted against due.
    int Soak(int minutes, unsigned seed);

private:
    // Runs the event loop until done() or limitMs passed; false on the limit.
    bool WaitUntil(const std::function<bool()>& done, int limitMs);
    void Idle(int ms);
    // Stops the play and waits until its routine ended.
    bool StopPlay();
    bool StartPlay(int limitMs);
    qint64 PulseLogSize() const;
    int Underruns(qint64 from) const;
    static void Print(const char* key, double value, const char* text);

    Options options_;
    MediaItem item_;
    double duration_ = 0; // media seconds
    double fps_ = 0;      // video frames a second
    double timeBase_ = 0; // seconds per video tick
    double rowBytes_ = 0; // index bytes per sample row
    quint32 rows_ = 0;
    std::unique_ptr<Config> config_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<BenchView> view_;
};
