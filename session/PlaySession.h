#pragma once
#include "media/MediaItem.h"
#include "player_ui/ShownItem.h"
#include "session/RepeatLoop.h"
#include "session/WatchedSpans.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

class CourseServer;
class Decoder;

// The learner's play of one media item at a time, without widgets: it hands the item to
// the engine, follows its reports, keeps the item's position (every ten seconds and at
// the stop) and the stretches watched without a jump, and reports those when the item
// stops. The window sends it the learner's commands and shows what it signals.
//
// Every play carries the engine's ticket; a report of any play but the current one (a
// play that was stopped, switched away from or replaced) is dropped in Live(), whatever
// its kind. Interface thread only.
class PlaySession final : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,    // nothing plays and the engine holds no file
        Opening, // handed to the engine, not yet started
        Playing, // started: playing, paused or at its end
        Closing, // stopped; the engine has yet to let go of the file
    };
    // Why a play stops: decides how its report goes and what comes after it.
    enum class Why {
        Switch, // another item is wanted
        Leave,  // the course is left
        Close,  // the window closes: the report is only queued, the engine's thread ends
        Failed, // the engine failed
        Stop,   // the item just stops (its files are to go, say): nothing follows it
    };
    Q_ENUM(Why)

    // decoder: the engine the window's surfaces show; server: takes the reports.
    PlaySession(Decoder* decoder, CourseServer* server, QObject* parent = nullptr);

    // The course whose reports the plays make; empty for an item without a course.
    void SetCourse(const QByteArray& lid, const QByteArray& cid);

    // Stops what plays and plays media. False, changing nothing, while the engine still
    // has more than one play to get through (a burst of clicks). resume: from its stored
    // second even when the setting to continue items is off.
    bool Play(const MediaItem& media, const ShownItem& shown, bool resume = false);
    // Stores the position, reports the stretches and ends the play. Nothing to do when
    // nothing plays.
    void Stop(Why why);
    // A Playback::Request; the new playing state.
    bool SetPlaying(int request);
    // The seek bar's jump to second.
    void Seek(int second);
    // The seek bar was let go at second. The engine drops a seek that comes while another
    // is under way, as the bar's steps of a quick drag do; if the bar's last one was
    // dropped, it goes now in the place of the one under way, so the play ends up where
    // the learner let go.
    void FinishSeek(int second);
    // Keys and the mouse's side buttons.
    void StepBack();
    void StepForward();
    void NextChapter();
    void PreviousChapter();
    void Restart();
    // The loop's key: its start at the current second, then its end, then clear. While
    // the stretch is closed, playing past its end goes back to its start precisely. The
    // loop belongs to the item: it ends when the item stops or another one plays.
    void MarkLoop();
    // The next Play starts at second (a note's), precisely, whatever its stored place.
    void StartNextAt(int second) { nextStart_ = second; }
    // The playing item goes precisely to second.
    void JumpTo(int second);
    const RepeatLoop& Loop() const { return loop_; }
    // Rate control position 0-35 (0.5x-4.0x in tenths): the factor it sets.
    double SetRate(int position);
    // The factor of a rate control position.
    static double RateOf(int position) { return (position + 5) / 10.0; }
    // Volume 0-100.
    void SetVolume(int value);
    // Runs done once the engine holds no cache file any more (at once when it holds none).
    void WhenReleased(const std::function<void()>& done);

    State state() const { return state_; }
    bool HasMedia() const { return state_ == State::Opening || state_ == State::Playing; }
    bool Playing() const { return playing_; }
    int Second() const { return second_; }
    // The last item handed to the engine, kept after its stop for a retry.
    const MediaItem& Media() const { return media_; }
    const ShownItem& Shown() const { return shown_; }
    Decoder* Engine() const { return decoder_; }

    // Page Up within this many seconds of a chapter's start goes to the chapter before.
    static constexpr int kChapterGrace = 3;
    // The chapter start that Page Down (next) or Page Up goes to from second; -1 for none.
    static int ChapterTarget(const Chapters& chapters, int second, bool next);

Q_SIGNALS:
    // The item is about to be handed to the engine: whoever writes its file lets go.
    void Wanted(const QByteArray& item);
    // The engine began the play (it plays on its own from here).
    void Opened();
    void Started(const ShownItem& item, int videoWidth, int videoHeight);
    void Loading(double fraction, const QString& text);
    void Position(int second);
    void Downloaded(int seconds);
    // The item reached its end; paused there.
    void Ended();
    // The engine failed; the play is already stopped (Why::Failed).
    void Failed(int type, int value, const QString& text);
    void PlayingChanged(bool playing);
    // A play stopped for why; its position is stored and its report made.
    void Stopped(PlaySession::Why why);
    // More of the item was kept as watched.
    void Watched(const QByteArray& item);
    // The loop's stretch changed: start and end, -1 for none (end -1 while only its
    // start is set).
    void LoopChanged(int start, int end);

private:
    bool Live() const { return ticket_ != 0 && reporting_ == ticket_; }
    void OnBegan(int ticket);
    void OnPlaying(int second, bool seeked);
    void OnClosed();
    void StorePosition();
    // Keeps the stretch from the span start to the current second as watched, when it is
    // long enough to count; ended: it is over, and goes into the report too.
    void KeepStretch(bool ended);
    void ClearLoop();
    // Back to the loop's start when second is past its end; true when it went.
    bool Repeat(int second);

    Decoder* const decoder_;
    CourseServer* const server_;
    QByteArray lid_;
    QByteArray cid_;

    State state_ = State::Idle;
    int ticket_ = 0;    // the current play's; 0 when none
    int reporting_ = 0; // the play whose reports arrive now (Began to Closed)
    QSet<int> closing_; // tickets of stopped plays whose Closed is still to come
    QList<std::function<void()>> released_;

    MediaItem media_;
    ShownItem shown_;
    bool playing_ = false;
    bool positionKnown_ = false; // the play has said where it is
    int second_ = 0;
    int spanStart_ = 0;
    int savedTens_ = -1; // the last ten-second mark whose position was stored
    int dropped_ = -1;   // the seek bar's last seek, dropped by the engine; -1 when taken
    WatchedSpans spans_;
    RepeatLoop loop_;
    int nextStart_ = -1; // for the next Play
    int startAt_ = -1;   // where this play goes once it has said where it is
};
