// Fullscreen on X11 where no window manager carries it out (a bare X
// server, a kiosk): SDL asks for it and, hearing nothing back, takes the
// window to have the screen's size while it keeps its old one, so frames
// scaled for the screen would show cropped. The kit moves and sizes the
// window over its display itself.
// The kit's header first: Xlib's macros (None, Bool, Status) would clash
// with names in it.
#include "platform/sdl/SdlKitState.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// One property of `window`, as `count` items of `type`; empty when absent.
template <typename Item>
std::vector<Item> ReadProperty(Display* display, Window window, Atom property, Atom type, long count)
{
    std::vector<Item> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long read = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format, &read,
                           &after, &data) == Success &&
        data && actualType == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + read);
    }
    if (data)
        XFree(data);
    return items;
}

// A window manager keeping the desktop conventions names a window of its
// own on the root (and on that window, so that one left behind by a window
// manager that has gone does not count), and lists what it supports there.
bool WindowManagerDoesFullscreen(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // The check window may be gone: asking about it is then an X error,
    // which must not end the game.
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreErrors);
    const auto named = ReadProperty<Window>(display, root, check, XA_WINDOW, 1);
    bool does = !named.empty() && named[0] != 0 &&
                ReadProperty<Window>(display, named[0], check, XA_WINDOW, 1) == named;
    if (does) {
        const auto atoms = ReadProperty<Atom>(display, root, supported, XA_ATOM, 4096);
        does = std::find(atoms.begin(), atoms.end(), fullscreen) != atoms.end();
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return does;
}

}  // namespace

bool SdlFillScreenByHand()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlKit.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    if (WindowManagerDoesFullscreen(display))
        return false;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdlKit.window)), &screen) != 0)
        return false;
    XMoveResizeWindow(display, info.info.x11.window, screen.x, screen.y, static_cast<unsigned>(screen.w),
                      static_cast<unsigned>(screen.h));
    XRaiseWindow(display, info.info.x11.window);
    // Done before the next frame is shown, so that none goes to the old size.
    XSync(display, False);
    return true;
}
