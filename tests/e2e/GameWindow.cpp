/*
 * Runs the built game on an X server of the test's own and judges it by the pixels of its window.
 * SetUp starts the server and makes the test's folders, launch spawns the game and finds its
 * window, and TearDown stops and closes what was started, so helpers that read the window or press
 * keys need launch first. Input goes out through xdotool or an X message. screenshot reads the
 * window back, and screenshotUntil polls it against a caller's condition, which framesShown,
 * awaitStill, holdUntil and awaitShipAtRest build on. Pictures from the img folder become lists of
 * coloured dots that are compared with a screenshot.
 */
#include "GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#ifndef LANEWARDEN_GAME
#error "LANEWARDEN_GAME must name the built game"
#endif
#ifndef LANEWARDEN_SOURCE_DIR
#error "LANEWARDEN_SOURCE_DIR must name the source tree"
#endif

namespace {

void Sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A window that is gone makes XGetImage fail; the test sees an empty screenshot
// instead of Xlib ending the process.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. What counts is that the handler returns, so the failed call can
    // report through its own result, which screenshot and launch check.
    return 0;
}

// The shift and width of a channel's mask, e.g. 0xff0000 -> 16, 8.
void MaskShape(unsigned long mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    // A zero mask has no set bit to stop at, so the loop below would never end.
    if (mask == 0)
        return;
    // For 0x00ff00, eight steps leave 0xff and a shift of 8; the next loop then counts eight ones.
    while (!(mask & 1)) {
        mask >>= 1;
        (*shift)++;
    }
    while (mask & 1) {
        mask >>= 1;
        (*bits)++;
    }
}

}  // namespace

// --- screenshots and pictures ---

double Screenshot::meanLuma(int x1, int y1, int x2, int y2) const
{
    // A plain average of the three channels, not weighted for the eye. It works on channel means
    // already rounded to whole numbers, so (10, 20, 31) gives 20.33.
    const Rgb c = meanColour(x1, y1, x2, y2);
    return (c.r + c.g + c.b) / 3.0;
}

// Averages the part of the box that lies inside the screenshot. x2 and y2 are exclusive.
Rgb Screenshot::meanColour(int x1, int y1, int x2, int y2) const
{
    double r = 0, g = 0, b = 0;
    long n = 0;
    for (int y = std::max(0, y1); y < std::min(height, y2); y++)
        for (int x = std::max(0, x1); x < std::min(width, x2); x++) {
            const Rgb c = at(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            n++;
        }
    // A box wholly outside the screenshot, or an empty screenshot, reads as black rather than
    // dividing by zero. Callers that must tell the two apart check the size first, as
    // looksLikeTitle does.
    if (n == 0)
        return Rgb{0, 0, 0};
    return Rgb{static_cast<int>(std::lround(r / static_cast<double>(n))),
               static_cast<int>(std::lround(g / static_cast<double>(n))),
               static_cast<int>(std::lround(b / static_cast<double>(n)))};
}

// Loads an image into packed RGBA bytes plus two dot lists: all its opaque pixels, and a thinned
// sample for quick matching. An unreadable file gives an empty Picture rather than an error, so
// callers test rgba or sample for being empty.
Picture LoadPicture(const std::string& path)
{
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return p;
    // RGBA32 means the bytes lie as R, G, B, A in memory on any byte order, which the px[0] to
    // px[3] reads here and in the title checks rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return p;
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4. The copy has no
    // padding, so pixel (x, y) starts at (y * width + x) * 4.
    for (int y = 0; y < p.height; y++)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * static_cast<size_t>(p.width) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(p.width) * 4);
    SDL_FreeSurface(rgba);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            const uint8_t* px =
                &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
            // A partly clear pixel would show a mix with whatever lies behind it, so only full
            // alpha has a colour that can be predicted on screen.
            if (px[3] == 255)
                p.opaque.push_back({x, y, Rgb{px[0], px[1], px[2]}});
        }
    // Keeps roughly a hundred dots spread over the picture: 1000 opaque pixels give a step of 10
    // and 100 dots. Because the division rounds down, 191 pixels still give a step of 1 and 191
    // dots. The lower bound of 1 matters below 96 pixels, where a step of 0 would loop forever.
    const size_t step = std::max<size_t>(1, p.opaque.size() / 96);
    for (size_t i = 0; i < p.opaque.size(); i += step)
        p.sample.push_back(p.opaque[i]);
    return p;
}

