// Fuzz entry for caption files: the input is a file's bytes, read as the player reads a
// course's caption file. Beyond crashes and the sanitizers' reports, it stops when what
// comes out breaks what the rest of the program takes for granted: cues sorted by start,
// each shown for a while from a time not before 0, with some text and no carriage
// return; Ok exactly when there are cues; and At answering a cue that covers the time.
#include "course/CaptionFile.h"

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void Fail(const char* what, qint64 value) {
    std::fprintf(stderr, "caption fuzz: %s (%lld)\n", what, static_cast<long long>(value));
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CaptionFile file =
        CaptionFile::FromBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const QVector<Cue>& cues = file.Cues();
    if (file.Ok() == cues.isEmpty()) Fail("Ok and the cues disagree", cues.size());
    for (int i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues.at(i);
        if (cue.start < 0 || cue.end <= cue.start) Fail("a cue's times", i);
        if (i > 0 && cues.at(i - 1).start > cue.start) Fail("cues out of order", i);
        if (cue.text.isEmpty() || cue.text.contains(QLatin1Char('\r'))) Fail("a cue's text", i);
        const int at = file.At(cue.start);
        if (at < 0 || cues.at(at).start > cue.start || cues.at(at).end <= cue.start)
            Fail("At misses a cue's start", i);
    }
    if (file.At(-1) != -1) Fail("At before the start", file.At(-1));
    return 0;
}
