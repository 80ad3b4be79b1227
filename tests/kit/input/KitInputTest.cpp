// Keys and controllers in the real SDL kit, fed through SDL's own event
// queue, and its random numbers.
#include <map>

#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"

namespace {

struct KeyCase {
    int code;
    SDL_Scancode scancode;
};

const KeyCase GameKeys[] = {
    {Key::Esc, SDL_SCANCODE_ESCAPE}, {Key::Enter, SDL_SCANCODE_RETURN}, {Key::Z, SDL_SCANCODE_Z},
    {Key::X, SDL_SCANCODE_X},        {Key::C, SDL_SCANCODE_C},          {Key::Space, SDL_SCANCODE_SPACE},
    {Key::Up, SDL_SCANCODE_UP},      {Key::Left, SDL_SCANCODE_LEFT},    {Key::Right, SDL_SCANCODE_RIGHT},
    {Key::End, SDL_SCANCODE_END},    {Key::Down, SDL_SCANCODE_DOWN},    {Key::Enter, SDL_SCANCODE_KP_ENTER},
};

// The codes that answer, among every code 0..255 and a few beyond.
std::vector<int> HeldCodes()
{
    std::vector<int> held;
    for (int code = -1; code <= 300; code++)
        if (IsKeyDown(code))
            held.push_back(code);
    return held;
}

bool Fullscreen()
{
    return (SDL_GetWindowFlags(SdlKitWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
}

using KitInputTest = SdlKitTest;

TEST_F(KitInputTest, EachGameKeyAnswersOnlyToItsOwnPhysicalKey)
{
    PumpMessages();
    ASSERT_EQ(HeldCodes(), std::vector<int>{});
    for (const KeyCase& k : GameKeys) {
        SCOPED_TRACE(k.code);
        PushKey(k.scancode, true);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{k.code});
        PushKey(k.scancode, false);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
    }
}

// A key event as the layout delivers it: the key's place and the letter
// printed on it.
void PushLetterKey(SDL_Scancode place, SDL_Keycode printed, bool down, Uint16 mod = KMOD_NONE,
                   bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = place;
    event.key.keysym.sym = printed;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

constexpr int Pause = -1;  // the kit's P: pauses, holds no game key

struct LayoutCase {
    const char* layout;
    SDL_Scancode place;
    SDL_Keycode printed;
    int command;  // a key code, Pause, or 0 for nothing
};

// Letters go by what is printed on the key; the key in a letter's US place
// stands in for it unless its own letter is another command.
const LayoutCase LayoutCases[] = {
    {"us", SDL_SCANCODE_Z, 'z', Key::Z},
    {"us", SDL_SCANCODE_X, 'x', Key::X},
    {"us", SDL_SCANCODE_C, 'c', Key::C},
    {"us", SDL_SCANCODE_M, 'm', Key::M},
    {"us", SDL_SCANCODE_P, 'p', Pause},
    {"us", SDL_SCANCODE_Y, 'y', 0},
    {"de", SDL_SCANCODE_Y, 'z', Key::Z},  // the key printed Z
    {"de", SDL_SCANCODE_Z, 'y', Key::Z},  // Y, in Z's place
    {"de", SDL_SCANCODE_X, 'x', Key::X},
    {"de", SDL_SCANCODE_C, 'c', Key::C},
    {"de", SDL_SCANCODE_M, 'm', Key::M},
    {"de", SDL_SCANCODE_P, 'p', Pause},
    {"de", SDL_SCANCODE_SEMICOLON, 0xF6, 0},  // ö
    {"fr", SDL_SCANCODE_W, 'z', Key::Z},
    {"fr", SDL_SCANCODE_Z, 'w', Key::Z},
    {"fr", SDL_SCANCODE_X, 'x', Key::X},
    {"fr", SDL_SCANCODE_C, 'c', Key::C},
    {"fr", SDL_SCANCODE_SEMICOLON, 'm', Key::M},
    {"fr", SDL_SCANCODE_M, ',', Key::M},
    {"fr", SDL_SCANCODE_P, 'p', Pause},
    {"fr", SDL_SCANCODE_Q, 'a', 0},
    {"fr", SDL_SCANCODE_A, 'q', 0},
    {"ru", SDL_SCANCODE_Z, 0x44F, Key::Z},  // я
    {"ru", SDL_SCANCODE_X, 0x447, Key::X},  // ч
    {"ru", SDL_SCANCODE_C, 0x441, Key::C},  // с
    {"ru", SDL_SCANCODE_M, 0x44C, Key::M},  // ь
    {"ru", SDL_SCANCODE_P, 0x437, Pause},   // з
    {"gr", SDL_SCANCODE_Z, 0x3B6, Key::Z},  // ζ
    {"gr", SDL_SCANCODE_M, 0x3BC, Key::M},  // μ
    // Workman prints M in C's place: that key mutes, and only mutes.
    {"us(workman)", SDL_SCANCODE_C, 'm', Key::M},
    {"us(workman)", SDL_SCANCODE_V, 'c', Key::C},
    {"us(workman)", SDL_SCANCODE_M, 'l', Key::M},
    // Shift or Caps Lock may give the capital.
    {"us", SDL_SCANCODE_Z, 'Z', Key::Z},
    {"de", SDL_SCANCODE_Y, 'Z', Key::Z},
};

TEST_F(KitInputTest, LetterKeysGoByThePrintedLetterThenByPlace)
{
    PumpMessages();
    SdlKitForgetFocus();
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(std::string(c.layout) + " place " + SDL_GetScancodeName(c.place) + " printed " +
                     std::to_string(c.printed));
        SetPauseAllowed(true);
        PushLetterKey(c.place, c.printed, true);
        PumpMessages();
        const bool isKey = c.command != 0 && c.command != Pause;
        EXPECT_EQ(HeldCodes(), isKey ? std::vector<int>{c.command} : std::vector<int>{});
        EXPECT_EQ(SdlKitPaused(), c.command == Pause);
        // The release lets go, whatever the key gives by then.
        PushLetterKey(c.place, SDLK_UNKNOWN, false);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
        SetPauseAllowed(false);
    }
}

// What a held key gives can change before it is released: a layout
// switched, Shift or AltGr let go, a dead key. Nothing sticks, and a
// repeat keeps what the press chose.
TEST_F(KitInputTest, NoLetterSticksWhenWhatTheKeyGivesChanges)
{
    PumpMessages();
    SdlKitForgetFocus();
    struct Change {
        SDL_Scancode place;
        SDL_Keycode pressed, repeated, released;
        Uint16 mod;
        int command;
    };
    const Change changes[] = {
        {SDL_SCANCODE_Y, 'z', 'y', 'y', KMOD_NONE, Key::Z},          // de, switched to us
        {SDL_SCANCODE_Z, 0x44F, 'z', 'z', KMOD_NONE, Key::Z},        // ru, switched to us
        {SDL_SCANCODE_Z, 'z', 0x44F, 0x44F, KMOD_NONE, Key::Z},      // us, switched to ru
        {SDL_SCANCODE_SEMICOLON, 'm', ';', ';', KMOD_NONE, Key::M},  // fr, switched to us
        {SDL_SCANCODE_X, 'X', 'x', 'x', KMOD_LSHIFT, Key::X},        // Shift let go
        {SDL_SCANCODE_Y, 'z', 0x2190, 0x2190, KMOD_MODE, Key::Z},    // de AltGr+Z gives ←
        {SDL_SCANCODE_C, 'c', 'x', 'x', KMOD_NONE, Key::C},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(SDL_GetScancodeName(c.place)) + " " + std::to_string(c.pressed));
        PushLetterKey(c.place, c.pressed, true, c.mod);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{c.command});
        PushLetterKey(c.place, c.repeated, true, KMOD_NONE, true);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{c.command});
        PushLetterKey(c.place, c.released, false);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
    }
    // Two keys holding the same command: it is held until both are up.
    PushLetterKey(SDL_SCANCODE_Y, 'z', true);
    PushLetterKey(SDL_SCANCODE_Z, 'y', true);
    PushLetterKey(SDL_SCANCODE_Y, 'z', false);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Z});
    PushLetterKey(SDL_SCANCODE_Z, 'y', false);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