// The share, 0 to 1, of sample dots whose colour is found with the picture's top left corner at
// (x, y). Dots that fall outside the screenshot count as misses, since the divisor is the whole
// sample.
double Picture::matchAt(const Screenshot& capture, int x, int y, int tolerance) const
{
    if (sample.empty())
        return 0.0;
    int hits = 0;
    for (const Dot& d : sample) {
        const int sx = x + d.x, sy = y + d.y;
        if (sx >= 0 && sy >= 0 && sx < capture.width && sy < capture.height &&
            Near(capture.at(sx, sy), d.colour, tolerance))
            hits++;
    }
    return static_cast<double>(hits) / static_cast<double>(sample.size());
}

// The picture as it looks under a half-clear panel, for matching while the panel is drawn over it.
// The panel's first pixel stands for all of it, so the panel must be of one colour. Only the dot
// lists are recoloured; the rgba bytes keep the original colours.
Picture Veiled(const Picture& picture, const Picture& panel)
{
    Picture veiled = picture;
    // A panel that did not load has no first pixel to read, and the picture is returned unchanged.
    if (panel.rgba.size() < 4)
        return veiled;
    const int alpha = panel.rgba[3];
    // Adding 127 rounds to the nearest level. With c 200, v 0 and alpha 128, 200 * 127 = 25400,
    // and 25527 / 255 gives 100, where plain division would give 99.
    auto dim = [&](int c, int v) { return (c * (255 - alpha) + v * alpha + 127) / 255; };
    // sample holds copies of dots from opaque, so each list has to be changed on its own.
    for (auto* dots : {&veiled.opaque, &veiled.sample})
        for (Picture::Dot& d : *dots)
            d.colour = Rgb{dim(d.colour.r, panel.rgba[0]), dim(d.colour.g, panel.rgba[1]),
                           dim(d.colour.b, panel.rgba[2])};
    return veiled;
}

// Tries every top left corner from (x1, y1) to (x2, y2), both ends included, and returns the best
// one with at least the asked share of matching dots. Nothing is returned when no place qualifies
// or either input is empty.
std::optional<Found> FindPicture(const Screenshot& capture, const Picture& picture, int x1, int y1, int x2,
                                 int y2, double share)
{
    if (picture.sample.empty() || capture.empty())
        return std::nullopt;
    // A place is given up once too many of the first dots miss.
    const int allowedMisses = static_cast<int>((1.0 - share) * static_cast<double>(picture.sample.size()));
    std::optional<Found> best;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            // With a share of 0.75 and 100 dots, 25 misses are allowed and the 26th ends this
            // place. Most wrong places end early that way, which keeps a search over a large area
            // affordable.
            int misses = 0;
            for (const Picture::Dot& d : picture.sample) {
                const int sx = x + d.x, sy = y + d.y;
                if (sx < 0 || sy < 0 || sx >= capture.width || sy >= capture.height ||
                    !Near(capture.at(sx, sy), d.colour, 10))
                    if (++misses > allowedMisses)
                        break;
            }
            // The dot loop may have broken off here, so the count is not complete and must not be
            // turned into a share.
            if (misses > allowedMisses)
                continue;
            const double got = 1.0 - static_cast<double>(misses) / static_cast<double>(picture.sample.size());
            // Strictly greater, so among equal matches the topmost one wins, then the leftmost.
            if (!best || got > best->share)
                best = Found{x, y, got};
        }
    return best;
}

// --- the fixture ---

