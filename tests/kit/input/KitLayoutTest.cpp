// The letter keys on real keyboard layouts: the program's own Xvfb set to
// a layout with setxkbmap, keys pressed by xdotool by the symbol printed on
// them, as a player on that layout presses them. Linux only: under Wine
// the Windows suite plays the game on other layouts instead.
#ifndef _WIN32

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Process.h"
#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"

namespace {

constexpr int Pause = -1;  // the kit's P: pauses, holds no game key

struct Press {
    const char* keysym;  // what is printed on the key
    int command;         // a key code, Pause, or 0 for nothing
};

struct Layout {
    const char* name;     // setxkbmap's
    SDL_Scancode place;   // SDL has taken the layout once this key
    SDL_Keycode printed;  // gives this
    std::vector<Press> presses;
};

const Layout Layouts[] = {
    {"us",
     SDL_SCANCODE_Z,
     SDLK_z,
     {{"z", Key::Z}, {"x", Key::X}, {"c", Key::C}, {"m", Key::M}, {"p", Pause}, {"y", 0}}},
    {"de",
     SDL_SCANCODE_Y,
     SDLK_z,
     {{"z", Key::Z},
      {"y", Key::Z},  // in Z's US place
      {"x", Key::X},
      {"c", Key::C},
      {"m", Key::M},
      {"p", Pause},
      {"odiaeresis", 0}}},
    {"fr",
     SDL_SCANCODE_W,
     SDLK_z,
     {{"z", Key::Z},
      {"w", Key::Z},  // in Z's US place
      {"x", Key::X},
      {"c", Key::C},
      {"m", Key::M},
      {"comma", Key::M},  // in M's US place
      {"p", Pause},
      {"a", 0},
      {"q", 0}}},
    {"ru",
     SDL_SCANCODE_Z,
     0x44F,  // я
     {{"Cyrillic_ya", Key::Z},
      {"Cyrillic_che", Key::X},
      {"Cyrillic_es", Key::C},
      {"Cyrillic_softsign", Key::M},
      {"Cyrillic_ze", Pause}}},
    {"gr",
     SDL_SCANCODE_Z,
     0x3B6,
     {{"Greek_zeta", Key::Z}, {"Greek_chi", Key::X}, {"Greek_psi", Key::C}, {"Greek_mu", Key::M}}},
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

std::vector<int> HeldCodes()
{
    std::vector<int> held;
    for (const KeyName& key : KeyNames)
        if (IsKeyDown(key.code))
            held.push_back(key.code);
    return held;
}

class KitLayoutTest : public SdlKitTest {
protected:
    void SetUp() override
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver && *driver && std::string(driver) != "x11")
            GTEST_SKIP() << "needs the X server";
        if (!KitSkipReason().empty())
            GTEST_SKIP() << KitSkipReason();
        for (const char* program : {"setxkbmap", "xdotool"})
            ASSERT_FALSE(FindProgram(program).empty())
                << program << " is missing: scripts/install-deps.sh --tests";
        SdlKitTest::SetUp();
        PumpMessages();
        SdlKitForgetFocus();  // whatever the X server did
        // On the bare server keys go where the pointer is.
        run("xdotool", {"mousemove", "960", "540"});
    }

    void TearDown() override
    {
        if (!IsSkipped())
            setLayout("us", SDL_SCANCODE_Z, SDLK_z);
        SdlKitTest::TearDown();
    }

    void run(const char* program, const std::vector<std::string>& args)
    {
        SpawnOptions o;
        o.argv = {FindProgram(program)};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        int status = 0;
        const std::string output = RunAndRead(o, 20.0, &status);
        EXPECT_EQ(status, 0) << program << " " << args[0] << ": " << output;
    }

