#pragma once
#include "session/CaptionClock.h"
#include "session/CaptionTrack.h"

#include <QObject>
#include <QStringList>

class LCaption;
class OpenCourse;
class PlaySession;
class STranscript;
class WCaption;
class WMain;
class WSide;
class Win;
struct ShownItem;

// What the window shows of the captions of the item that plays: the caption line over the
// video, the foot bar's captions button and the transcript screen. It reads the item's
// caption file in the learner's language when the item starts, follows the time of what
// is seen or heard, and stores the learner's choice as it is made. Interface thread.
class CaptionView final : public QObject {
    Q_OBJECT
public:
    explicit CaptionView(Win* win);

    // The C key: captions on or off.
    void Toggle();
    void SetShown(bool shown);

    const CaptionTrack& Track() const { return track_; }
    // The language whose captions are read now; empty when none.
    QString Language() const { return lang_; }

private:
    void Started(const ShownItem& item, int videoWidth, int videoHeight);
    void Stopped();
    // The item's caption languages, in the document's order.
    QStringList Languages(int item) const;
    void ChooseLanguage(const QString& lang);
    void Read();
    void StateChanged(CaptionTrack::State state);
    void ShowCue(int index);
    void PlayFrom(int index);

    OpenCourse* const course_;
    PlaySession* const session_;
    WMain* const main_;
    WSide* const side_;
    LCaption* const line_;
    WCaption* const button_;
    STranscript* const transcript_;
    CaptionTrack track_;
    CaptionClock clock_;
    int item_ = -1; // the item that plays, by its index in the outline
    QStringList langs_;
    QString lang_;
};
