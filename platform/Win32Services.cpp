#include "platform/Win32Services.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
// The identifier of our one hot key (per window, so 0 is ours alone).
constexpr int mediaKeyId = 0;
} // namespace

bool Win32Services::GrabMediaKey(void* window) {
    return RegisterHotKey(static_cast<HWND>(window), mediaKeyId, 0, VK_MEDIA_PLAY_PAUSE) != 0;
}

bool Win32Services::ReleaseMediaKey(void* window) {
    return UnregisterHotKey(static_cast<HWND>(window), mediaKeyId) != 0;
}

bool Win32Services::IsMediaKey(const void* message) {
    const MSG* msg = static_cast<const MSG*>(message);
    return msg != nullptr && msg->message == WM_HOTKEY &&
           msg->wParam == static_cast<WPARAM>(mediaKeyId);
}

void Win32Services::KeepAwake(Awake level) {
    // The power request keeps the machine and the display awake while a video plays, the
    // machine alone while an audio item plays, and releases it otherwise. ES_CONTINUOUS
    // makes the request last until the next call replaces it.
    EXECUTION_STATE state = ES_CONTINUOUS;
    switch (level) {
    case Awake::Display:
        state |= ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
        break;
    case Awake::System:
        state |= ES_SYSTEM_REQUIRED;
        break;
    case Awake::Off:
        break;
    }
    SetThreadExecutionState(state);
}

void Win32Services::SetTopmost(void* window, bool on) {
    SetWindowPos(static_cast<HWND>(window), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
