#include "media/TraceTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;

// Read once: a Mark on the engine's threads must not touch the environment.
const bool kOn = std::getenv("ORV_TRACE_TIMES") != nullptr;
} // namespace

bool TraceTimes::On() {
    return kOn;
}

void TraceTimes::Mark(const char* what) {
    if (!kOn) return;
    static const Clock::time_point first = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
    // One call a line: lines from several threads do not interleave.
    std::fprintf(stderr, "orv-time %.1f %s\n", ms, what);
}
