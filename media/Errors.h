#pragma once

// Error types of the reports the engine raises, and the values some of them carry. A
// report is (type, value, text); the error overlay keys its catalogue on the type. The
// numbers are part of what a learner sees ("Error 613-22") and of the help pages' anchors,
// so they never change.
namespace Err {
enum Type : int {
    // Not an error: the play is being stopped. Never reported.
    kStopping = 0,

    // Raised by the main window (version check, course server, prerequisites).
    kNewVersion = 1,
    kNetwork = 3,
    kExamFirst = 5,

    // The sound device failed; the value is the output's QAudio::Error.
    kAudioOutput = 4,

    // The cache file; the value is the file error code.
    kFileOpen = 11,
    kFileRead = 12,
    kFileWrite = 13,
    // Too little free space for the missing bytes: value = megabytes short, text = drive.
    kFileSpace = 14,

    // Download server answers (also raised by the version check) and container variants.
    kVersionRetired = 550,
    kNotOnServer = 580,   // status 580, or no host left to try
    kNeedsNewerApp = 581, // status 581, or a variant byte this program cannot read
    kIncomplete = 582,

    // Stages of a play. 600 and above read "Error <type>-<-value>"; value is the
    // library's (negative) result where there is one.
    kFormatContext = 600,
    kByteSource = 601,
    kContainerOpen = 602,
    kStreamInfo = 603,

    kVideoDecoderFind = 610,
    kVideoDecoderAlloc = 611,
    kVideoDecoderParams = 612,
    kVideoDecoderOpen = 613,
    kVideoGraph = 614,
    kVideoInCreate = 615,
    kVideoInInit = 616,
    kOverlayInCreate = 617, // also: no overlay picture to describe its source by
    kOverlayInInit = 618,
    kOverlayInit = 620,
    kLinkInOverlay = 621,
    kLinkOverlayIn = 622,
    kVideoOutCreate = 623,
    kVideoOutInit = 624,
    kScaleInit = 626,
    kFormatInit = 627,
    kLinkOverlayScale = 628,
    kLinkScaleFormat = 629,
    kLinkFormatOut = 630,
    kLinkOverlayOut = 631,
    kVideoGraphConfig = 632,
    kFormatCreate = 716,

    kAudioDecoderFind = 640,
    kAudioDecoderAlloc = 641,
    kAudioDecoderParams = 642,
    kAudioDecoderOpen = 643,
    kAudioGraph = 644,
    kAudioInCreate = 645,
    kAudioInInit = 646,
    kTempoCreate = 647,
    kTempoInit = 648,
    kVolumeCreate = 649,
    kVolumeInit = 650,
    kAudioFormatCreate = 651,
    kAudioFormatInit = 652,
    kAudioOutCreate = 653,
    kAudioOutInit = 654,
    kLinkInTempo = 655,
    kLinkTempoVolume = 656,
    kLinkVolumeFormat = 657,
    kLinkFormatSink = 658,
    kAudioGraphConfig = 659,

    // Requests served between packets, and decoding.
    kScaleWidth = 702,
    kScaleHeight = 703,
    kTempoCommand = 704,
    kVolumeCommand = 705,
    kReadPacket = 706,
    kOverlayX = 710,
    kOverlayY = 711,
    kPushOverlay = 712,
    kPushVideo = 713,
};

// Values that are not a library or file error code.
enum Value : int {
    // kFileRead: fewer bytes than the shortest header block are in the file.
    kShortHeader = 99,
};

// The first type of a play stage: the overlay shows these as "<type>-<-value>".
constexpr int kFirstStage = 600;
} // namespace Err
