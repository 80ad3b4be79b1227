// The real SDL kit's window and frames: pacing, focus, closing and ending.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sdl/SdlKitState.h"
#include "sdl/SdlKitFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsFor(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Flips(int count)
{
    for (int i = 0; i < count; i++) {
        ClearScreen();
        FillBox(i, 0, i + 10, 10, MakeColor(255, 255, 255), true);
        FlipScreen();
        PumpMessages();
    }
}

using KitFrameTest = SdlKitTest;

TEST_F(KitFrameTest, OpensAResizableWindowAtTheLogicalSize)
{
    ASSERT_NE(sdlKit.window, nullptr);
    EXPECT_NE(SdlKitRendererName(), "");
    EXPECT_TRUE(SDL_GetWindowFlags(sdlKit.window) & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlKit.window) & SDL_WINDOW_FULLSCREEN);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlKit.window, &width, &height);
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
    EXPECT_FALSE(sdlKit.pacer.scheduled);
    SdlKitSetPacing(true);
    Flips(3);
    EXPECT_TRUE(sdlKit.pacer.scheduled);
    EXPECT_EQ(sdlKit.pacer.deadlineFrames, 2);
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
    sdlKit.focus = FocusState{};  // whatever the X server did
    for (SDL_WindowEventID id : c.before)
        PushWindowEvent(id);
    PumpMessages();

    // A flip that waits ends at the later event, 300 ms in. One that does
    // not wait must be back long before the event would come, 5 s in, however
    // busy the machine: its event is then never sent.
    const auto delay = std::chrono::milliseconds(c.waits ? 300 : 5000);
    std::mutex mutex;
    std::condition_variable flipped;
    bool done = false;
    std::thread later([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (flipped.wait_for(lock, delay, [&] { return done; }))
            return;
        SDL_Event event{};
        event.type = c.laterEvent ? c.laterEvent : Uint32{SDL_USEREVENT};
        event.window.event = static_cast<Uint8>(c.laterWindowEvent);
        SDL_PushEvent(&event);
    });
    const double took = SecondsFor([] { FlipScreen(); });
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    flipped.notify_one();
    later.join();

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
    EXPECT_EQ(sdlKit.window, nullptr);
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