TEST_F(KitInputTest, OtherKeysAnswerNothing)
{
    for (SDL_Scancode other : {SDL_SCANCODE_A, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_8, SDL_SCANCODE_1,
                               SDL_SCANCODE_LALT, SDL_SCANCODE_F1})
        PushKey(other, true);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

TEST_F(KitInputTest, HeldKeysAreLetGoWhenFocusIsLost)
{
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_LEFT, true);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), (std::vector<int>{Key::Space, Key::Left}));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

void PushKeyRepeat(SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = 1;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

// F11 and Alt+Enter (either Enter) belong to the kit: they switch
// fullscreen and the game never sees them, not even the Enter of Alt+Enter
// while it stays held and repeats with Alt let go.
TEST_F(KitInputTest, FullscreenKeysAreTheKitsOwn)
{
    struct Press {
        SDL_Scancode scancode;
        Uint16 mod;
    };
    for (const Press& p : {Press{SDL_SCANCODE_F11, KMOD_NONE}, Press{SDL_SCANCODE_RETURN, KMOD_LALT},
                           Press{SDL_SCANCODE_RETURN, KMOD_RALT}, Press{SDL_SCANCODE_KP_ENTER, KMOD_LALT}}) {
        SCOPED_TRACE(p.scancode);
        const bool before = Fullscreen();
        PushKey(p.scancode, true, p.mod);
        PumpMessages();
        EXPECT_NE(Fullscreen(), before);
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
        PushKeyRepeat(p.scancode);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
        PushKey(p.scancode, false, p.mod);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
    }
    // Either Enter on its own is the game's again, also while the other is
    // held from an Alt+Enter.
    for (SDL_Scancode enter : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
        SCOPED_TRACE(enter);
        PushKey(enter, true);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Enter});
        PushKey(enter, false);
        PumpMessages();
    }
    PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Enter});
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    PushKey(SDL_SCANCODE_RETURN, false);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

