// The built game under a real window manager (openbox, which keeps the
// EWMH rules a desktop's window manager keeps): fullscreen as the window
// manager does it, the frame it adds, its close request and its focus.
// Each test has its own Xvfb and its own openbox.
#include "GameWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macro names clash with gtest's parameterised tests.
#undef None
#undef Bool

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace field;

// Where the kit shows the logical picture in a window of this size: as
// large as fits, centred, the same aspect.
Box Letterbox(int width, int height)
{
    Box box{0, 0, width, height};
    if (static_cast<long long>(width) * Height > static_cast<long long>(height) * Width)
        box.width = (height * Width + Height / 2) / Height;
    else
        box.height = (width * Height + Width / 2) / Width;
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

// Black bars around the box, and the picture in every quarter of it: a
// picture drawn unscaled into a smaller window spills into the bars, and
// one drawn unscaled into a larger window leaves part of the box black.
::testing::AssertionResult PictureFills(const Screenshot& capture, const Box& box)
{
    if (auto bars = BarsAreBlack(capture, box); !bars)
        return bars;
    const int halfWidth = box.width / 2, halfHeight = box.height / 2;
    for (int qy = 0; qy < 2; qy++)
        for (int qx = 0; qx < 2; qx++) {
            const int x = box.x + qx * halfWidth, y = box.y + qy * halfHeight;
            const double luma = capture.meanLuma(x, y, x + halfWidth, y + halfHeight);
            if (luma < 4.0)
                return ::testing::AssertionFailure()
                       << "the picture's quarter at " << x << ", " << y << " is black: mean " << luma;
        }
    return ::testing::AssertionSuccess();
}

// The openbox settings the tests rely on, whatever the machine's own.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

}  // namespace