void GameWindowTest::SetUp()
{
    // Only a machine with no X server to start at all skips these tests.
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh --tests installs it)";
    ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is missing: scripts/install-deps.sh --tests";

    std::string error;
    ASSERT_TRUE(StartXvfb(&server, screenWidth, screenHeight, &error, screenDepth)) << error;
    // The handler holds for the whole process, not for one display.
    XSetErrorHandler(IgnoreXErrors);
    display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr) << "cannot open " << server.display;

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would turn the folder name into nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '-');
    dir = std::filesystem::temp_directory_path() /
          ("lanewarden-e2e-" + std::to_string(getpid()) + "-" + name);
    // Process ids come round again, so a folder kept by an earlier failed run may have this very
    // name. Its files must not mix with this test's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    stderrPath = (dir / "stderr.txt").string();
    // Sockets live in the runtime folder, and a socket's path is short
    // (108 bytes), so it is a folder of its own directly in /tmp.
    char runtime[] = "/tmp/lanewarden-run-XXXXXX";
    // mkdtemp writes the unique name over the six X characters, so it needs a writable array, not
    // a string literal.
    ASSERT_NE(mkdtemp(runtime), nullptr) << std::strerror(errno);
    runtimeDir = runtime;
}

// googletest also calls this after SetUp has failed or skipped, so each step first checks that
// there is something to release. The order matters: the game goes before its server, and
// XCloseDisplay still talks to the server, so it must run before StopXvfb. Xlib ends the process
// when its connection is lost.
void GameWindowTest::TearDown()
{
    // waitExit sets game to -1 once the process has ended, so a process id that is no longer the
    // game's is not stopped here.
    if (game > 0)
        Stop(game);
    game = -1;
    if (display)
        XCloseDisplay(display);
    display = nullptr;
    StopXvfb(&server);
    if (!runtimeDir.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code e;
        std::filesystem::remove_all(runtimeDir, e);
    }
    // A failed test keeps this folder, with the unmet screenshots and stderr, for a look
    // afterwards. The runtime folder above goes either way.
    if (!dir.empty() && !HasFailure()) {
        std::error_code e;
        std::filesystem::remove_all(dir, e);
    } else if (!dir.empty()) {
        std::cerr << "screenshots and the game's stderr are kept in " << dir << "\n";
    }
}

std::string GameWindowTest::img(const std::string& name) const
{
    return std::string(LANEWARDEN_SOURCE_DIR) + "/img/" + name;
}