TEST_F(KitInputTest, FullscreenAndBackKeepsTheLogicalBuffer)
{
    PushKey(SDL_SCANCODE_F11, true);
    PushKey(SDL_SCANCODE_F11, false);
    PumpMessages();
    FillBox(10, 10, 20, 20, MakeColor(0, 255, 0), true);
    FlipScreen();
    PushKey(SDL_SCANCODE_F11, true);
    PushKey(SDL_SCANCODE_F11, false);
    PumpMessages();
    FlipScreen();
    EXPECT_FALSE(Fullscreen());
    readBack();
    EXPECT_TRUE(Near(pixel(15, 15), Rgb{0, 255, 0}));
}

// The page's touch controls (the browser) hold the game's keys beside the
// keyboard, and a finger let go holds its key until a frame has read it.
TEST_F(KitInputTest, TouchHoldsEachGameKeyUntilAFrameHasReadIt)
{
    PumpMessages();
    SdlKitForgetFocus();  // whatever the X server did
    for (const KeyCase& k : GameKeys) {
        SCOPED_TRACE(k.code);
        SdlTouchKey(k.code, true);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{k.code});
        SdlTouchKey(k.code, false);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{k.code}) << "let go before a frame read it";
        FlipScreen();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
    }
    // A tap quicker than a frame: down and up before the game looks.
    SdlTouchKey(Key::Enter, true);
    SdlTouchKey(Key::Enter, false);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Enter});
    FlipScreen();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
    // Codes the game does not read are dropped.
    SdlTouchKey(Key::Enter + 1, true);
    SdlTouchKey(-7, true);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