class WindowManagerTest : public GameWindowTest {
protected:
    // Another program's window, mapped where it asks to be (the window
    // manager honours a position the program gave), taking input.
    Window mapOtherWindow(int x, int y, int width, int height, unsigned long colour)
    {
        const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0,
                                                 BlackPixel(display, 0), colour);
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = USPosition | USSize;
        hints->x = x;
        hints->y = y;
        hints->width = width;
        hints->height = height;
        XSetWMNormalHints(display, other, hints);
        XFree(hints);
        XWMHints* wmHints = XAllocWMHints();
        wmHints->flags = InputHint;
        wmHints->input = True;
        XSetWMHints(display, other, wmHints);
        XFree(wmHints);
        XMapWindow(display, other);
        XFlush(display);
        return other;
    }
    WindowManagerTest()
    {
        // A 16:10 screen: fullscreen shows bars above and below, and the
        // window fits at the logical size with its frame.
        screenWidth = 2560;
        screenHeight = 1600;
        underWindowManager = true;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GameWindowTest::SetUp());
        if (IsSkipped() || !underWindowManager)
            return;
        ASSERT_FALSE(FindProgram("openbox").empty()) << "openbox is missing: scripts/install-deps.sh --tests";
        const std::string config = (dir / "rc.xml").string();
        std::ofstream(config) << OpenboxConfig;
        SpawnOptions o;
        o.argv = {FindProgram("openbox"), "--config-file", config, "--sm-disable"};
        o.env = {{"DISPLAY", server.display},
                 {"HOME", dir.string()},
                 {"XDG_CONFIG_HOME", (dir / "config").string()},
                 {"XDG_CACHE_HOME", (dir / "cache").string()}};
        o.stdoutPath = (dir / "openbox.txt").string();
        o.stderrPath = (dir / "openbox.txt").string();
        std::string error;
        windowManager = Spawn(o, &error);
        ASSERT_GT(windowManager, 0) << error;
        // The window manager is in charge once it names itself on the root.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const double end = Now() + 20.0;
        bool ready = false;
        while (!ready && Now() < end) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            ready = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &items, &after, &data) == Success &&
                    data && items == 1;
            if (data)
                XFree(data);
            int status;
            ASSERT_FALSE(WaitFor(windowManager, ready ? 0.0 : 0.05, &status)) << "openbox ended";
        }
        ASSERT_TRUE(ready) << "openbox did not start";
    }

    void TearDown() override
    {
        if (game > 0)
            Stop(game);
        game = -1;
        if (windowManager > 0)
            Stop(windowManager);
        windowManager = -1;
        GameWindowTest::TearDown();
    }

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;  // the game's own window, on the screen
        bool fullscreen = false;                  // as the window manager says
    };

    Geometry geometry()
    {
        Geometry g;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return g;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
        g.width = attributes.width;
        g.height = attributes.height;
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            for (unsigned long i = 0; i < items; i++)
                g.fullscreen |= reinterpret_cast<Atom*>(data)[i] == full;
        }
        if (data)
            XFree(data);
        return g;
    }

    // Waits until `ok` holds for the window and screenshots of five different
    // frames in a row, so a state passed through on the way does not count.
    // The screenshots are of the game's window, or of `of` (the root).
    ::testing::AssertionResult settles(
        double seconds,
        const std::function<::testing::AssertionResult(const Geometry&, const Screenshot&)>& ok,
        unsigned long of = 0)
    {
        Screenshot previous;
        int frames = 0;
        std::string why;
        bool held = false;
        screenshotUntil(
            seconds,
            [&](const Screenshot& s) {
                const ::testing::AssertionResult result = ok(geometry(), s);
                if (!result) {
                    why = result.message();
                    frames = 0;
                } else if (previous.rgb != s.rgb) {
                    frames++;
                }
                previous = s;
                return frames >= 5;
            },
            &held, of);
        if (held)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why;
    }

    // Fullscreen: the whole screen, the picture letterboxed in it.
    ::testing::AssertionResult isFullscreen(const Geometry& g, const Screenshot& capture)
    {
        if (!g.fullscreen || g.x != 0 || g.y != 0 || g.width != screenWidth || g.height != screenHeight)
            return ::testing::AssertionFailure()
                   << "not fullscreen: " << g.width << " x " << g.height << " at " << g.x << ", " << g.y
                   << (g.fullscreen ? ", marked fullscreen" : "");
        return PictureFills(capture, Letterbox(capture.width, capture.height));
    }

    // Windowed at the given size, the picture scaled and letterboxed in it.
    ::testing::AssertionResult isWindowed(const Geometry& g, const Screenshot& capture, int width, int height)
    {
        if (g.fullscreen || g.width != width || g.height != height)
            return ::testing::AssertionFailure()
                   << "not a " << width << " x " << height << " window: " << g.width << " x " << g.height
                   << (g.fullscreen ? ", marked fullscreen" : "");
        return PictureFills(capture, Letterbox(capture.width, capture.height));
    }

    // The title, in a window at rest at its first size; then the player
    // drags it to 800 x 600, an aspect the picture does not have.
    void startOnTheTitleIn800By600()
    {
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
            if (auto r = isWindowed(g, s, Width, Height); !r)
                return r;
            return looksLikeTitle(s);
        }));
        xdotool({"windowsize", std::to_string(window), "800", "600"});
        ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
            if (auto r = isWindowed(g, s, 800, 600); !r)
                return r;
            return looksLikeTitle(s, Letterbox(800, 600));
        }));
    }

    // Clicks the middle of a window, as a player gives it focus, and waits
    // until the window manager has.
    void clickToFocus(Window target, int width, int height)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, target, DefaultRootWindow(display), width / 2, height / 2, &x, &y,
                              &child);
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        Window focus = 0;
        int revert;
        // A click the window manager missed is clicked again after a while.
        for (int clicks = 0; clicks < 10; clicks++) {
            const double end = Now() + 2.0;
            while (Now() < end) {
                XGetInputFocus(display, &focus, &revert);
                if (focus == target)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            xdotool({"click", "1"});
        }
        FAIL() << "the click did not move focus";
    }

    pid_t windowManager = -1;
};

