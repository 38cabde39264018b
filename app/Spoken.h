#pragma once
#include <QCoreApplication>
#include <QString>

// What assistive technology says of the player's controls and rows, in the learner's
// language: the names and values a screen reader reads aloud. Plain text, no direction
// marks: the screen reader speaks, it does not lay out.
class Spoken final {
    Q_DECLARE_TR_FUNCTIONS(Spoken)

public:
    // What an outline row is in, besides its number, name and length.
    enum State : int {
        kCurrent = 1,    // the item being shown or played
        kClosed = 2,     // waits behind an exam not yet passed
        kDownloaded = 4, // its whole file is on disk
        kDone = 8,       // counts as taken in
    };

    // A length as words, "2 min 5 s"; "0 s" for none.
    static QString Length(int seconds);
    // An outline row: "3. Welcome, Video, 2 min 5 s, current, downloaded". type is the
    // document's entry type ("vid", "aud", "txt", "dls", "exm"); a length of 0 is left out.
    static QString Row(int number, const QString& name, const QString& type, int seconds,
                       int states);
    // The seek bar's position: "1 min 5 s of 2 min 20 s".
    static QString Position(int second, int length);
    // The volume control: "Volume 50 %".
    static QString Volume(int percent);
    // The rate control, factor as shown: "Playback rate 1.5x".
    static QString Rate(const QString& factor);
    // A course card: its name and how much of it is done, "Signals, 3 of 5 done".
    static QString Card(const QString& name, int done, int total);
    // An exam question: "Question 2: How many?".
    static QString Question(int number, const QString& text);
    // Course texts come as HTML: what they say, on one line.
    static QString Plain(const QString& html);

    Spoken() = delete;
};
