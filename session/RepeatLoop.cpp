#include "session/RepeatLoop.h"

#include <algorithm>

RepeatLoop::Step RepeatLoop::Mark(int second) {
    second = std::max(second, 0);
    if (start_ < 0) {
        start_ = second;
        return Step::Started;
    }
    if (end_ < 0) {
        // An end marked before the start (after a jump back) closes the stretch between
        // the two all the same.
        end_ = std::max(start_, second);
        start_ = std::min(start_, second);
        return Step::Closed;
    }
    Clear();
    return Step::Cleared;
}

void RepeatLoop::Clear() {
    start_ = -1;
    end_ = -1;
}

int RepeatLoop::JumpFrom(int second) const {
    return Closed() && second > end_ ? start_ : -1;
}