// Both fullscreen keys: the screen filled with the picture letterboxed, and
// back to the window the player had, the picture scaled into it.
TEST_F(WindowManagerTest, FullscreenKeysFillTheScreenAndComeBackToTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheTitleIn800By600());
    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        xdotool({"key", key});
        EXPECT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
            if (auto r = isFullscreen(g, s); !r)
                return r;
            return looksLikeTitle(s, Letterbox(screenWidth, screenHeight));
        }));
        xdotool({"key", key});
        EXPECT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
            if (auto r = isWindowed(g, s, 800, 600); !r)
                return r;
            return looksLikeTitle(s, Letterbox(800, 600));
        }));
    }
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
}

// Every common screen, from a small laptop's to 4K, with a window manager
// and on a bare X server (where the kit itself must make the window fill
// the screen), drawn on the CPU and through SDL's renderer: the whole field
// is shown letterboxed and centred, windowed and fullscreen, both keys
// toggling both ways.
struct ScreenCase {
    const char* name;
    int width, height;
    bool windowManager;
    bool renderer;  // SDL's renderer (OpenGL), else the kit's CPU drawing
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name << (c.windowManager ? " under openbox" : " with no window manager")
         << (c.renderer ? ", SDL's renderer" : ", CPU drawing");
}

class ScreenTest : public WindowManagerTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    ScreenTest()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        underWindowManager = GetParam().windowManager;
        if (GetParam().renderer)
            renderDriver = "opengl";
    }

    // The whole screen as the player sees it: the title letterboxed and
    // centred, its text where the title puts it, black bars around.
    ::testing::AssertionResult fillsTheScreen(const Geometry& g, const Screenshot& screen)
    {
        // With no window manager nobody marks the window fullscreen.
        if ((underWindowManager && !g.fullscreen) || g.x != 0 || g.y != 0 || g.width != screenWidth ||
            g.height != screenHeight)
            return ::testing::AssertionFailure()
                   << "not fullscreen: " << g.width << " x " << g.height << " at " << g.x << ", " << g.y
                   << (g.fullscreen ? ", marked fullscreen" : "");
        const Box box = Letterbox(screenWidth, screenHeight);
        if (!titleTextInPlace(screen, box))
            return ::testing::AssertionFailure() << "the title's text is not where it belongs";
        return looksLikeTitle(screen, box);
    }

    // A window of the first size, whole on the screen (centred on it where
    // no window manager places it), with the title letterboxed in it.
    ::testing::AssertionResult windowedAsFirst(const Geometry& g, const Screenshot& capture)
    {
        if (auto r = isWindowed(g, capture, first.width, first.height); !r)
            return r;
        if (g.x < 0 || g.y < 0 || g.x + g.width > screenWidth || g.y + g.height > screenHeight)
            return ::testing::AssertionFailure() << "the window reaches " << g.x << ", " << g.y << " .. "
                                                 << g.x + g.width << ", " << g.y + g.height;
        if (!underWindowManager && (std::abs(2 * g.x + g.width - screenWidth) > 1 ||
                                    std::abs(2 * g.y + g.height - screenHeight) > 1))
            return ::testing::AssertionFailure() << "the window is not centred: at " << g.x << ", " << g.y;
        const Box box = Letterbox(capture.width, capture.height);
        if (!titleTextInPlace(capture, box))
            return ::testing::AssertionFailure() << "the title's text is not where it belongs";
        return looksLikeTitle(capture, box);
    }

    Geometry first;
};

