#pragma once
#include "course/Cue.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

// What is said in a course: the cues of every stored caption file of its items, searched
// all at once. The cues are kept lower-cased in one UTF-8 text (a cue's lines joined by a
// space, cues apart by a byte no one types), so a search is one pass of a substring
// search over bytes however many items the course has. No widgets; one thread.
class CaptionIndex final {
public:
    struct Hit {
        int item = -1;    // index into the outline's items
        qint64 start = 0; // the cue's start, ms
        QString text;     // the cue's text as shown (lines joined by a space)
        QString lang;
    };

    // Replaces the item's cues in lang (none: forgets them).
    void Set(int item, const QString& lang, const QVector<Cue>& cues);
    void Clear();
    int Cues() const;

    // The cues whose lower-cased text contains text (already lower case; empty finds
    // nothing), by item and then by start: at most perItem of one item and total in all.
    // counts (when given) receives every item with a match and its count of matching
    // cues, those left out included.
    QVector<Hit> Find(const QString& text, int perItem, int total,
                      QHash<int, int>* counts = nullptr) const;

private:
    struct Entry {
        int item;
        qint64 start;
        QString text;
        QString lang;
    };
    void Rebuild() const;

    QMap<int, QMap<QString, QVector<Cue>>> cues_; // item -> lang -> cues
    // Built on the first search after a change.
    mutable bool dirty_ = false;
    mutable QByteArray low_;         // every cue, lower-cased UTF-8, each followed by kApart
    mutable QVector<int> offsets_;   // where each entry's text begins in low_
    mutable QVector<Entry> entries_; // in low_'s order: by item, then start
};