// Starts the game and returns once its window is shown and will receive keys. A failed ASSERT only
// leaves this method, so a caller has to check HasFatalFailure before it uses window.
void GameWindowTest::launch(const std::string& cwd, const std::string& program)
{
    SpawnOptions o;
    o.argv = {program.empty() ? std::string(LANEWARDEN_GAME) : program};
    o.cwd = cwd.empty() ? LANEWARDEN_SOURCE_DIR : cwd;
    // A home of its own, as on a fresh machine; the game must leave it empty.
    for (const char* folder : {"home", "home/.cache", "home/.config"})
        std::filesystem::create_directories(dir / folder);
    // A runtime folder of its own too: the sound server the game finds is
    // the one a test starts there, never the machine's, and what a sound
    // library keeps there stays in the test's folder.
    o.env = {{"DISPLAY", server.display},
             {"XDG_RUNTIME_DIR", runtimeDir.string()},
             {"HOME", (dir / "home").string()},
             {"XDG_CACHE_HOME", (dir / "home/.cache").string()},
             {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
             {"XDG_DATA_HOME", (dir / "home/.local/share").string()}};
    // The kit tests may run with SDL's dummy driver; the game must not.
    o.unsetEnv = {"SDL_VIDEODRIVER", "LANEWARDEN_REPORT_FIRST_FRAME", "WAYLAND_DISPLAY"};
    // With no driver asked for, the variable is removed, so a value in the test's own environment
    // does not decide how the game draws.
    if (renderDriver.empty())
        o.unsetEnv.push_back("SDL_RENDER_DRIVER");
    else
        o.env.emplace_back("SDL_RENDER_DRIVER", renderDriver);
    o.stdoutPath = (dir / "stdout.txt").string();
    o.stderrPath = stderrPath;
    std::string error;
    game = Spawn(o, &error);
    ASSERT_GT(game, 0) << error;
    // Clears the window of an earlier launch in the same test; otherwise the search loop below
    // would not run at all.
    window = 0;

    // The game's window, found by its process id once it is shown: a child
    // of the root, or under a window manager inside the frame it added.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // Searches the window tree depth first, at most depth levels below parent. It is a
    // std::function because the lambda has to call itself by name.
    std::function<Window(Window, int)> find = [&](Window parent, int depth) -> Window {
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        // A window may vanish between being listed and being queried. That counts as not found,
        // and the next round searches again.
        if (!XQueryTree(display, parent, &root, &up, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count && found == 0; i++) {
            XWindowAttributes attributes;
            // A window that is not viewable is passed over together with its children, which
            // cannot be viewable either.
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            // Xlib hands back items of a 32-bit property as unsigned longs, even where a long has
            // 64 bits, hence the cast before the comparison with the process id.
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == game)
                found = children[i];
            if (data)
                XFree(data);
            if (found == 0 && depth > 1)
                found = find(children[i], depth - 1);
        }
        if (children)
            XFree(children);
        return found;
    };
    const double end = Now() + 20.0;
    while (Now() < end && window == 0) {
        // Depth 1 looks only at the root's children. Under a window manager, 3 leaves room for the
        // frame and one more window between it and the root.
        window = find(DefaultRootWindow(display), underWindowManager ? 3 : 1);
        if (window == 0) {
            int status;
            // WaitFor serves as the pause between searches too, and reports a game that ends early
            // at once instead of after the full 20 seconds.
            ASSERT_FALSE(WaitFor(game, 0.05, &status)) << "the game ended at once:\n" << gameStderr();
        }
    }
    ASSERT_NE(window, 0u) << "no game window shown; stderr:\n" << gameStderr();
    if (underWindowManager) {
        // The window manager gives a new window focus.
        const double focusEnd = Now() + 20.0;
        Window focus = 0;
        int revert;
        // Keys go to whichever window has focus, so launch must not return before the game's
        // window has it.
        while (Now() < focusEnd) {
            XGetInputFocus(display, &focus, &revert);
            if (focus == window)
                break;
            Sleep(0.05);
        }
        ASSERT_EQ(focus, window) << "the game's window never got focus";
        return;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    // On a screen smaller than the field the window cannot have its full size, so only its fitting
    // the screen is checked.
    if (screenWidth >= field::Width && screenHeight >= field::Height) {
        ASSERT_EQ(attributes.width, field::Width);
        ASSERT_EQ(attributes.height, field::Height);
    } else {
        ASSERT_LE(attributes.width, screenWidth);
        ASSERT_LE(attributes.height, screenHeight);
    }
    // Keys go where the pointer is: there is no window manager to focus.
    int x = 0, y = 0;
    Window child;
    // xdotool counts from the screen's corner, so the window's centre is first turned into root
    // coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

std::string GameWindowTest::gameStderr() const
{
    return ReadFile(stderrPath);
}

// The game's exit code, or nothing if it is still running after the given time or was ended by a
// signal. The game member tells those two apart: it keeps its process id after a timeout and is -1
// after a signal.
std::optional<int> GameWindowTest::waitExit(double seconds)
{
    int status = 0;
    if (!WaitFor(game, seconds, &status))
        return std::nullopt;
    game = -1;
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

// Reads the window given, or the game's own when of is 0. If the window is gone or cannot be read,
// the result is an empty screenshot.
Screenshot GameWindowTest::screenshot(unsigned long of)
{
    // The window's pixels as the X server holds them, read in this process:
    // quick enough to catch the first frames of the title.
    Screenshot capture;
    const Window target = of ? of : window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, target, &attributes))
        return capture;
    XImage* image = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return capture;
    // The masks depend on the screen's depth. A 16-bit screen with red mask 0xf800 gives shift 11
    // and 5 bits.
    int shifts[3], bits[3];
    MaskShape(image->red_mask, &shifts[0], &bits[0]);
    MaskShape(image->green_mask, &shifts[1], &bits[1]);
    MaskShape(image->blue_mask, &shifts[2], &bits[2]);
    capture.width = image->width;
    capture.height = image->height;
    // Three bytes per pixel, row by row. out walks through the buffer without being reset, so both
    // paths below must write exactly three bytes for each pixel.
    capture.rgb.resize(static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height) * 3);
    uint8_t* out = capture.rgb.data();
    // Xvfb's usual layout read straight: a whole 4K screen through
    // XGetPixel would take most of a second.
    const bool xrgb = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && shifts[0] == 16 &&
                      shifts[1] == 8 && shifts[2] == 0 && bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
    for (int y = 0; y < capture.height; y++)
        for (int x = 0; x < capture.width; x++) {
            if (xrgb) {
                // Least significant byte first, the pixel lies in memory as blue, green, red and
                // an unused byte, so red is read from px[2].
                const auto* px = reinterpret_cast<const uint8_t*>(image->data) +
                                 static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line) +
                                 static_cast<size_t>(x) * 4;
                *out++ = px[2];
                *out++ = px[1];
                *out++ = px[0];
                continue;
            }
            const unsigned long pixel = XGetPixel(image, x, y);
            // Scales each channel to 8 bits by shifting. A full 5-bit value of 31 becomes 31 << 3
            // = 248, not 255, so colour comparisons on a 16-bit screen need some tolerance.
            for (int c = 0; c < 3; c++) {
                const unsigned long v = (pixel >> shifts[c]) & ((1ul << bits[c]) - 1);
                *out++ = static_cast<uint8_t>(bits[c] >= 8 ? v >> (bits[c] - 8) : v << (8 - bits[c]));
            }
        }
    // This frees the pixel data along with the image, so it has to come after the copy.
    XDestroyImage(image);
    return capture;
}

