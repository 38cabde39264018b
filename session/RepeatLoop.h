#pragma once

// A stretch of one item played again and again: the first mark sets its start, the
// second its end, the third clears it. Seconds are whole seconds of the item; the stretch
// takes in the whole of its last second. A plain value, no Qt.
class RepeatLoop final {
public:
    enum class Step { Started, Closed, Cleared };

    // The learner's mark at second.
    Step Mark(int second);
    void Clear();

    // Whether the start is set (with or without an end); whether both are.
    bool Marked() const { return start_ >= 0; }
    bool Closed() const { return end_ >= 0; }
    int Start() const { return start_; }
    int End() const { return end_; }
    // Where a play that reached second goes: the start once past the end, else -1.
    int JumpFrom(int second) const;

private:
    int start_ = -1;
    int end_ = -1;
};
