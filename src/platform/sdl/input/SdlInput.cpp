// The SDL kit's input: held keys (letters by what is printed on them, the
// rest by place), game controllers and the page's touch controls standing
// in for keys, the kit's own fullscreen and pause keys, and random numbers.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>

#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/input/SdlInputState.h"

namespace {

// The keys that are not letters, by physical key: they sit in the same
// place on every layout. The keypad's Enter is Enter too, as players
// expect (and some browsers send it for the main key).
struct KeyBinding {
    int code;
    SDL_Scancode scancode;
};
constexpr KeyBinding KeyBindings[] = {
    {Key::Esc, SDL_SCANCODE_ESCAPE}, {Key::Enter, SDL_SCANCODE_RETURN}, {Key::Space, SDL_SCANCODE_SPACE},
    {Key::Up, SDL_SCANCODE_UP},      {Key::Left, SDL_SCANCODE_LEFT},    {Key::Right, SDL_SCANCODE_RIGHT},
    {Key::End, SDL_SCANCODE_END},    {Key::Down, SDL_SCANCODE_DOWN},    {Key::Enter, SDL_SCANCODE_KP_ENTER},
};

// P's DirectInput code: the kit's pause key, never one the game reads.
constexpr int PauseKey = 25;

// The letter keys go by the letter printed on them, as the screen and the
// manual name them: Z is Z on a German or French keyboard too. The key in
// a letter's US place stands in for it as well, unless its own letter is
// another of these, so layouts without Latin letters play by place and
// the old keys keep working (AZERTY's W picks weapon 1 as its place says).
struct LetterBinding {
    int code;
    SDL_Keycode letter;
    SDL_Scancode place;
};
constexpr LetterBinding LetterBindings[] = {
    {Key::Z, SDLK_z, SDL_SCANCODE_Z}, {Key::X, SDLK_x, SDL_SCANCODE_X},   {Key::C, SDLK_c, SDL_SCANCODE_C},
    {Key::M, SDLK_m, SDL_SCANCODE_M}, {PauseKey, SDLK_p, SDL_SCANCODE_P},
};

constexpr bool Names(int code)
{
    for (const KeyName& key : KeyNames)
        if (key.code == code)
            return true;
    return false;
}

constexpr bool BindsEveryKey()
{
    for (const KeyName& key : KeyNames) {
        bool bound = false;
        for (const KeyBinding& binding : KeyBindings)
            bound = bound || binding.code == key.code;
        for (const LetterBinding& binding : LetterBindings)
            bound = bound || binding.code == key.code;
        if (!bound)
            return false;
    }
    for (const KeyBinding& binding : KeyBindings)
        if (!Names(binding.code))
            return false;
    for (const LetterBinding& binding : LetterBindings)
        if (binding.code != PauseKey && !Names(binding.code))
            return false;
    return !Names(PauseKey);
}
static_assert(BindsEveryKey(), "every key the game reads needs its key, and only those");

// What a key going down holds: a key code, PauseKey, or 0 for none.
int KeyCommand(SDL_Scancode scancode, SDL_Keycode printed)
{
    for (const KeyBinding& k : KeyBindings)
        if (k.scancode == scancode)
            return k.code;
    // Shift or Caps Lock may give the capital.
    if (printed >= 'A' && printed <= 'Z')
        printed += 'a' - 'A';
    for (const LetterBinding& k : LetterBindings)
        if (k.letter == printed)
            return k.code;
    for (const LetterBinding& k : LetterBindings)
        if (k.place == scancode)
            return k.code;
    return 0;
}

// Controller buttons standing in for keys.
struct ButtonBinding {
    int code;
    SDL_GameControllerButton button;
};
constexpr ButtonBinding ButtonBindings[] = {
    {Key::Up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {Key::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {Key::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {Key::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {Key::Space, SDL_CONTROLLER_BUTTON_A},
    {Key::Z, SDL_CONTROLLER_BUTTON_X},
    {Key::X, SDL_CONTROLLER_BUTTON_Y},
    {Key::C, SDL_CONTROLLER_BUTTON_B},
    {Key::Enter, SDL_CONTROLLER_BUTTON_START},
    {Key::Esc, SDL_CONTROLLER_BUTTON_BACK},
};

// The left stick holds an arrow once pushed past about a quarter of its
// travel, so a worn stick resting off centre holds nothing.
constexpr int StickDeadZone = 8000;

bool StickHolds(SDL_GameController* controller, int code)
{
    const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    switch (code) {
    case Key::Left:
        return x < -StickDeadZone;
    case Key::Right:
        return x > StickDeadZone;
    case Key::Up:
        return y < -StickDeadZone;
    case Key::Down:
        return y > StickDeadZone;
    default:
        return false;
    }
}

bool ControllerHolds(int code)
{
    for (SDL_GameController* controller : sdlInput.controllers) {
        for (const ButtonBinding& b : ButtonBindings)
            if (b.code == code && SDL_GameControllerGetButton(controller, b.button))
                return true;
        if (StickHolds(controller, code))
            return true;
    }
    return false;
}

// Start pauses in play, as P does (it is Enter too, which starts a game on
// the title); Back leaves a pause as Esc does.
void HandleButton(const SDL_ControllerButtonEvent& button)
{
    if (button.button == SDL_CONTROLLER_BUTTON_START)
        sdlKit.pause.pauseKey();
    else if (button.button == SDL_CONTROLLER_BUTTON_BACK)
        sdlKit.pause.leaveKey();
}

// Touch events carry a game key's code (or the pause button's) and
// whether it went down.
constexpr Sint32 TouchPauseCode = -1;

Uint32 TouchEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void PushTouch(Sint32 code, bool down)
{
    SDL_Event event{};
    event.type = TouchEventType();
    event.user.code = code;
    event.user.data1 = down ? &sdlKit : nullptr;
    SDL_PushEvent(&event);
}

// As the keyboard's keys: Esc leaves a pause and M counts while paused.
void HandleTouch(const SDL_UserEvent& touch)
{
    if (touch.code == TouchPauseCode) {
        sdlKit.pause.pauseKey();
        return;
    }
    const int bit = SdlKeyBit(touch.code);
    if (bit < 0)
        return;
    const unsigned mask = 1u << bit;
    if (touch.data1 == nullptr) {
        sdlInput.touchHeld &= ~mask;
        return;
    }
    if ((sdlInput.touchHeld & mask) == 0) {
        if (touch.code == Key::Esc)
            sdlKit.pause.leaveKey();
        else if (touch.code == Key::M)
            sdlKit.pause.muteKey();
    }
    sdlInput.touchHeld |= mask;
    sdlInput.touchPressed |= mask;
}

// Each physical key remembers what it went down as, and its release lets
// go of exactly that: the letter a key gives can change while it is held
// (a layout switched, a modifier or a dead key), and nothing may stick.
void HandleKey(const SDL_KeyboardEvent& key)
{
    const SDL_Scancode scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    if (!down) {
        if (scancode == sdlInput.enterSwallowed)
            sdlInput.enterSwallowed = SDL_SCANCODE_UNKNOWN;
        sdlInput.held[scancode] = 0;
        return;
    }
    // A repeat keeps what the press chose.
    if (key.repeat && sdlInput.held[scancode] != 0)
        return;
    const int command = KeyCommand(scancode, SdlKeyLetter(key));
    if (!key.repeat) {
        // P pauses (the kit's own key, as the pause is the kit's); Esc
        // and M still reach the game from a pause.
        if (command == PauseKey)
            sdlKit.pause.pauseKey();
        else if (command == Key::Esc)
            sdlKit.pause.leaveKey();
        else if (command == Key::M)
            sdlKit.pause.muteKey();
        // F11 and Alt+Enter are the kit's own: they switch fullscreen and
        // the game never sees them.
        if (scancode == SDL_SCANCODE_F11) {
            SdlToggleFullscreen();
        } else if (command == Key::Enter && (key.keysym.mod & KMOD_ALT)) {
            SdlToggleFullscreen();
            sdlInput.enterSwallowed = scancode;
            return;
        }
    }
    sdlInput.held[scancode] = command;
}

}  // namespace

SdlInputState sdlInput;

int SdlKitControllerCount()
{
    return static_cast<int>(sdlInput.controllers.size());
}

void SdlInputStart()
{
    sdlInput.controllersTried = false;
    SdlResetKeys();
}

void SdlMuteHeldOnce(bool on)
{
    sdlInput.muteHeldOnce = on;
}

void SdlPlayBegan()
{
    sdlInput.playBegan = true;
}

void SdlResetKeys()
{
    std::fill(std::begin(sdlInput.held), std::end(sdlInput.held), 0);
    sdlInput.enterSwallowed = SDL_SCANCODE_UNKNOWN;
    sdlInput.touchHeld = 0;
    sdlInput.touchPressed = 0;
}

void SdlTouchKey(int code, bool down)
{
    PushTouch(code, down);
}

void SdlTouchPause()
{
    PushTouch(TouchPauseCode, true);
}

bool SdlIsTouchEvent(const SDL_Event& event)
{
    return event.type == TouchEventType();
}

int SdlKeyBit(int code)
{
    for (size_t i = 0; i < std::size(KeyNames); i++)
        if (KeyNames[i].code == code)
            return static_cast<int>(i);
    return -1;
}

// A touch key let go before this frame read it has now been seen once.
void SdlInputFrameShown()
{
    sdlInput.touchPressed = 0;
    sdlInput.keysAskedShown = sdlInput.keysAsked;
    sdlInput.keysAsked = 0;
}

// Held keys follow the key events the kit handles (SDL's own keyboard
// state ignores events that did not come from a device).
void SdlHandleInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        HandleButton(event.cbutton);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        SdlOpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto& list = sdlInput.controllers;
        for (auto it = list.begin(); it != list.end(); ++it) {
            SDL_Joystick* joystick = SDL_GameControllerGetJoystick(*it);
            if (joystick && SDL_JoystickInstanceID(joystick) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                list.erase(it);
                break;
            }
        }
        break;
    }
    default:
        if (SdlIsTouchEvent(event))
            HandleTouch(event.user);
        break;
    }
}

void SdlOpenController(int joystickIndex)
{
    if (!SDL_IsGameController(joystickIndex))
        return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(joystickIndex);
    for (SDL_GameController* open : sdlInput.controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id)
            return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(joystickIndex))
        sdlInput.controllers.push_back(controller);
}