// Takes screenshots until ok accepts one or the time is up. It returns the accepted one, or the
// last one taken, and *held tells which. At least one is taken even with seconds at 0. ok sees the
// screenshots in order of time, so the callers' lambdas can keep state from one to the next.
Screenshot GameWindowTest::screenshotUntil(double seconds, const std::function<bool(const Screenshot&)>& ok,
                                           bool* held, unsigned long of)
{
    const double end = Now() + seconds;
    Screenshot capture;
    do {
        capture = screenshot(of);
        // Conditions are not called with an empty screenshot, so they may read pixels without
        // checking for one.
        if (!capture.empty() && ok(capture)) {
            *held = true;
            return capture;
        }
        Sleep(0.05);
    } while (Now() < end);
    *held = false;
    // Kept for a look when the test fails.
    std::ofstream out(dir / ("unmet-" + std::to_string(++unmetScreenshots) + ".ppm"), std::ios::binary);
    // A binary PPM: this short text header, then the rgb bytes as they are.
    out << "P6\n" << capture.width << " " << capture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(capture.rgb.data()),
              static_cast<std::streamsize>(capture.rgb.size()));
    return capture;
}

// True once count screenshots have differed from the one before. Frames drawn between two
// screenshots count as one change and identical frames as none, so count is a lower bound. With
// the 0.05 second pause, 10 changes take at least 0.45 seconds, and seconds must leave room for
// that.
bool GameWindowTest::framesShown(int count, double seconds)
{
    Screenshot last = screenshot();
    int changes = 0;
    bool held = false;
    screenshotUntil(
        seconds,
        [&](const Screenshot& s) {
            changes += s.rgb != last.rgb;
            last = s;
            return changes >= count;
        },
        &held);
    return held;
}

