#pragma once
#include <QString>

// The error object of one play. Raised anywhere inside the media engine while an item
// plays (byte source, reader, decoders, filters) and caught by the Decoder's play
// routine, which reports it unless the play was being stopped. Code 0 (Err::kStopping)
// means "stopping" and is never reported. Never thrown through FFmpeg's C frames: the
// reader runs beside the library, so every frame between a throw and the play routine is
// C++. The codes are in media/Errors.h.
struct EX final {
    int code = 0;
    int value = 0;
    QString text;
};

// Raises EX{code, value, text}.
[[noreturn]] inline void Fail(int code, int value = 0, const QString& text = QString()) {
    throw EX{code, value, text};
}
