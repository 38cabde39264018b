#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The sample table of a velq container, held compactly: about 4.3 bytes per row instead of
// the 24-32 a generic index entry costs, so a three-hour item's 735 000 rows stay near
// 3 MiB. Per row it keeps the offset relative to the first sample (sizes are differences
// of neighbours) and the kind in two bit planes; a count of audio rows every 64 rows
// makes timestamps, stream entry numbers and seek targets cheap to derive.
class VelqIndex final {
public:
    enum Kind : uint8_t { Audio = 0, Video = 1, Key = 2, MarkedKey = 3 };

    // One entry of a stream's index.
    struct Entry {
        uint32_t position = 0; // container offset of the sample (flag byte first)
        uint32_t size = 0;     // stored length: flag byte plus payload
        int64_t timestamp = 0; // microseconds
        int flags = 0;         // the row's kind (low two bits)
        uint32_t row = 0;      // the row's number in the table
    };

    void Reserve(uint32_t rows);
    // Appends a row; false when the sizes no longer fit in 32-bit offsets.
    bool Append(Kind kind, uint32_t size);
    // Fixes the container offset of the first sample (where the table ends); false when the
    // last sample would end beyond a 32-bit offset.
    bool Place(uint64_t firstOffset);
    void Clear();

    uint32_t Rows() const { return rows_; }
    uint32_t AudioRows() const { return audioRows_; }
    uint32_t VideoRows() const { return rows_ - audioRows_; }
    // Container offset just past the last sample.
    uint64_t DataEnd() const { return base_ + uint64_t(relative_.empty() ? 0 : relative_.back()); }

    Kind KindOf(uint32_t row) const;
    uint32_t OffsetOf(uint32_t row) const { return base_ + relative_[row]; }
    uint32_t SizeOf(uint32_t row) const { return relative_[row + 1] - relative_[row]; }
    // Audio rows before this row: the row's timestamp in audio packet durations.
    uint32_t AudioBefore(uint32_t row) const;
    // Row of the k-th audio (or video) row.
    uint32_t AudioRow(uint32_t k) const;
    uint32_t VideoRow(uint32_t k) const;
    // The greatest row <= from of kind Key, or -1; the smallest row >= from, or Rows().
    int64_t KeyAtOrBefore(uint32_t from) const;
    int64_t KeyAtOrAfter(uint32_t from) const;

    // Heap bytes the table holds.
    size_t MemoryBytes() const;

private:
    uint64_t AudioMask(size_t word) const;
    uint64_t KeyMask(size_t word) const { return high_[word] & ~low_[word]; }
    uint64_t ValidMask(size_t word) const;

    uint32_t rows_ = 0;
    uint32_t audioRows_ = 0;
    uint32_t base_ = 0;
    std::vector<uint32_t> relative_{0}; // rows_ + 1 prefix sums of the sizes
    std::vector<uint64_t> low_;         // bit 0 of each row's kind, 64 rows a word
    std::vector<uint64_t> high_;        // bit 1 of each row's kind
    std::vector<uint32_t> audioBefore_; // audio rows before row 64 * word
};