// Waits for a picture that has stopped changing.
Screenshot GameWindowTest::awaitStill(double seconds, bool* held)
{
    Screenshot still;
    double since = Now();
    int same = 0;
    return screenshotUntil(
        seconds,
        [&](const Screenshot& s) {
            // Any changed pixel starts both the clock and the count again. The first screenshot
            // always lands here, since still begins empty.
            if (s.rgb != still.rgb) {
                still = s;
                since = Now();
                same = 0;
                return false;
            }
            // Ten repeats alone could pass in about half a second, and two seconds alone could
            // rest on a few slow screenshots, so both are asked for. seconds therefore has to be
            // more than 2.
            return ++same >= 10 && Now() - since >= 2.0;
        },
        held);
}

// Runs one xdotool command on the test's server. args must not be empty, as its first entry is the
// command named in the failure message.
void GameWindowTest::xdotool(const std::vector<std::string>& args)
{
    SpawnOptions o;
    o.argv = {FindProgram("xdotool")};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.env = {{"DISPLAY", server.display}};
    int status = 0;
    RunAndRead(o, 10.0, &status);
    // A failure marks the test as failed, but the caller carries on.
    EXPECT_EQ(status, 0) << "xdotool " << args[0] << " failed";
}

// Holds the key down while the condition is awaited and lets go of it whether or not it was met.
// The game runs on during the release, so by the time this returns it may be past the returned
// screenshot.
Screenshot GameWindowTest::holdUntil(const std::string& key, double seconds,
                                     const std::function<bool(const Screenshot&)>& ok, bool* held)
{
    xdotool({"keydown", key});
    Screenshot capture = screenshotUntil(seconds, ok, held);
    xdotool({"keyup", key});
    return capture;
}

// Holds End until the game exits instead of tapping it. The release goes to the X server, not the
// game, so it is sent even after the exit; without it the key would still be down for the next
// launch on this server.
std::optional<int> GameWindowTest::quitWithEnd(double seconds)
{
    xdotool({"keydown", "End"});
    std::optional<int> status = waitExit(seconds);
    xdotool({"keyup", "End"});
    return status;
}

// Sends the message a window manager sends when a window's close button is clicked, so no window
// manager is needed. Whether the game ends is for waitExit to find out.
void GameWindowTest::requestClose()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the server read the data as longs, matching the l array filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request in Xlib's buffer; without the flush it could stay there
    // until some later call.
    XFlush(display);
}

namespace {

// Two screenshots of the play field differ outside the ship's box: a frame passed.
bool FramesDiffer(const Screenshot& a, const Screenshot& b, const Found& ship, const Picture& picture)
{
    // Sizes that differ cannot be compared point by point, and they mean the window has changed in
    // between.
    if (a.width != b.width || a.height != b.height)
        return true;
    int differing = 0;
    // Looks at every eighth pixel in the rows the ship can cover, down to the bottom of the ship
    // at its lowest place. Twenty clearly changed points are needed, so a few stray ones do not
    // pass for a new frame.
    for (int y = field::ShipMinY; y < std::min(a.height, field::ShipMaxY + picture.height); y += 8)
        for (int x = 0; x < a.width; x += 8) {
            // The ship's own box is left out, so a change drawn there alone does not count as the
            // field moving on.
            if (x >= ship.x && x < ship.x + picture.width && y >= ship.y && y < ship.y + picture.height)
                continue;
            if (!Near(a.at(x, y), b.at(x, y), 12) && ++differing >= 20)
                return true;
        }
    return false;
}

}  // namespace

// Waits until the ship stays in one place while the field around it moves, and returns that place.
// If that does not happen in time, the test is marked as failed and nothing is returned.
std::optional<Found> GameWindowTest::awaitShipAtRest(const Picture& ship, double seconds)
{
    std::optional<Found> last;
    Screenshot lastScreenshot;
    bool held = false;
    screenshotUntil(
        seconds,
        [&](const Screenshot& s) {
            const std::optional<Found> now = FindPicture(s, ship, field::ShipMinX, field::ShipMinY,
                                                         field::ShipMaxX, field::ShipMaxY, 0.8);
            // Two screenshots of the same frame would show even a moving ship at one place, so the
            // rest of the field must have changed between them. The first screenshot has nothing
            // to be compared with and never counts as rest.
            const bool rest = now && last && now->x == last->x && now->y == last->y &&
                              FramesDiffer(lastScreenshot, s, *now, ship);
            // Stored before returning, so after success last holds the resting place.
            last = now;
            lastScreenshot = s;
            return rest;
        },
        &held);
    EXPECT_TRUE(held) << "the ship did not come to rest";
    if (!held)
        return std::nullopt;
    return last;
}

