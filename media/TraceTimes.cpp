#include "media/TraceTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

bool TraceTimes::On() {
    // Read once, on first use rather than at static initialisation: other files' statics
    // ask for it while the program's statics are being set up.
    static const bool on = std::getenv("ORV_TRACE_TIMES") != nullptr;
    return on;
}

void TraceTimes::Mark(const char* what) {
    if (!On()) return;
    static const Clock::time_point first = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
    // One call a line: lines from several threads do not interleave.
    std::fprintf(stderr, "orv-time %.1f %s\n", ms, what);
}
