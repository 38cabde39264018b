#pragma once

// The scaler has two code paths for its horizontal filter on processors with AVX2: one
// built on gather instructions and one without. Gathers are slow on many processors
// (microcoded on AMD, slowed by a security fix on recent Intel), and there the path
// without them is clearly faster; elsewhere it is the other way round. The library only
// knows a few processors by name, so the engine measures both once per process.
class ScalerPath final {
public:
    // Measures both paths on a small picture (a few milliseconds, first call only) and
    // keeps the faster for every scaler made afterwards. Thread-safe.
    static void Choose();
    // True when scalers made now avoid the gather path.
    static bool AvoidsGathers();
    // Makes scalers take the path given (the measurement is skipped), for tests.
    static void Force(bool avoidGathers);
    // Undoes Force: the processor's own flags, as the library found them.
    static void Reset();
};