::testing::AssertionResult GameWindowTest::looksLikeTitle(const Screenshot& capture) const
{
    return looksLikeTitle(capture, Box{0, 0, field::Width, field::Height});
}

::testing::AssertionResult GameWindowTest::looksLikeTitle(const Screenshot& capture, const Box& box) const
{
    // Loaded once and shared by all later calls in the process.
    static const Picture back = LoadPicture(img("Title.png"));
    if (back.rgba.empty())
        return ::testing::AssertionFailure() << "img/Title.png unreadable";
    // meanColour would quietly cut a box down to the screenshot and average fewer pixels, so a
    // screenshot that is too small is refused here.
    if (capture.width < box.x + box.width || capture.height < box.y + box.height)
        return ::testing::AssertionFailure() << "a screenshot of " << capture.width << " x " << capture.height
                                             << " cannot hold the picture at " << box.x << ", " << box.y
                                             << ", " << box.width << " x " << box.height;
    // Above and below the title text (drawn at y 300, 480 high).
    const int bands[][2] = {{20, 280}, {800, 1060}};
    for (const auto& band : bands) {
        double r = 0, g = 0, b = 0;
        long n = 0;
        for (int y = band[0]; y < band[1]; y++)
            for (int x = 0; x < back.width; x++) {
                const uint8_t* px = &back.rgba[(static_cast<size_t>(y) * static_cast<size_t>(back.width) +
                                                static_cast<size_t>(x)) *
                                               4];
                r += px[0];
                g += px[1];
                b += px[2];
                n++;
            }
        const Rgb want{static_cast<int>(r / static_cast<double>(n)),
                       static_cast<int>(g / static_cast<double>(n)),
                       static_cast<int>(b / static_cast<double>(n))};
        // Scales the band to the shown picture. In a box half the field's height, rows 800 to 1060
        // become 400 to 530 below box.y.
        const int y1 = box.y + band[0] * box.height / field::Height;
        const int y2 = box.y + band[1] * box.height / field::Height;
        const Rgb got = capture.meanColour(box.x, y1, box.x + box.width, y2);
        // The star layers brighten the band a little.
        if (!Near(got, want, 8))
            return ::testing::AssertionFailure()
                   << "rows " << y1 << ".." << y2 << " average (" << got.r << ", " << got.g << ", " << got.b
                   << "), the title's back layer (" << want.r << ", " << want.g << ", " << want.b << ")";
    }
    return BarsAreBlack(capture, box);
}

::testing::AssertionResult BarsAreBlack(const Screenshot& capture, const Box& box)
{
    // A pixel clear of the picture's edges, which scaling blends.
    const int bars[][4] = {{0, 0, capture.width, box.y - 1},
                           {0, box.y + box.height + 1, capture.width, capture.height},
                           {0, 0, box.x - 1, capture.height},
                           {box.x + box.width + 1, 0, capture.width, capture.height}};
    for (const auto& bar : bars) {
        // A picture that reaches an edge leaves no bar there: with box.x at 0 the left bar ends at
        // -1 and is skipped.
        if (bar[2] <= bar[0] || bar[3] <= bar[1])
            continue;
        const double luma = capture.meanLuma(bar[0], bar[1], bar[2], bar[3]);
        if (luma > 2.0)
            return ::testing::AssertionFailure() << "the bar " << bar[0] << ", " << bar[1] << " .. " << bar[2]
                                                 << ", " << bar[3] << " is not black: mean " << luma;
    }
    return ::testing::AssertionSuccess();
}