TEST_P(ScreenTest, TheWholeFieldIsShownWindowedAndFullscreen)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The first window: the field's aspect, as large as fits up to the
    // field's own size. (Mesa's software OpenGL may draw only a few frames
    // a second on a busy machine.)
    ASSERT_TRUE(settles(90.0, [&](const Geometry& g, const Screenshot& s) -> ::testing::AssertionResult {
        first = g;
        if (g.fullscreen || g.width <= 0 || g.width > Width ||
            std::abs(g.width * Height - g.height * Width) > Width)
            return ::testing::AssertionFailure() << "the window is " << g.width << " x " << g.height;
        return windowedAsFirst(g, s);
    }));
    const unsigned long root = DefaultRootWindow(display);
    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        // A screenshot of a 4K screen takes a while on a busy machine.
        xdotool({"key", key});
        EXPECT_TRUE(settles(
            60.0, [&](const Geometry& g, const Screenshot& s) { return fillsTheScreen(g, s); }, root));
        xdotool({"key", key});
        EXPECT_TRUE(
            settles(60.0, [&](const Geometry& g, const Screenshot& s) { return windowedAsFirst(g, s); }));
    }
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0)) << gameStderr();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTest, ::testing::ValuesIn([] {
        std::vector<ScreenCase> cases;
        const struct {
            const char* name;
            int width, height;
        } screens[] = {{"1366x768", 1366, 768},
                       {"1920x1080", 1920, 1080},
                       {"1920x1200", 1920, 1200},
                       {"2560x1440", 2560, 1440},
                       {"3840x2160", 3840, 2160}};
        // SDL's renderer draws through Mesa's software OpenGL here, many
        // times slower: it covers the bare server, where the kit sizes the
        // window itself, and one screen under the window manager.
        for (const auto& screen : screens)
            for (const bool windowManager : {true, false})
                for (const bool renderer : {false, true})
                    if (!renderer || !windowManager || screen.width == 2560)
                        cases.push_back({screen.name, screen.width, screen.height, windowManager, renderer});
        return cases;
    }()),
    [](const auto& info) {
        return std::string("Screen") + info.param.name + (info.param.windowManager ? "Openbox" : "NoWm") +
               (info.param.renderer ? "Renderer" : "Cpu");
    });

// A desktop the size of the field, where the window is smaller than the
// screen, as on most players' machines.
class SmallDesktopTest : public WindowManagerTest {
protected:
    SmallDesktopTest()
    {
        screenWidth = 1920;
        screenHeight = 1080;
    }
};

class FastTogglesTest : public SmallDesktopTest, public ::testing::WithParamInterface<int> {};

// Presses faster than the window manager carries them out: the window ends
// as the count of presses says, with the picture scaled into it.
TEST_P(FastTogglesTest, TheStateMatchesTheCount)
{
    const int presses = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch());
    Geometry first;
    ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
        first = g;
        if (g.fullscreen || g.width <= 0)
            return ::testing::AssertionFailure() << "no window yet";
        // The title's text faded in, so that its going shows play.
        if (!titleTextShown(s, Letterbox(s.width, s.height)))
            return ::testing::AssertionFailure() << "the title's text is not shown in full";
        return looksLikeTitle(s, Letterbox(s.width, s.height));
    }));
    // As fast as a player can press them: xdotool's quickest would be taken
    // for the key's own repeat.
    std::vector<std::string> keys = {"key", "--delay", "20"};
    for (int i = 0; i < presses; i++)
        keys.push_back("alt+Return");
    xdotool(keys);
    // Enter starts play once the game has handled every key before it; the
    // Enter of Alt+Enter never does.
    bool held = false;
    holdUntil(
        "Return", 20.0,
        [&](const Screenshot& s) { return !s.empty() && !titleTextShown(s, Letterbox(s.width, s.height)); },
        &held);
    ASSERT_TRUE(held) << "play did not start";
    if (presses % 2 == 1)
        EXPECT_TRUE(
            settles(20.0, [&](const Geometry& g, const Screenshot& s) { return isFullscreen(g, s); }));
    else
        EXPECT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
            return isWindowed(g, s, first.width, first.height);
        }));
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

INSTANTIATE_TEST_SUITE_P(Presses, FastTogglesTest, ::testing::Values(1, 2, 7, 20),
                         [](const auto& info) { return std::to_string(info.param) + "Presses"; });

