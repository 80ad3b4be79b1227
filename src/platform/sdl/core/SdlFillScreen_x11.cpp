// Fullscreen on X11 where no window manager carries it out (a bare X
// server, a kiosk): SDL asks for it and, hearing nothing back, takes the
// window to have the screen's size while it keeps its old one, so frames
// scaled for the screen would show cropped. The kit moves and sizes the
// window over its display itself. SDL also keeps the screen's size it read
// at start, whatever RandR makes of it later: the kit asks the server, and
// hears of each change itself.
// The kit's header first: Xlib's macros (None, Bool, Status) would clash
// with names in it.
#include "platform/sdl/core/SdlKitState.h"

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

// SDL's connection to the X server and the game's window there; false
// when the window is not on X11.
bool X11Window(Display** display, Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlKit.window || !SDL_GetWindowWMInfo(sdlKit.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

// The screen's size as the server has it now (Xlib's own figures, like
// SDL's, stay those of the start).
bool ScreenSize(Display* display, int* width, int* height)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth))
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The screen's size when last heard of.
int screenWidth = 0, screenHeight = 0;

// Tells SDL the window's place and size as the server would, in a
// ConfigureNotify of the window's own.
void TellSdl(Display* display, Window window, const SDL_Rect& place)
{
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = place.x;
    event.xconfigure.y = place.y;
    event.xconfigure.width = place.w;
    event.xconfigure.height = place.h;
    XSendEvent(display, window, False, StructureNotifyMask, &event);
}

}  // namespace

bool SdlDisplayBounds(SDL_Rect* bounds)
{
    if (SDL_GetDisplayBounds(sdlKit.window ? std::max(0, SDL_GetWindowDisplayIndex(sdlKit.window)) : 0,
                             bounds) != 0)
        return false;
    Display* display = nullptr;
    Window window = 0;
    SDL_Rect screen{0, 0, 0, 0};
    if (!X11Window(&display, &window) || !ScreenSize(display, &screen.w, &screen.h))
        return true;
    // One display is the whole screen. Of several, SDL's figures are all
    // there is, kept to the screen.
    if (SDL_GetNumVideoDisplays() == 1 || !SDL_IntersectRect(bounds, &screen, bounds))
        *bounds = screen;
    return true;
}

void SdlWatchScreen()
{
    Display* display = nullptr;
    Window window = 0;
    if (!X11Window(&display, &window))
        return;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes) ||
        !ScreenSize(display, &screenWidth, &screenHeight))
        return;
    // The root's new size comes as its ConfigureNotify; SDL's own wishes
    // on the root (its properties) stay.
    XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
    XFlush(display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SdlScreenEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ConfigureNotify || x.xconfigure.window != DefaultRootWindow(x.xany.display) ||
        (x.xconfigure.width == screenWidth && x.xconfigure.height == screenHeight))
        return;
    screenWidth = x.xconfigure.width;
    screenHeight = x.xconfigure.height;
    // A window manager fits its windows to the new screen itself.
    if (!sdlKit.window || WindowManagerDoesFullscreen(x.xany.display))
        return;
    if (!SdlIsFullscreen())
        SdlSizeWindow();
    else if (SdlFilledByHand())
        SdlFillScreenByHand();
}

bool SdlFillScreenByHand()
{
    Display* display = nullptr;
    Window window = 0;
    if (!X11Window(&display, &window) || WindowManagerDoesFullscreen(display))
        return false;
    SDL_Rect screen, believed;
    if (!SdlDisplayBounds(&screen))
        return false;
    SDL_GetWindowPosition(sdlKit.window, &believed.x, &believed.y);
    SDL_GetWindowSize(sdlKit.window, &believed.w, &believed.h);
    XMoveResizeWindow(display, window, screen.x, screen.y, static_cast<unsigned>(screen.w),
                      static_cast<unsigned>(screen.h));
    // SDL hears of a new size only as a change from the last the server
    // told it. Where the window had the screen's size already (a window on
    // a screen since shrunk to it), SDL would go on taking it for the size
    // it set itself, and draw for that: it is told both, in turn.
    if (!SDL_RectEquals(&screen, &believed)) {
        TellSdl(display, window, believed);
        TellSdl(display, window, screen);
    }
    XRaiseWindow(display, window);
    // Done before the next frame is shown, so that none goes to the old size.
    XSync(display, False);
    return true;
}
