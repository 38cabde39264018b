/*
 * Keeps the caption line, the captions button and the transcript in step with the item that plays.
 * The session's seconds and the pictures shown feed the clock, the clock's time feeds the track,
 * and the track's changes of cue or state update the line and the transcript. A start picks a
 * language and loads its file; a stop clears the item and its languages and unloads the track.
 * Choices made on the button are stored and applied at once.
 */
#include "window/CaptionView.h"

#include "player_ui/LCaption.h"
#include "player_ui/WCaption.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "session/CaptionChoice.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/STranscript.h"
#include "window/WSide.h"
#include "window/Win.h"

// The pointers are fetched once, so the window must have built its course, main area and sidebar
// before this object. Members initialise in the order the header declares them: course_ has to
// stay before session_, and main_ and side_ before what is taken from them.
CaptionView::CaptionView(Win* win)
    : QObject(win), course_(win->Open()), session_(course_->Session()), main_(win->Main()),
      side_(win->Side()), line_(main_->Caption()), button_(main_->Foot()->Captions()),
      transcript_(side_->Transcript()) {
    line_->SetTextSize(CaptionChoice::TextSize());
    button_->SetShown(CaptionChoice::Shown());
    button_->SetTextSize(CaptionChoice::TextSize());

    connect(session_, &PlaySession::Started, this, &CaptionView::Started);
    connect(session_, &PlaySession::Stopped, this, &CaptionView::Stopped);
    connect(session_, &PlaySession::Position, &clock_, &CaptionClock::Second);
    connect(session_, &PlaySession::PlayingChanged, &clock_, &CaptionClock::SetPlaying);
    connect(main_->Foot()->Rate()->Slider(), &QSlider::valueChanged, this,
            [this](int position) { clock_.SetRate(PlaySession::RateOf(position)); });
    connect(main_, &WMain::PictureShown, &clock_, &CaptionClock::Picture);
    connect(&clock_, &CaptionClock::Time, &track_, &CaptionTrack::SetTime);
    connect(&track_, &CaptionTrack::CueChanged, this, &CaptionView::ShowCue);
    connect(&track_, &CaptionTrack::StateChanged, this, &CaptionView::StateChanged);

    connect(button_, &WCaption::ShownChosen, this, &CaptionView::SetShown);
    connect(button_, &WCaption::LanguageChosen, this, &CaptionView::ChooseLanguage);
    connect(button_, &WCaption::SizeChosen, this, [this](int size) {
        CaptionChoice::SetTextSize(size);
        line_->SetTextSize(size);
        button_->SetTextSize(size);
    });
    connect(button_, &WCaption::TranscriptAsked, side_, &WSide::ShowTranscript);
    connect(transcript_, &STranscript::CueAsked, this, &CaptionView::PlayFrom);
    // A file fetched while its item plays is read then.
    connect(course_, &OpenCourse::CaptionReady, this, [this](int item, const QString& lang) {
        // The signal may concern another item or language, and a track that is ready or being read
        // is left as it is.
        if (item == item_ && lang == lang_ && track_.state() == CaptionTrack::State::None) Read();
    });
}

void CaptionView::Toggle() {
    SetShown(!CaptionChoice::Shown());
}

void CaptionView::SetShown(bool shown) {
    CaptionChoice::SetShown(shown);
    button_->SetShown(shown);
    // Switching captions on or off does not move the track to another cue, so the line is
    // refreshed by hand.
    ShowCue(track_.Current());
}

void CaptionView::Started(const ShownItem& item, int videoWidth, int videoHeight) {
    item_ = course_->Current();
    langs_ = Languages(item_);
    lang_ = CaptionChoice::Pick(langs_);
    clock_.Start(item.audio || videoWidth <= 0 || videoHeight <= 0);
    // The rate and the playing state are read now because their signals report later changes
    // alone: a rate chosen before this item started would otherwise not reach the clock.
    clock_.SetRate(PlaySession::RateOf(main_->Foot()->Rate()->Slider()->value()));
    clock_.SetPlaying(session_->Playing());
    button_->SetLanguages(langs_, lang_);
    Read();
}

QStringList CaptionView::Languages(int item) const {
    QStringList langs;
    if (const Outline::Item* entry = course_->Item(item))
        for (const CaptionRef& ref : entry->caps)
            langs << ref.lang;
    return langs;
}

void CaptionView::Stopped() {
    item_ = -1;
    langs_.clear();
    lang_.clear();
    button_->SetLanguages(langs_, lang_);
    // An empty path takes the old item's captions out of the track, as Read does when there is no
    // language.
    track_.Load(QString());
}

void CaptionView::ChooseLanguage(const QString& lang) {
    if (!langs_.contains(lang)) return;
    // Stored before the comparison below, so confirming the language that was picked automatically
    // still records it as the learner's choice.
    CaptionChoice::SetLanguage(lang);
    if (lang == lang_) return;
    lang_ = lang;
    button_->SetLanguages(langs_, lang_);
    Read();
    // A paused play shows the new language's cue at once: the time stays where it is.
    const qint64 now = clock_.Now();
    if (now >= 0) track_.SetTime(now);
}

void CaptionView::Read() {
    track_.Load(lang_.isEmpty() ? QString() : course_->CaptionPath(item_, lang_));
}

void CaptionView::StateChanged(CaptionTrack::State state) {
    switch (state) {
    case CaptionTrack::State::Ready:
        // The cues go in before the current index, which counts within the new list. The language
        // is passed on for its writing direction.
        transcript_->SetCues(track_.Cues(), CaptionChoice::RightToLeft(lang_));
        transcript_->SetCurrent(track_.Current());
        break;
    case CaptionTrack::State::Bad:
        transcript_->ShowBad();
        break;
    case CaptionTrack::State::None:
    case CaptionTrack::State::Reading:
        transcript_->ShowEmpty();
        break;
    }
    // The line is refreshed in every state, so a text from the previous file does not stay over
    // the video.
    ShowCue(track_.Current());
}

// The transcript follows the cue even with captions off or another view in front; the line has
// stricter conditions. An index outside the list, such as -1, gives an empty line.
void CaptionView::ShowCue(int index) {
    transcript_->SetCurrent(index);
    const QVector<Cue>& cues = track_.Cues();
    // The line is the video's: over a text, an exam or an error it would say nothing.
    const bool shown = CaptionChoice::Shown() && main_->CurrentView() == WMain::View::Media &&
                       index >= 0 && index < cues.size();
    line_->SetCue(shown ? cues[index].text : QString(), CaptionChoice::RightToLeft(lang_));
}

void CaptionView::PlayFrom(int index) {
    const QVector<Cue>& cues = track_.Cues();
    // The index comes from the transcript, so it is checked against the track's present cues, and
    // a start time is of use only while the session has media.
    if (index < 0 || index >= cues.size() || !session_->HasMedia()) return;
    course_->PlayFrom(item_, cues[index].start);
}