// Closing through the window manager, as the player does: its key for it
// or a request from a task bar, windowed or fullscreen.
struct CloseCase {
    const char* name;
    bool fullscreen;
    bool byKey;  // Alt+F4, else _NET_CLOSE_WINDOW
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloseTest : public WindowManagerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, QuitsWithStatus0)
{
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
        if (auto r = isWindowed(g, s, Width, Height); !r)
            return r;
        return looksLikeTitle(s);
    }));
    if (c.fullscreen) {
        xdotool({"key", "F11"});
        ASSERT_TRUE(
            settles(20.0, [&](const Geometry& g, const Screenshot& s) { return isFullscreen(g, s); }));
    }
    if (c.byKey) {
        xdotool({"key", "alt+F4"});
    } else {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from a pager or task bar
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
    }
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseTest,
                         ::testing::Values(CloseCase{"AltF4", false, true},
                                           CloseCase{"AltF4Fullscreen", true, true},
                                           CloseCase{"TaskBar", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another window takes focus while the player holds Right: the game stops
// where it is, and when the player clicks back into it, it goes on with no
// key held, although Right was let go over the other window.
TEST_F(WindowManagerTest, LosingFocusPausesAndRegainingItResumesWithNoKeyStuck)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const Picture ship = LoadPicture(img("PlayerMode1.png"));
    ASSERT_FALSE(ship.opaque.empty());
    ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
        if (auto r = isWindowed(g, s, Width, Height); !r)
            return r;
        return looksLikeTitle(s);
    }));
    bool held = false;
    holdUntil(
        "Return", 20.0, [&](const Screenshot& s) { return ship.matchAt(s, ShipStartX, ShipStartY) > 0.9; },
        &held);
    ASSERT_TRUE(held) << "play did not start";

    // Another program's window, clear of the game's.
    const int otherWidth = 160, otherHeight = 80;
    const Window other = mapOtherWindow(screenWidth - 260, screenHeight - 200, otherWidth, otherHeight,
                                        WhitePixel(display, 0));
    // Mapping it may take focus; the game must have it back before Right.
    ASSERT_NO_FATAL_FAILURE(clickToFocus(window, Width, Height));

    xdotool({"keydown", "Right"});
    screenshotUntil(
        20.0,
        [&](const Screenshot& s) {
            const auto at = FindPicture(s, ship, ShipMinX, ShipMinY, ShipMaxX, ShipMaxY, 0.8);
            return at && at->x > ShipStartX + 40;
        },
        &held);
    EXPECT_TRUE(held) << "Right did not move the ship";
    ASSERT_NO_FATAL_FAILURE(clickToFocus(other, otherWidth, otherHeight));
    xdotool({"keyup", "Right"});

    // Paused: the picture stops changing, where a running game changes it
    // every frame.
    const Screenshot paused = awaitStill(30.0, &held);
    ASSERT_TRUE(held) << "the game did not pause";
    // In play the paused field is dimmed under the pause panel.
    const Picture panel = LoadPicture(img("Paused.png"));
    EXPECT_GT(panel.matchAt(paused, 0, 0), 0.9) << "no pause panel";
    // On a busy machine the ship can fly on, before the game loses the
    // focus, until the panel hides it: then only the check after resuming
    // shows a stuck key.
    const auto stopped = FindPicture(paused, Veiled(ship, panel), ShipMinX, ShipMinY, ShipMaxX, ShipMaxY,
                                     0.8);

    // Focus back: frames come again, and the ship stays where it stopped.
    // The paused frame was drawn before that frame's move, so the ship may
    // show one step (1000 / 120 pixels) further on, and no more.
    ASSERT_NO_FATAL_FAILURE(clickToFocus(window, Width, Height));
    screenshotUntil(
        20.0, [&](const Screenshot& s) { return s.rgb != paused.rgb; }, &held);
    EXPECT_TRUE(held) << "the game did not resume";
    const std::optional<Found> rest = awaitShipAtRest(ship);
    ASSERT_TRUE(rest);
    if (stopped) {
        EXPECT_GE(rest->x, stopped->x);
        EXPECT_LE(rest->x, stopped->x + 1000 / 120) << "Right stayed held";
        EXPECT_EQ(rest->y, stopped->y);
    }
    // Right wins over Left: with Right stuck, Left would not move the ship,
    // wherever it came to rest (even against the edge of its half).
    holdUntil(
        "Left", 20.0,
        [&](const Screenshot& s) {
            const auto at = FindPicture(s, ship, ShipMinX, ShipMinY, ShipMaxX, ShipMaxY, 0.8);
            return at && at->x < rest->x - 20;
        },
        &held);
    EXPECT_TRUE(held) << "Right stayed held: Left does not move the ship";

    XDestroyWindow(display, other);
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