TEST_F(KitInputTest, TouchAndKeyboardHoldAKeyTogether)
{
    SdlKitForgetFocus();
    PushKey(SDL_SCANCODE_LEFT, true);
    SdlTouchKey(Key::Left, true);
    PumpMessages();
    PushKey(SDL_SCANCODE_LEFT, false);
    PumpMessages();
    FlipScreen();
    EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Left}) << "the finger still holds it";
    SdlTouchKey(Key::Left, false);
    PushKey(SDL_SCANCODE_LEFT, true);
    PumpMessages();
    FlipScreen();
    EXPECT_EQ(HeldCodes(), std::vector<int>{Key::Left}) << "the key still holds it";
}

TEST_F(KitInputTest, TouchKeysAreLetGoWhenFocusIsLost)
{
    SdlTouchKey(Key::Space, true);
    SdlTouchKey(Key::Up, true);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), (std::vector<int>{Key::Space, Key::Up}));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpMessages();
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

// Looking for controllers takes a while (udev on Linux): it never delays
// the first frame.
TEST_F(KitInputTest, ControllersAreLookedForOnceTheFirstFrameIsShown)
{
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    FlipScreen();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// A controller plugged in while the game runs holds keys too.
TEST_F(KitInputTest, HotPluggedControllerHoldsKeys)
{
    FlipScreen();
    // SDL drops controller input while no window of its own has focus, and
    // a test's window may never get it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    PumpMessages();
    ASSERT_EQ(SdlKitControllerCount(), 1);

    struct ButtonCase {
        SDL_GameControllerButton button;
        int code;
    };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Space},
        {SDL_CONTROLLER_BUTTON_X, Key::Z},
        {SDL_CONTROLLER_BUTTON_Y, Key::X},
        {SDL_CONTROLLER_BUTTON_B, Key::C},
        {SDL_CONTROLLER_BUTTON_START, Key::Enter},
        {SDL_CONTROLLER_BUTTON_BACK, Key::Esc},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1},
        {SDL_CONTROLLER_BUTTON_GUIDE, -1},
    };
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.button);
        SDL_JoystickSetVirtualButton(pad, b.button, SDL_PRESSED);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), b.code < 0 ? std::vector<int>{} : std::vector<int>{b.code});
        SDL_JoystickSetVirtualButton(pad, b.button, SDL_RELEASED);
        PumpMessages();
        EXPECT_EQ(HeldCodes(), std::vector<int>{});
    }

    struct StickCase {
        Sint16 x, y;
        std::vector<int> codes;
    };
    const StickCase sticks[] = {
        {0, 0, {}},
        {7000, -7000, {}},  // inside the dead zone
        {20000, 0, {Key::Right}},
        {-20000, 0, {Key::Left}},
        {0, -20000, {Key::Up}},
        {0, 32767, {Key::Down}},
        {-20000, 20000, {Key::Left, Key::Down}},
    };
    for (const StickCase& s : sticks) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, s.x);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, s.y);
        PumpMessages();
        std::vector<int> want = s.codes;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(HeldCodes(), want);
    }

    // Unplugged while the stick is pushed: nothing stays held.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    PumpMessages();
    EXPECT_EQ(SdlKitControllerCount(), 0);
    EXPECT_EQ(HeldCodes(), std::vector<int>{});
}

TEST(KitRandomTest, UniformOverZeroToNInclusive)
{
    for (int n : {-5, 0})
        for (int i = 0; i < 100; i++)
            EXPECT_EQ(RandomUpTo(n), 0);

    for (int n : {1, 5, 29}) {
        SCOPED_TRACE(n);
        const int perValue = 2000;
        std::map<int, int> counts;
        for (int i = 0; i < perValue * (n + 1); i++)
            counts[RandomUpTo(n)]++;
        EXPECT_EQ(counts.begin()->first, 0);
        EXPECT_EQ(counts.rbegin()->first, n);
        EXPECT_EQ(counts.size(), static_cast<size_t>(n + 1));
        for (const auto& [value, count] : counts)
            EXPECT_NEAR(count, perValue, perValue / 5.0) << value;
    }
}

}  // namespace