    // Waits until `ok` holds, pumping the window's messages; false when it
    // has not within 20 s.
    static bool pumpUntil(const std::function<bool()>& ok)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            PumpMessages();
            if (ok())
                return true;
            SDL_Delay(2);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Sets the layout and waits until SDL has taken it (it says `printed`
    // for the key in `place`).
    void setLayout(const std::string& layout, SDL_Scancode place, SDL_Keycode printed)
    {
        run("setxkbmap", {layout});
        EXPECT_TRUE(pumpUntil([&] { return SDL_GetKeyFromScancode(place) == printed; }))
            << "SDL did not take the layout " << layout;
    }

    // Waits until the keys held are `codes` (and the pause is `paused`).
    void expectHeld(const std::vector<int>& codes, bool paused = false)
    {
        EXPECT_TRUE(pumpUntil([&] { return HeldCodes() == codes && SdlKitPaused() == paused; }))
            << "held " << ::testing::PrintToString(HeldCodes()) << ", paused " << SdlKitPaused();
    }

    void down(const std::string& keysym) { run("xdotool", {"keydown", keysym}); }
    void up(const std::string& keysym) { run("xdotool", {"keyup", keysym}); }
};

class KitLayoutKeysTest : public KitLayoutTest, public ::testing::WithParamInterface<Layout> {};

// Each letter command by the letter printed on the key; the key in its US
// place too, unless that key prints another command's letter.
TEST_P(KitLayoutKeysTest, LetterKeysGoByWhatIsPrintedOnThem)
{
    const Layout& layout = GetParam();
    setLayout(layout.name, layout.place, layout.printed);
    for (const Press& p : layout.presses) {
        SCOPED_TRACE(std::string(layout.name) + " " + p.keysym);
        SetPauseAllowed(true);
        down(p.keysym);
        if (p.command == 0) {
            // Nothing to wait for: a key pressed after it shows the first
            // has been seen.
            down("Left");
            expectHeld({Key::Left});
            up("Left");
        } else if (p.command == Pause) {
            expectHeld({}, true);
        } else {
            expectHeld({p.command});
        }
        up(p.keysym);
        SetPauseAllowed(false);
        expectHeld({});
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, KitLayoutKeysTest, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name);
                         });

// Shift, AltGr and a dead key around a letter, and the layout switched
// while it is held: nothing stays held once the keys are up.
TEST_F(KitLayoutTest, NoLetterSticks)
{
    setLayout("de", SDL_SCANCODE_Y, SDLK_z);
    for (const char* modifier : {"Shift_L", "ISO_Level3_Shift"}) {
        SCOPED_TRACE(modifier);
        down(modifier);
        down("z");
        expectHeld({Key::Z});
        up(modifier);
        up("z");
        expectHeld({});
        // And the other way round.
        down("x");
        down(modifier);
        expectHeld({Key::X});
        up("x");
        up(modifier);
        expectHeld({});
    }
    // A dead key, then a letter, and a letter pressed with the dead key held.
    for (const char* layout : {"de", "fr"}) {
        SCOPED_TRACE(layout);
        setLayout(layout, layout == std::string("de") ? SDL_SCANCODE_Y : SDL_SCANCODE_W, SDLK_z);
        down("dead_circumflex");
        up("dead_circumflex");
        down("z");
        expectHeld({Key::Z});
        up("z");
        expectHeld({});
        down("dead_circumflex");
        down("c");
        expectHeld({Key::C});
        up("c");
        up("dead_circumflex");
        expectHeld({});
    }
    // Held while the layout changes under it, released as the new layout
    // names the same key.
    setLayout("de", SDL_SCANCODE_Y, SDLK_z);
    down("z");
    expectHeld({Key::Z});
    setLayout("us", SDL_SCANCODE_Y, SDLK_y);
    up("y");
    expectHeld({});
    setLayout("ru", SDL_SCANCODE_Z, 0x44F);
    down("Cyrillic_softsign");
    expectHeld({Key::M});
    setLayout("fr", SDL_SCANCODE_W, SDLK_z);
    up("comma");
    expectHeld({});
}

}  // namespace

#endif