// On a desktop no larger than the field, the window shrinks so that it fits
// with the frame the window manager adds.
TEST_F(SmallDesktopTest, TheWindowAndItsFrameFitTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) -> ::testing::AssertionResult {
        // The frame: from the window's parent up to the root's child.
        Window frame = window, root, parent, *children = nullptr;
        unsigned int count = 0;
        while (XQueryTree(display, frame, &root, &parent, &children, &count) && parent != root) {
            if (children)
                XFree(children);
            children = nullptr;
            frame = parent;
        }
        if (children)
            XFree(children);
        XWindowAttributes outer;
        XGetWindowAttributes(display, frame, &outer);
        const int right = outer.x + outer.width + 2 * outer.border_width;
        const int bottom = outer.y + outer.height + 2 * outer.border_width;
        if (outer.x < 0 || outer.y < 0 || right > screenWidth || bottom > screenHeight)
            return ::testing::AssertionFailure()
                   << "the frame reaches " << outer.x << ", " << outer.y << " .. " << right << ", " << bottom;
        if (g.width >= Width || std::abs(g.width * Height - g.height * Width) > Width)
            return ::testing::AssertionFailure() << "the window is " << g.width << " x " << g.height;
        return PictureFills(s, Letterbox(s.width, s.height));
    }));
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

// The window carries the game's icon (_NET_WM_ICON, what `xprop` shows),
// for the task bar and the window switcher where no installed desktop
// entry names one, as for the portable folder: img/Icon.png's own pixels.
TEST_F(WindowManagerTest, TheWindowCarriesTheGamesIcon)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const Picture icon = LoadPicture(img("Icon.png"));
    ASSERT_GT(icon.width, 0) << "img/Icon.png unreadable";
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    std::vector<unsigned long> values;
    const double end = Now() + 20.0;
    while (values.empty() && Now() < end) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        if (data)
            XFree(data);
        if (values.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(values.size(), 2u) << "the window has no icon";
    ASSERT_EQ(values[0], static_cast<unsigned long>(icon.width));
    ASSERT_EQ(values[1], static_cast<unsigned long>(icon.height));
    ASSERT_EQ(values.size(), 2 + icon.rgba.size() / 4);
    size_t same = 0;
    for (size_t i = 0; i < icon.rgba.size() / 4; i++) {
        const uint8_t* px = &icon.rgba[i * 4];
        const unsigned long argb = (static_cast<unsigned long>(px[3]) << 24) | (px[0] << 16) | (px[1] << 8) |
                                   px[2];
        same += (values[2 + i] & 0xffffffffUL) == argb;
    }
    EXPECT_EQ(same, icon.rgba.size() / 4) << "the icon's pixels are not img/Icon.png's";
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

// Without a compositor nothing keeps a covered window's pixels. Another
// program's window takes the focus over the title, so the game waits away,
// and then moves off it: the game shows its frame again at once, not what
// the other window left there, although it still has no focus.
TEST_F(WindowManagerTest, AWindowUncoveredWhileAwayIsShownAgain)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) {
        if (auto r = isWindowed(g, s, Width, Height); !r)
            return r;
        return looksLikeTitle(s);
    }));
    const Geometry game = geometry();
    // Over the title's upper band, in a colour the title never shows.
    const int otherX = game.x + 560, otherY = game.y + 60, otherWidth = 800, otherHeight = 400;
    const Window other = mapOtherWindow(otherX, otherY, otherWidth, otherHeight, 0xff00ff);
    const auto otherHasFocus = [&] {
        Window focus = 0;
        int revert;
        XGetInputFocus(display, &focus, &revert);
        return focus == other;
    };
    const double end = Now() + 20.0;
    while (!otherHasFocus() && Now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(otherHasFocus()) << "the other window did not get the focus";

    // The screen as the player sees it, where the game's window is: a
    // screenshot of a covered window need not show what covers it.
    const unsigned long root = DefaultRootWindow(display);
    const auto gameOnScreen = [&](const Screenshot& screen) {
        Screenshot part;
        part.width = game.width;
        part.height = game.height;
        for (int y = 0; y < game.height; y++)
            for (int x = 0; x < game.width; x++) {
                const Rgb c = screen.at(game.x + x, game.y + y);
                part.rgb.insert(part.rgb.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                                 static_cast<uint8_t>(c.b)});
            }
        return part;
    };
    // The title scrolls every frame; away, it stands still.
    bool held = false;
    Screenshot still = awaitStill(30.0, &held);
    ASSERT_TRUE(held) << "the game did not pause";
    still = gameOnScreen(screenshot(root));

    const Rgb magenta{255, 0, 255};
    ASSERT_TRUE(Near(still.meanColour(600, 120, 1320, 440), magenta, 8))
        << "the other window is not over the game's";

    // Off the game's window, below it.
    XMoveWindow(display, other, 0, game.y + game.height + 40);
    XFlush(display);
    Screenshot shown;
    screenshotUntil(
        20.0,
        [&](const Screenshot& s) {
            shown = gameOnScreen(s);
            return !Near(shown.meanColour(600, 120, 1320, 440), magenta, 60) && looksLikeTitle(shown);
        },
        &held, root);
    EXPECT_TRUE(held) << "the uncovered part still shows the other window: "
                      << looksLikeTitle(shown).message();
    EXPECT_TRUE(otherHasFocus()) << "the game got the focus back, which repaints it anyway";

    XDestroyWindow(display, other);
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}

