#pragma once

// What the first play of a process would otherwise load on its own path, loaded ahead while
// the learner is still choosing: the sound system's plug-in with its connection to the
// sound server (the default device and its preferred format), the audio and video
// decoders' tables, and the scaler's code path.
// Nothing it loads changes a picture or a sound; it only moves the cost off the first play.
class EngineWarmUp final {
public:
    // The sample rate course audio is made at (44.1 kHz AAC).
    static constexpr int kUsualSampleRate = 44100;

    // Blocks for as long as the loading takes: call it on a worker thread (the Decoder's).
    static void Run();

    EngineWarmUp() = delete;
};
