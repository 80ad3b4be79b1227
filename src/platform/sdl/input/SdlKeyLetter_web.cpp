// Keys by the letter printed on them, in the browser.
#include <SDL.h>
#include <emscripten.h>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/input/SdlInputState.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

// The letter each key last gave going down (KeyboardEvent.key, lower
// case; 0 for a key that gave none, such as a dead key), by SDL's scancode
// for its place (KeyboardEvent.code). SDL's own keycode here comes from
// the deprecated keyCode, which a synthetic or a phone's event leaves 0.
// Only these keys print letters on any layout.
EM_JS(void, WatchKeyLetters, (), {
    if (Module["lanewardenKeyLetters"])
        return;
    var letters = Module["lanewardenKeyLetters"] = {};
    var places = {Minus: 45, Equal: 46, BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51,
                  Quote: 52, Backquote: 53, Comma: 54, Period: 55, Slash: 56, IntlBackslash: 100};
    function place(code) {
        if (/^Key[A-Z]$/.test(code))
            return 4 + code.charCodeAt(3) - 65;
        if (/^Digit[0-9]$/.test(code))
            return code === "Digit0" ? 39 : 30 + code.charCodeAt(5) - 49;
        return places[code] || 0;
    }
    // AltGr, Ctrl or Alt give other characters: the key keeps the letter
    // it gave last without them. Not every engine tells AltGr's state.
    var altGraph = false;
    function modified(e) {
        return altGraph || e.ctrlKey || e.altKey || e.metaKey ||
               (e.getModifierState && e.getModifierState("AltGraph"));
    }
    window.addEventListener("keyup", function (e) {
        if (e.key === "AltGraph")
            altGraph = false;
    }, true);
    window.addEventListener("blur", function () { altGraph = false; }, true);
    window.addEventListener("keydown", function (e) {
        if (e.key === "AltGraph")
            altGraph = true;
        var at = place(e.code);
        if (at && !modified(e))
            letters[at] = typeof e.key === "string" && Array.from(e.key).length === 1
                ? e.key.toLowerCase().codePointAt(0) : 0;
    }, true);
});

EM_JS(int, KeyLetter, (int scancode), {
    var letters = Module["lanewardenKeyLetters"];
    return letters && scancode in letters ? letters[scancode] : -1;
});

// clang-format on

}  // namespace

void SdlWatchKeyLetters()
{
    WatchKeyLetters();
}

SDL_Keycode SdlKeyLetter(const SDL_KeyboardEvent& key)
{
    const int letter = KeyLetter(key.keysym.scancode);
    return letter >= 0 ? letter : key.keysym.sym;
}
