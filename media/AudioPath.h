#pragma once
#include "media/AudioFormat.h"
#include "media/AudioGraph.h"

#include <QString>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
class AudioClip;
class Player;

// The sound of one play: the AAC decoder, the clip references, and the graph that turns
// the decoded frames into the output's rate, tempo, volume and format before they are
// queued for the Player. Decoder thread only.
class AudioPath final {
public:
    struct Settings {
        QString device;    // adevice
        int rate = 0;      // arate, 0 for the device's preferred rate
        QString sample;    // asample
        bool mono = false; // amono
    };

    AudioPath(AudioClip& clip, Player& player);
    ~AudioPath();
    AudioPath(const AudioPath&) = delete;
    AudioPath& operator=(const AudioPath&) = delete;

    // Sets up decoder and graph for the stream and starts the Player on the chosen
    // output. Throws EX 640-659.
    void Setup(const AVStream& stream, double tempo, double volume, const Settings& settings);
    // Turns a packet into sound: a clip reference takes its samples from the clip, other
    // packets are decoded. False when the packet gives no sound (it is then skipped).
    bool Decode(const AVPacket& packet);
    // Runs the frame of the last Decode through the graph and queues what comes out,
    // tagged with the serial of the seek it was decoded after.
    void Deliver(int serial);
    // After a seek: the decoder forgets what it held.
    void Flush();
    // At the end of the item: what the decoder and the graph still hold is queued, tagged
    // with serial, and both start afresh for whatever is played next. EX 644-659 when the
    // graph cannot be built again.
    void Finish(int serial);
    void SetTempo(double rate);
    void SetVolume(double volume);
    bool Ready() const { return decoder_ != nullptr && graph_.Built(); }
    // The stream's time base, numerator and denominator.
    int TimeBaseNum() const { return timeBaseNum_; }
    int TimeBaseDen() const { return timeBaseDen_; }
    void Free();

private:
    // Queues every frame the graph has ready.
    void PullAll(int serial);

    AudioClip& clip_;
    Player& player_;
    AVCodecContext* decoder_ = nullptr;
    AudioGraph graph_;
    AVFrame* decoded_ = nullptr; // the frame the decoder fills
    AVFrame* like_ = nullptr;    // properties of the last decoded frame, without samples
    AVFrame* clipFrame_ = nullptr;
    AVFrame* current_ = nullptr; // what Deliver hands to the graph
    int timeBaseNum_ = 1;
    int timeBaseDen_ = 1;
    // What the graph was built with, to build it again at the end of the item.
    AudioFormat output_;
    double tempo_ = 1.0;
    double volume_ = 1.0;
};
