#pragma once
#include "media/AudioFormat.h"

#include <QString>

// What one play needs of the learner's settings, and where it resumes. Read on the
// interface thread when the play is asked for and handed to the Decoder as a value, so
// that the engine's threads never read the live settings while they change.
struct PlaySettings {
    // Second to start at; the play starts from the beginning unless it is downloaded and
    // far enough from the end.
    int resume = 0;

    int pcache = 2;    // MiB read ahead of the read position when bytes run out
    bool vlow = false; // prefer the low-complexity variant
    bool vgpu = false; // OpenGL surface: planar pictures, no scaler
    bool vhwd = false; // hardware decoding asked for (not used by this engine)
    int vquality = 1;  // the scaler
    QString adevice = QString::fromLatin1(AudioFormat::kDefaultDevice);
    int arate = 0; // 0: the device's preferred rate
    QString asample = QStringLiteral("Auto");
    bool amono = false;
    int aamp = 0; // amplification: the volume filter gets (aamp + 1) x gain
};