// Looking for controllers (a scan through udev on Linux) takes a while, so
// it waits until the first frame is shown. Controllers plugged in already
// then arrive as if just plugged in.
void SdlStartControllers()
{
    if (sdlInput.controllersTried)
        return;
    sdlInput.controllersTried = true;
    // A machine without controller support still plays by keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlCloseControllers()
{
    for (SDL_GameController* controller : sdlInput.controllers)
        SDL_GameControllerClose(controller);
    sdlInput.controllers.clear();
}

// --- the kit operations ---

namespace {

bool KeyOrControllerHolds(int code)
{
    if (code == Key::M && sdlInput.muteHeldOnce)
        return true;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; scancode++)
        if (sdlInput.held[scancode] == code && scancode != sdlInput.enterSwallowed)
            return true;
    return ControllerHolds(code);
}

}  // namespace

int IsKeyDown(int keyCode)
{
    const int bit = SdlKeyBit(keyCode);
    if (bit < 0)
        return 0;
    const unsigned mask = 1u << bit;
    sdlInput.keysAsked |= mask;
    const bool down = KeyOrControllerHolds(keyCode) ||
                      ((sdlInput.touchHeld | sdlInput.touchPressed) & mask) != 0;
    if (down)
        sdlInput.keysSeen |= mask;
    return down ? 1 : 0;
}

int RandomUpTo(int n)
{
    // Seeded once, from the system's entropy and the clock.
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n)(generator);
}
