#pragma once

// The Windows services behind PlatformWindows, in plain types so that this pair needs
// nothing but <windows.h>: window handles travel as void* (HWND), messages as a pointer
// to the native MSG.
class Win32Services {
public:
    enum class Awake { Off, System, Display };

    // Claims the play/pause key system-wide for the window. False when another program
    // holds it; the window then never hears it.
    static bool GrabMediaKey(void* window);
    // Lets go of the key claimed for the window; false when it held none (a destroyed
    // window has let go already).
    static bool ReleaseMediaKey(void* window);
    // Whether the native message (a MSG) is a press of the key claimed above.
    static bool IsMediaKey(const void* message);
    // Sets the power request of the calling thread; it lasts until the next call.
    static void KeepAwake(Awake level);
    // Places the window above all others or back among them, without moving, resizing
    // or activating it.
    static void SetTopmost(void* window, bool on);
};
