#pragma once

// Where the time of start-up and of a play goes, for `make bench`: with the environment
// variable ORV_TRACE_TIMES set, each Mark writes one line "orv-time MS WHAT" to stderr, MS
// being milliseconds since the first Mark of the process (start-up makes that "main").
// Without it, a Mark costs one test of a flag. Any thread.
class TraceTimes final {
public:
    // what: a short fixed text naming the moment.
    static void Mark(const char* what);
    static bool On();

    TraceTimes() = delete;
};