// True when the bright dots of the title text have over 80 percent of their full brightness on
// average, so a text still early in its fade does not pass.
bool GameWindowTest::titleTextShown(const Screenshot& capture, const Box& box) const
{
    static const Picture text = LoadPicture(img("TitleText.png"));
    double want = 0, got = 0;
    long n = 0;
    for (const Picture::Dot& d : text.opaque) {
        // Dark dots would look the same with or without the text, so only those averaging above
        // 150 are used.
        if (d.colour.r + d.colour.g + d.colour.b <= 3 * 150)
            continue;
        // Multiplying before dividing matters: in a box smaller than the field, box.width /
        // field::Width would be 0 in whole numbers.
        const int x = box.x + (field::TitleTextX + d.x) * box.width / field::Width;
        const int y = box.y + (field::TitleTextY + d.y) * box.height / field::Height;
        if (x < 0 || y < 0 || x >= capture.width || y >= capture.height)
            return false;
        const Rgb c = capture.at(x, y);
        got += (c.r + c.g + c.b) / 3.0;
        want += (d.colour.r + d.colour.g + d.colour.b) / 3.0;
        n++;
    }
    // Scaling down blurs the letters' edges a little.
    return n > 0 && got > 0.8 * want;
}

// Compares the letters with the clear gaps between them, not with a fixed brightness. It therefore
// accepts text that is still fading in, and refuses an evenly bright screen.
bool GameWindowTest::titleTextInPlace(const Screenshot& capture, const Box& box) const
{
    static const Picture text = LoadPicture(img("TitleText.png"));
    double letters = 0, gaps = 0;
    long letterCount = 0, gapCount = 0;
    for (int y = 0; y < text.height; y += 2)
        for (int x = 0; x < text.width; x += 2) {
            const uint8_t* px = &text.rgba[(static_cast<size_t>(y) * static_cast<size_t>(text.width) +
                                            static_cast<size_t>(x)) *
                                           4];
            const bool letter = px[3] == 255 && px[0] + px[1] + px[2] > 3 * 150;
            // Blended edges and dark opaque pixels are neither letter nor gap, and would blur the
            // difference between the two.
            if (!letter && px[3] != 0)
                continue;
            const int sx = box.x + (field::TitleTextX + x) * box.width / field::Width;
            const int sy = box.y + (field::TitleTextY + y) * box.height / field::Height;
            if (sx < 0 || sy < 0 || sx >= capture.width || sy >= capture.height)
                return false;
            const Rgb c = capture.at(sx, sy);
            (letter ? letters : gaps) += (c.r + c.g + c.b) / 3.0;
            (letter ? letterCount : gapCount)++;
        }
    // Faded in by a quarter, the letters stand 40 levels above the gaps
    // (170 at full strength); shown 60 rows off, they stand 25 above, and
    // zoomed by a third, below.
    return letterCount > 0 && gapCount > 0 &&
           letters / static_cast<double>(letterCount) > gaps / static_cast<double>(gapCount) + 40.0;
}

// Runs a program that is expected to end by itself within 20 seconds. *status then holds the raw
// wait status, to be read with WIFEXITED and its kin, or is empty if the program had to be
// stopped. A failed start leaves *status untouched.
void RunUntilItGivesUp(SpawnOptions o, const std::filesystem::path& dir, std::optional<int>* status)
{
    o.stdoutPath = (dir / "stdout.txt").string();
    o.stderrPath = (dir / "stderr.txt").string();
    std::string error;
    const pid_t game = Spawn(o, &error);
    ASSERT_GT(game, 0) << error;
    int ended = 0;
    if (WaitFor(game, 20.0, &ended)) {
        *status = ended;
    } else {
        // This process is not the fixture's game, so TearDown knows nothing of it and it must be
        // stopped here.
        Stop(game);
        status->reset();
    }
}

// Returns the whole file byte for byte, or an empty string if it cannot be opened.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
