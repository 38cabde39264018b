/*
 * Keeps sizes as running sums and kinds as two bit planes, and answers lookups by finding the
 * right 64-row word and then counting or selecting bits inside it. Rows are appended in table
 * order, after which Place turns the relative offsets into container offsets. Audio is kind 0, the
 * same as unused bits, so ValidMask has to cut off the tail of the last word wherever audio is
 * counted.
 */
#include "media/VelqIndex.h"

#include <algorithm>

namespace {
int Popcount(uint64_t v) {
    return __builtin_popcountll(v);
}
// The result is undefined for 0, here and in Clz, so a caller must know that a bit is set.
int Ctz(uint64_t v) {
    return __builtin_ctzll(v);
}
int Clz(uint64_t v) {
    return __builtin_clzll(v);
}

// Position of the n-th (0-based) set bit of v; v holds more than n set bits.
int SelectBit(uint64_t v, uint32_t n) {
    // Each round clears the lowest set bit. For v = 10110 in binary and n = 1, one round leaves
    // 10100, and the answer is bit 2.
    while (n--)
        v &= v - 1;
    return Ctz(v);
}
} // namespace

void VelqIndex::Reserve(uint32_t rows) {
    relative_.reserve(size_t(rows) + 1);
    const size_t words = (size_t(rows) + 63) / 64;
    low_.reserve(words);
    high_.reserve(words);
    audioBefore_.reserve(words);
}

bool VelqIndex::Append(Kind kind, uint32_t size) {
    // Summed in 64 bits so that an overflow shows before anything is changed; a refused row leaves
    // the table as it was.
    const uint64_t end = uint64_t(relative_.back()) + size;
    if (end > UINT32_MAX) return false;
    const uint32_t bit = rows_ % 64;
    if (bit == 0) {
        low_.push_back(0);
        high_.push_back(0);
        audioBefore_.push_back(audioRows_);
    }
    low_.back() |= uint64_t(kind & 1) << bit;
    high_.back() |= uint64_t((kind >> 1) & 1) << bit;
    relative_.push_back(uint32_t(end));
    if (kind == Audio) ++audioRows_;
    ++rows_;
    return true;
}

bool VelqIndex::Place(uint64_t firstOffset) {
    if (firstOffset + relative_.back() > UINT32_MAX) return false;
    base_ = uint32_t(firstOffset);
    return true;
}

void VelqIndex::Clear() {
    *this = VelqIndex();
}

uint64_t VelqIndex::ValidMask(size_t word) const {
    const uint32_t inWord = std::min<uint64_t>(rows_ - uint64_t(word) * 64, 64);
    // A full word is handled apart because shifting a 64-bit value by 64 is undefined.
    return inWord == 64 ? ~uint64_t(0) : (uint64_t(1) << inWord) - 1;
}

uint64_t VelqIndex::AudioMask(size_t word) const {
    return ~(low_[word] | high_[word]) & ValidMask(word);
}

VelqIndex::Kind VelqIndex::KindOf(uint32_t row) const {
    const size_t word = row / 64;
    const uint32_t bit = row % 64;
    return Kind(((low_[word] >> bit) & 1) | (((high_[word] >> bit) & 1) << 1));
}

uint32_t VelqIndex::AudioBefore(uint32_t row) const {
    if (row >= rows_) return audioRows_;
    const size_t word = row / 64;
    const uint64_t below = (uint64_t(1) << (row % 64)) - 1;
    return audioBefore_[word] + Popcount(AudioMask(word) & below);
}

// Needs k < AudioRows(). With audioBefore_ of 0, 40, 90 and k = 40, the search lands on word 1,
// whose first audio row is the answer.
uint32_t VelqIndex::AudioRow(uint32_t k) const {
    // Last word whose count of earlier audio rows is <= k.
    const auto it = std::upper_bound(audioBefore_.begin(), audioBefore_.end(), k);
    const size_t word = size_t(it - audioBefore_.begin()) - 1;
    return uint32_t(word * 64 + SelectBit(AudioMask(word), k - audioBefore_[word]));
}

uint32_t VelqIndex::VideoRow(uint32_t k) const {
    // Video rows before word w are 64 w - audioBefore_[w], which never decreases.
    size_t lo = 0, hi = audioBefore_.size();
    // Word lo has at most k video rows before it throughout. With the counts 0, 40, 90, words 1
    // and 2 have 24 and 38 video rows before them, so k = 30 ends in word 1, at its video bit
    // number 6.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (mid * 64 - audioBefore_[mid] <= k)
            lo = mid;
        else
            hi = mid;
    }
    const uint32_t before = uint32_t(lo * 64 - audioBefore_[lo]);
    const uint64_t video = ~AudioMask(lo) & ValidMask(lo);
    return uint32_t(lo * 64 + SelectBit(video, k - before));
}

// MarkedKey rows are passed over, as KeyMask wants the high bit set and the low bit clear.
int64_t VelqIndex::KeyAtOrBefore(uint32_t from) const {
    if (rows_ == 0) return -1;
    from = std::min(from, rows_ - 1);
    size_t word = from / 64;
    const uint32_t bit = from % 64;
    // Keeps the bits up to and including from's own: bit 3 gives the mask 15.
    uint64_t keys = KeyMask(word) & (bit == 63 ? ~uint64_t(0) : (uint64_t(2) << bit) - 1);
    for (;;) {
        if (keys) return int64_t(word * 64 + 63 - Clz(keys));
        if (word == 0) return -1;
        keys = KeyMask(--word);
    }
}

int64_t VelqIndex::KeyAtOrAfter(uint32_t from) const {
    if (from >= rows_) return rows_;
    size_t word = from / 64;
    uint64_t keys = KeyMask(word) & ValidMask(word) & (~uint64_t(0) << (from % 64));
    for (;;) {
        if (keys) return int64_t(word * 64 + Ctz(keys));
        if (++word >= low_.size()) return rows_;
        keys = KeyMask(word) & ValidMask(word);
    }
}

size_t VelqIndex::MemoryBytes() const {
    return relative_.capacity() * sizeof(uint32_t) +
           (low_.capacity() + high_.capacity()) * sizeof(uint64_t) +
           audioBefore_.capacity() * sizeof(uint32_t);
}