// A 30-bit X display and the kit's own drawing, as where there is no GPU:
// SDL knows no surface for such a window, so the frames are shown through
// one of SDL's renderers (OpenGL, on Mesa's software one here) and the
// game plays, instead of ending before its first frame.
class DeepColourTest : public WindowManagerTest {
protected:
    DeepColourTest()
    {
        screenWidth = 1920;
        screenHeight = 1080;
        screenDepth = 30;
        underWindowManager = false;
        renderDriver = "software";
    }
};

TEST_F(DeepColourTest, TheGamePlays)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(settles(60.0, [&](const Geometry& g, const Screenshot& s) {
        if (auto r = isWindowed(g, s, Width, Height); !r)
            return r;
        return looksLikeTitle(s);
    })) << gameStderr();
    const Picture ship = LoadPicture(img("PlayerMode1.png"));
    bool held = false;
    holdUntil(
        "Return", 30.0, [&](const Screenshot& s) { return ship.matchAt(s, ShipStartX, ShipStartY) > 0.9; },
        &held);
    EXPECT_TRUE(held) << "play did not start";
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
    EXPECT_EQ(gameStderr().find("cannot draw"), std::string::npos) << gameStderr();
}

// With no window manager the kit itself fits the window to the screen and
// fills the screen in fullscreen, so a screen that changes size (RandR: a
// new mode, a virtual machine's window resized) is the kit's to follow,
// windowed and fullscreen, and F11 after the change fills the new size.
class ScreenSizeChangeTest : public WindowManagerTest {
protected:
    ScreenSizeChangeTest()
    {
        // Xvfb's screen can shrink from its first size and grow back to it.
        screenWidth = 2560;
        screenHeight = 1600;
        underWindowManager = false;
    }

    void xrandr(const std::vector<std::string>& args)
    {
        SpawnOptions o;
        o.argv = {FindProgram("xrandr")};
        ASSERT_FALSE(o.argv[0].empty()) << "xrandr is missing: scripts/install-deps.sh --tests";
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.env = {{"DISPLAY", server.display}};
        int status = 0;
        const std::string said = RunAndRead(o, 20.0, &status);
        ASSERT_EQ(status, 0) << "xrandr " << args.back() << ": " << said;
    }

