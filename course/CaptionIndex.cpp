/*
 * Searches the captions of a whole course as one block of bytes. Set and Clear only change the
 * nested map and mark it dirty; the next Find that has something to look for rebuilds the flat
 * text with its parallel offsets and entries. A match is a byte position, which the offsets turn
 * back into a cue. Since Find may rebuild although it is const, even searches must not run at the
 * same time.
 */
#include "course/CaptionIndex.h"

#include <algorithm>
#include <functional>

namespace {
// Between two cues: a search text never holds it, so no match runs from one cue into the next.
constexpr char kApart = '\0';

QString OneLine(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

void CaptionIndex::Set(int item, const QString& lang, const QVector<Cue>& cues) {
    if (cues.isEmpty()) {
        auto it = cues_.find(item);
        // Forgetting what was never stored leaves the built text valid.
        if (it == cues_.end()) return;
        it->remove(lang);
        if (it->isEmpty()) cues_.erase(it);
    } else {
        cues_[item][lang] = cues;
    }
    dirty_ = true;
}

void CaptionIndex::Clear() {
    cues_.clear();
    dirty_ = true;
}

int CaptionIndex::Cues() const {
    int n = 0;
    for (const auto& byLang : cues_)
        for (const auto& cues : byLang)
            n += cues.size();
    return n;
}

void CaptionIndex::Rebuild() const {
    dirty_ = false;
    low_.clear();
    offsets_.clear();
    entries_.clear();
    const int n = Cues();
    offsets_.reserve(n);
    entries_.reserve(n);
    for (auto item = cues_.cbegin(); item != cues_.cend(); ++item) {
        // Marks where this item's entries begin, so the sort stays within the item and items keep
        // their ascending order.
        const int first = entries_.size();
        for (auto lang = item->cbegin(); lang != item->cend(); ++lang)
            for (const Cue& cue : *lang)
                entries_.append(Entry{item.key(), cue.start, OneLine(cue.text), lang.key()});
        // Languages are kept in their order; within the item, by time.
        std::stable_sort(entries_.begin() + first, entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.start < b.start; });
    }
    qsizetype size = 0;
    for (const Entry& e : entries_)
        size += e.text.size() + 1;
    low_.reserve(int(size * 2));
    for (const Entry& e : entries_) {
        offsets_.append(low_.size());
        low_ += e.text.toLower().toUtf8();
        low_ += kApart;
    }
}

QVector<CaptionIndex::Hit> CaptionIndex::Find(const QString& text, int perItem, int total,
                                              QHash<int, int>* counts) const {
    QVector<Hit> hits;
    // Cleared before the early returns, so a search that finds nothing leaves no old counts
    // behind.
    if (counts) counts->clear();
    if (text.isEmpty() || perItem <= 0 || total <= 0) return hits;
    if (dirty_) Rebuild();
    // Comparing bytes is enough: in UTF-8 a valid needle can only match at the start of a
    // character.
    const QByteArray needle = text.toUtf8();
    if (needle.contains(kApart)) return hits;
    const std::boyer_moore_horspool_searcher searcher(needle.cbegin(), needle.cend());
    const char* const begin = low_.cbegin();
    const char* const end = low_.cend();
    const char* from = begin;
    int e = 0;     // the entry a match is in: matches only move forward, and so does it
    int item = -1; // the item of the run of matches being counted
    int count = 0;
    auto close = [&] {
        if (counts && count > 0) counts->insert(item, count);
    };
    while (from < end) {
        const char* match = std::search(from, end, searcher);
        if (match == end) break;
        const int at = int(match - begin);
        // Finds the cue holding the match. For "hello" and "there" the offsets are 0 and 6; "he"
        // at byte 7 moves e to 1, as 6 <= 7.
        while (e + 1 < offsets_.size() && offsets_.at(e + 1) <= at)
            ++e;
        const Entry& entry = entries_.at(e);
        // On past the entry: one hit per cue.
        from = e + 1 < offsets_.size() ? begin + offsets_.at(e + 1) : end;
        // Entries are grouped by item, so a change of item means the previous count is final.
        if (entry.item != item) {
            close();
            item = entry.item;
            count = 0;
        }
        ++count;
        if (count <= perItem && hits.size() < total)
            hits.append(Hit{entry.item, entry.start, entry.text, entry.lang});
        else if (!counts && hits.size() >= total)
            break;
    }
    // The last item has no successor to close it.
    close();
    return hits;
}
