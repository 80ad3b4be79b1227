// The built game in a real window, driven as a player would: its own Xvfb
// display, real key events through xdotool, screenshots of the window read
// back from the X server, and the window manager's close request sent as an
// X client message. The pictures in img/ tell where to look.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"

// Xlib stays out of this header: its macros clash with gtest's names.
struct _XDisplay;

struct Rgb {
    int r, g, b;
};

// A screenshot of the game's window, 8 bits per channel.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
    Rgb at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Mean of (r + g + b) / 3 over a box, corners inclusive-exclusive.
    double meanLuma(int x1, int y1, int x2, int y2) const;
    // Mean colour over a box.
    Rgb meanColour(int x1, int y1, int x2, int y2) const;
};

// A picture from img/, as the opaque pixels that must appear unchanged
// wherever the game draws it unturned (no blending touches them).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    struct Dot {
        int x, y;
        Rgb colour;
    };
    std::vector<Dot> opaque;  // every fully opaque pixel
    std::vector<Dot> sample;  // up to 96 of them, spread over the picture

    // Share of the sample found unchanged (each channel within `tolerance`)
    // with the picture's top-left corner at (x, y).
    double matchAt(const Screenshot& capture, int x, int y, int tolerance = 10) const;
};

Picture LoadPicture(const std::string& path);

// `picture` as it shows under the veil of the pause panel `panel`
// (img/Paused.png, whose corner is the veil alone): its dots dimmed as the
// veil dims them.
Picture Veiled(const Picture& picture, const Picture& panel);

// Where a picture is drawn in the screenshot, searching top-left corners in the
// box [x1, x2] x [y1, y2]; the best place matching at least `share`.
struct Found {
    int x, y;
    double share;
};
std::optional<Found> FindPicture(const Screenshot& capture, const Picture& picture, int x1, int y1, int x2,
                                 int y2, double share = 0.85);

// Where the game's logical 1920 x 1080 picture is shown in a screenshot of its
// window: scaled into this box, with black bars around it.
struct Box {
    int x, y, width, height;
};

// Whether everything around the box is black.
::testing::AssertionResult BarsAreBlack(const Screenshot& capture, const Box& box);

// The field as the game draws it, in logical pixels.
namespace field {
constexpr int Width = 1920, Height = 1080;
// The ship's start and the corners it can reach.
constexpr int ShipStartX = 200, ShipStartY = 508;
constexpr int ShipMinX = 50, ShipMaxX = 1000, ShipMinY = 150, ShipMaxY = 866;
constexpr int TitleTextX = 210, TitleTextY = 300;
}  // namespace field

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game (the built one by default) in `cwd` (the source tree
    // by default) and waits until its window is shown.
    void launch(const std::string& cwd = "", const std::string& program = "");
    // The game's stderr so far.
    std::string gameStderr() const;
    // Waits up to `seconds` for the game to end; its exit status, or
    // nullopt while it runs (or when it was killed by a signal).
    std::optional<int> waitExit(double seconds);

    // A screenshot of the game's window, or of another (`of`: the root window
    // shows the whole screen as the player sees it).
    Screenshot screenshot(unsigned long of = 0);
    // Takes screenshots until `ok` holds for one (at most `seconds`);
    // the last screenshot taken, with `*held` telling whether `ok` held.
    Screenshot screenshotUntil(double seconds, const std::function<bool(const Screenshot&)>& ok, bool* held,
                               unsigned long of = 0);

    // Whether the window showed `count` new frames within `seconds` (the
    // title's and the field's back layers scroll every frame): the game
    // has read its keys since.
    bool framesShown(int count, double seconds = 20.0);
    // Waits until the window's picture stands still (ten looks alike over
    // two seconds): a game held in its flip. The still picture.
    Screenshot awaitStill(double seconds, bool* held);

    // xdotool with the game's display; fails the test when it fails.
    void xdotool(const std::vector<std::string>& args);
    // Holds a key (xdotool key name) until a screenshot shows its effect, at most
    // `seconds`. The game reads held keys once a frame, and a busy machine
    // can make a frame late: a key held for a fixed time could be down and
    // up again before the game looks.
    Screenshot holdUntil(const std::string& key, double seconds,
                         const std::function<bool(const Screenshot&)>& ok, bool* held);
    // Holds End until the game has ended; its exit status as waitExit's.
    std::optional<int> quitWithEnd(double seconds = 10.0);
    // What a window manager sends when the player closes the window.
    void requestClose();

    // The ship drawn with `ship` once it has stopped: two screenshots of different
    // frames (the backdrop scrolls every play frame) with the ship in the
    // same place show a frame in which it did not move, so the game has
    // seen every key event sent before. Fails the test when it does not
    // come to rest.
    std::optional<Found> awaitShipAtRest(const Picture& ship, double seconds = 10.0);

    // The title's scrolling back layer wraps sideways, so each band of rows
    // keeps its mean colour whatever the scroll: a band outside the title
    // text looks like the same rows of img/Title.png. `box` is where the
    // picture is shown; around it the bars must be black.
    ::testing::AssertionResult looksLikeTitle(const Screenshot& capture) const;
    ::testing::AssertionResult looksLikeTitle(const Screenshot& capture, const Box& box) const;
    // Whether the title's text is drawn at full strength in `box`.
    bool titleTextShown(const Screenshot& capture, const Box& box) const;
    // Whether the title's text is drawn where it belongs in `box`, however
    // far it has faded in: its letters stand out from the gaps between
    // them. A picture shown shifted or at another scale mixes the two.
    bool titleTextInPlace(const Screenshot& capture, const Box& box) const;

    std::string img(const std::string& name) const;

    // The Xvfb screen's size and depth; a fixture may change them before SetUp.
    int screenWidth = 1920, screenHeight = 1080, screenDepth = 24;
    // Under a window manager the game's window sits in a frame, may have
    // any size and gets keys once it has focus; on the bare server it
    // fills the screen and keys go where the pointer is.
    bool underWindowManager = false;
    // SDL_RENDER_DRIVER for the game: "opengl" draws through SDL's renderer
    // even where the kit would draw on the CPU; "" lets the kit choose.
    std::string renderDriver;
    XServer server;
    _XDisplay* display = nullptr;
    std::filesystem::path dir;         // per-test scratch folder
    std::filesystem::path runtimeDir;  // the game's XDG_RUNTIME_DIR, made afresh (mode 0700)
    pid_t game = -1;
    unsigned long window = 0;  // the game's X window (inside a frame under a window manager)
    std::string stderrPath;
    int unmetScreenshots = 0;  // screenshots kept when a wait ran out
};

// Runs the built game as `o` sets it up, its output in `dir` (stdout.txt,
// stderr.txt), where it must give up at once: `*status` is its wait status
// once it has ended, or nothing when it ran on for 20 s (then it is
// stopped; the limit only keeps a busy machine from failing the test).
// Fails the test when it cannot be started.
void RunUntilItGivesUp(SpawnOptions o, const std::filesystem::path& dir, std::optional<int>* status);

// A file's whole content; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// For screenshot checks: every channel within `tolerance`.
inline bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