    // The screen's size, as a player's display settings set it.
    void setScreen(int width, int height)
    {
        const std::string mode = std::to_string(width) + "x" + std::to_string(height);
        if (width != 2560 && !modeAdded) {
            ASSERT_NO_FATAL_FAILURE(xrandr({"--newmode", mode, "148.5", "1920", "2008", "2052", "2200",
                                            "1080", "1084", "1089", "1125"}));
            ASSERT_NO_FATAL_FAILURE(xrandr({"--addmode", "screen", mode}));
            modeAdded = true;
        }
        ASSERT_NO_FATAL_FAILURE(xrandr({"--fb", mode, "--output", "screen", "--mode", mode}));
    }

    // The screen of that size filled, the title letterboxed on it.
    ::testing::AssertionResult fills(const Geometry& g, const Screenshot& screen, int width, int height)
    {
        if (g.x != 0 || g.y != 0 || g.width != width || g.height != height)
            return ::testing::AssertionFailure()
                   << "the window is " << g.width << " x " << g.height << " at " << g.x << ", " << g.y
                   << ", not the " << width << " x " << height << " screen";
        if (screen.width != width || screen.height != height)
            return ::testing::AssertionFailure()
                   << "the screen is " << screen.width << " x " << screen.height;
        const Box box = Letterbox(width, height);
        if (!titleTextInPlace(screen, box))
            return ::testing::AssertionFailure() << "the title's text is not where it belongs";
        return looksLikeTitle(screen, box);
    }

    // A window of the field's size, whole on a screen of that size and
    // centred on it, the title in it.
    ::testing::AssertionResult windowedOn(const Geometry& g, const Screenshot& capture, int width, int height)
    {
        if (auto r = isWindowed(g, capture, Width, Height); !r)
            return r;
        if (2 * g.x + g.width != width || 2 * g.y + g.height != height)
            return ::testing::AssertionFailure()
                   << "the window at " << g.x << ", " << g.y << " is not centred on the " << width << " x "
                   << height << " screen";
        return looksLikeTitle(capture);
    }

    bool modeAdded = false;
};

TEST_F(ScreenSizeChangeTest, WindowAndFullscreenFollowTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const unsigned long root = DefaultRootWindow(display);
    ASSERT_TRUE(
        settles(20.0, [&](const Geometry& g, const Screenshot& s) { return windowedOn(g, s, 2560, 1600); }));

    // Smaller: the window fits it anew; F11 fills it, not the old size.
    ASSERT_NO_FATAL_FAILURE(setScreen(1920, 1080));
    EXPECT_TRUE(
        settles(20.0, [&](const Geometry& g, const Screenshot& s) { return windowedOn(g, s, 1920, 1080); }));
    xdotool({"key", "F11"});
    EXPECT_TRUE(settles(
        20.0, [&](const Geometry& g, const Screenshot& s) { return fills(g, s, 1920, 1080); }, root));

    // Larger again while fullscreen: the window grows with it.
    ASSERT_NO_FATAL_FAILURE(setScreen(2560, 1600));
    EXPECT_TRUE(settles(
        20.0, [&](const Geometry& g, const Screenshot& s) { return fills(g, s, 2560, 1600); }, root));
    xdotool({"key", "F11"});
    EXPECT_TRUE(settles(20.0, [&](const Geometry& g, const Screenshot& s) -> ::testing::AssertionResult {
        if (auto r = isWindowed(g, s, Width, Height); !r)
            return r;
        if (g.x < 0 || g.y < 0 || g.x + g.width > 2560 || g.y + g.height > 1600)
            return ::testing::AssertionFailure()
                   << "the window at " << g.x << ", " << g.y << " leaves the screen";
        return looksLikeTitle(s);
    }));
    requestClose();
    EXPECT_EQ(waitExit(10.0), std::optional<int>(0)) << gameStderr();
}
