// The real SDL kit's window and frames: pacing, focus, the pause, closing
// and ending.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsFor(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times one flip while `later` sends what should end a wait. A flip that
// waits ends at what is sent 300 ms in. One that does not wait must be back
// long before that would come, 5 s in, however busy the machine: it is then
// never sent.
double FlipWithLater(bool waits, const std::function<void()>& later)
{
    const auto delay = std::chrono::milliseconds(waits ? 300 : 5000);
    std::mutex mutex;
    std::condition_variable flipped;
    bool done = false;
    std::thread sender([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!flipped.wait_for(lock, delay, [&] { return done; }))
            later();
    });
    const double took = SecondsFor([] { FlipScreen(); });
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    flipped.notify_one();
    sender.join();
    return took;
}

using KitFrameTest = SdlKitTest;

TEST_F(KitFrameTest, OpensAResizableWindowAtTheLogicalSize)
{
    ASSERT_NE(SdlKitWindow(), nullptr);
    EXPECT_NE(SdlKitRendererName(), "");
    EXPECT_TRUE(SDL_GetWindowFlags(SdlKitWindow()) & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(SDL_GetWindowFlags(SdlKitWindow()) & SDL_WINDOW_FULLSCREEN);
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlKitWindow(), &width, &height);
    // The desktop may be smaller than the field; the aspect stays.
    EXPECT_LE(width, 1920);
    EXPECT_NEAR(static_cast<double>(width) / height, 16.0 / 9.0, 0.01);
    EXPECT_EQ(PumpMessages(), 0);
}

// The pacing rules are tested exactly against a made-up clock
// (FramePacerTest); this is the one check against the wall clock. A busy
// machine can only make flips later, never sooner.
TEST_F(KitFrameTest, SixtyFlipsTakeAboutOneSecond)
{
    // Timed from before the first flip, which starts the schedule: the
    // sixtieth deadline after it is a second away, so no catching up after
    // a stall can make the run shorter.
    const double seconds = SecondsFor([] { Flips(61); });
    EXPECT_GE(seconds, 0.999);
    EXPECT_LT(seconds, 3.0);
}

TEST_F(KitFrameTest, PacingOffLeavesThePacerAlone)
{
    SdlKitSetPacing(false);
    Flips(5);
    EXPECT_FALSE(SdlKitPacingNow().scheduled);
    SdlKitSetPacing(true);
    Flips(3);
    EXPECT_TRUE(SdlKitPacingNow().scheduled);
    EXPECT_EQ(SdlKitPacingNow().deadlineFrames, 2);
}

// Focus: the game waits in the flip while the player is away, but only
// once the window has had focus at all, and closing still ends it.
struct FocusCase {
    const char* name;
    std::vector<SDL_WindowEventID> before;  // window events before the flip
    Uint32 laterEvent;                      // pushed during the flip (0: none)
    SDL_WindowEventID laterWindowEvent;
    bool waits;
    bool closes;
};

void PrintTo(const FocusCase& c, std::ostream* out)
{
    *out << c.name;
}

class KitFocusTest : public SdlKitTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(KitFocusTest, FlipWaitsOnlyWhileFocusIsAway)
{
    const FocusCase& c = GetParam();
    PumpMessages();
    SdlKitForgetFocus();  // whatever the X server did
    for (SDL_WindowEventID id : c.before)
        PushWindowEvent(id);
    PumpMessages();

    const double took = FlipWithLater(c.waits, [&] {
        SDL_Event event{};
        event.type = c.laterEvent ? c.laterEvent : Uint32{SDL_USEREVENT};
        event.window.event = static_cast<Uint8>(c.laterWindowEvent);
        SDL_PushEvent(&event);
    });

    if (c.waits)
        EXPECT_GT(took, 0.25);
    else
        EXPECT_LT(took, 4.0);
    EXPECT_EQ(PumpMessages() != 0, c.closes);
}

const FocusCase FocusCases[] = {
    {"NeverFocused",
     {SDL_WINDOWEVENT_FOCUS_LOST},
     SDL_WINDOWEVENT,
     SDL_WINDOWEVENT_FOCUS_GAINED,
     false,
     false},
    {"Focused", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0, SDL_WINDOWEVENT_NONE, false, false},
    {"LostUntilRegained",
     {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST},
     SDL_WINDOWEVENT,
     SDL_WINDOWEVENT_FOCUS_GAINED,
     true,
     false},
    {"MinimisedUntilRestored",
     {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED},
     SDL_WINDOWEVENT,
     SDL_WINDOWEVENT_RESTORED,
     true,
     false},
    {"LostThenClosed",
     {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST},
     SDL_WINDOWEVENT,
     SDL_WINDOWEVENT_CLOSE,
     true,
     true},
    {"LostThenQuit",
     {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST},
     SDL_QUIT,
     SDL_WINDOWEVENT_NONE,
     true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, KitFocusTest, ::testing::ValuesIn(FocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's pause: P (or a controller's Start) in play holds the flip,
// with the frame dimmed under the pause panel, until P again, Esc or the
// window's end; on the title it does nothing.
struct PauseEvent {
    enum Kind { Key, KeyRepeat, Button, Quit, TouchPause, TouchTap } kind;
    int code;  // scancode, controller button, or a game key's code for a tap
};

void Push(const PauseEvent& e)
{
    SDL_Event event{};
    switch (e.kind) {
    case PauseEvent::Key:
    case PauseEvent::KeyRepeat:
        PushKey(static_cast<SDL_Scancode>(e.code), true);
        if (e.kind == PauseEvent::KeyRepeat) {
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.repeat = 1;
            event.key.keysym.scancode = static_cast<SDL_Scancode>(e.code);
            SDL_PushEvent(&event);
            return;
        }
        PushKey(static_cast<SDL_Scancode>(e.code), false);
        return;
    case PauseEvent::Button:
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<Uint8>(e.code);
        event.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&event);
        return;
    case PauseEvent::Quit:
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return;
    case PauseEvent::TouchPause:
        SdlTouchPause();
        return;
    case PauseEvent::TouchTap:
        SdlTouchKey(e.code, true);
        SdlTouchKey(e.code, false);
        return;
    }
}

constexpr PauseEvent P{PauseEvent::Key, SDL_SCANCODE_P};
constexpr PauseEvent M{PauseEvent::Key, SDL_SCANCODE_M};
constexpr PauseEvent Start{PauseEvent::Button, SDL_CONTROLLER_BUTTON_START};
constexpr PauseEvent Back{PauseEvent::Button, SDL_CONTROLLER_BUTTON_BACK};
constexpr PauseEvent TouchPause{PauseEvent::TouchPause, 0};
constexpr PauseEvent TouchBack{PauseEvent::TouchTap, ::Key::Esc};

struct PauseCase {
    const char* name;
    bool inPlay;                     // the game allows pausing
    std::vector<PauseEvent> before;  // before the flip
    std::vector<PauseEvent> later;   // during the flip
    bool waits;
    bool escHeld;   // Esc reaches the game after the flip
    bool muteHeld;  // so does one press of M
    bool closes;
};

void PrintTo(const PauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class KitPauseTest : public SdlKitTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    void SetUp() override
    {
        SdlKitTest::SetUp();
        // The panel is the game's own picture, read from img/ as the game's
        // pictures are.
        cwd = std::filesystem::current_path();
        std::filesystem::current_path(LANEWARDEN_SOURCE_DIR);
    }
    void TearDown() override
    {
        SdlKitTest::TearDown();
        SetPauseAllowed(false);
        std::filesystem::current_path(cwd);
    }
    std::filesystem::path cwd;
};

TEST_P(KitPauseTest, FlipHoldsWhilePausedAndShowsThePanel)
{
    const PauseCase& c = GetParam();
    PumpMessages();
    SdlKitForgetFocus();  // whatever the X server did
    SetPauseAllowed(c.inPlay);
    ClearScreen();
    FillBox(0, 0, 1920, 1080, MakeColor(255, 255, 255), true);
    for (const PauseEvent& e : c.before)
        Push(e);

    const double took = FlipWithLater(c.waits, [&] {
        for (const PauseEvent& e : c.later)
            Push(e);
    });

    if (c.waits)
        EXPECT_GT(took, 0.25);
    else
        EXPECT_LT(took, 4.0);
    if (!c.closes) {
        EXPECT_FALSE(SdlKitPaused());
    }
    EXPECT_EQ(IsKeyDown(Key::Esc) != 0, c.escHeld);
    EXPECT_EQ(IsKeyDown(Key::M) != 0, c.muteHeld);
    // The veil dims the frame that was paused; an unpaused one is as drawn.
    ASSERT_NO_FATAL_FAILURE(readBack());
    if (c.waits)
        EXPECT_TRUE(Near(pixel(10, 10), {103, 104, 109}, 6)) << pixel(10, 10);
    else
        EXPECT_TRUE(Near(pixel(10, 10), {255, 255, 255}));
    EXPECT_EQ(PumpMessages() != 0, c.closes);
    EXPECT_EQ(IsKeyDown(Key::M), 0) << "the mute press lasts one frame";
}

const PauseCase PauseCases[] = {
    {"PUntilPAgain", true, {P}, {P}, true, false, false, false},
    {"OnTheTitlePDoesNothing", false, {P}, {P}, false, false, false, false},
    {"StartUntilStartAgain", true, {Start}, {Start}, true, false, false, false},
    {"OnTheTitleStartDoesNotPause", false, {Start}, {}, false, false, false, false},
    {"HeldPRepeatsWithoutResuming",
     true,
     {{PauseEvent::KeyRepeat, SDL_SCANCODE_P}},
     {P},
     true,
     false,
     false,
     false},
    {"EscLeavesForTheTitle", true, {P}, {{PauseEvent::Key, SDL_SCANCODE_ESCAPE}}, true, true, false, false},
    {"BackLeaves", true, {Start}, {Back}, true, false, false, false},
    {"MuteWhilePausedReachesTheGameAfter", true, {P}, {M, P}, true, false, true, false},
    {"MuteTwiceWhilePausedIsNoChange", true, {P}, {M, M, P}, true, false, false, false},
    {"ClosingEnds", true, {P}, {{PauseEvent::Quit, 0}}, true, false, false, true},
    // The page's pause and back buttons, as P and Esc.
    {"TouchPauseUntilTouchPauseAgain", true, {TouchPause}, {TouchPause}, true, false, false, false},
    {"OnTheTitleTouchPauseDoesNothing", false, {TouchPause}, {TouchPause}, false, false, false, false},
    {"TouchPauseUntilP", true, {TouchPause}, {P}, true, false, false, false},
    {"TouchBackLeavesForTheTitle", true, {TouchPause}, {TouchBack}, true, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KitPauseTest, ::testing::ValuesIn(PauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitFrameTest, ClosingTheWindowEndsTheLoop)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_NE(PumpMessages(), 0);
}

TEST_F(KitFrameTest, AfterEndKitNothingIsShownAndTheLoopEnds)
{
    const ImageHandle picture = LoadImage(
        writePng("p.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; }).c_str());
    EndKit();
    EXPECT_EQ(SdlKitWindow(), nullptr);
    EXPECT_NE(PumpMessages(), 0);
    EXPECT_NE(PumpMessages(), 0);
    // Flips return at once; drawing and keys are harmless.
    EXPECT_LT(SecondsFor([&] {
                  for (int i = 0; i < 10; i++) {
                      ClearScreen();
                      DrawImage(0, 0, picture, true);
                      FillBox(0, 0, 5, 5, MakeColor(1, 2, 3), true);
                      FlipScreen();
                  }
              }),
              0.05);
    EXPECT_EQ(IsKeyDown(Key::Esc), 0);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(SdlKitReadBackBuffer(&pixels, &w, &h));
}

}  // namespace
