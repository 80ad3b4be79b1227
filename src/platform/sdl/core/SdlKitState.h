// The SDL kit's state, shared by its files, and the calls they make of
// one another. Each folder of the kit is one job (core, draw, pictures,
// pacing, input, sound); a file named Job_variant.cpp is one platform's or
// library's way of that job, chosen by its folder's CMakeLists.txt.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/SdlKit.h"
#include "platform/sdl/pacing/FramePacer.h"
#include "platform/sdl/pacing/PlayerPause.h"

struct SdlDrawBackend;

// One decoded file, shared by every handle loaded from it.
struct SdlPicture {
    std::string path;               // the path as the game gave it
    SDL_Surface* pixels = nullptr;  // ARGB8888 once decoded; null before, or if it failed
    // The way of drawing's own data for it (a texture, the CPU's runs), made
    // and freed through that way's table only.
    void* drawn = nullptr;
    int width = 0, height = 0;
    bool opaque = false;   // no transparent pixel: copy, never blend
    bool ready = false;    // made ready for the kit's way of drawing
    bool watched = false;  // the page is told where each shown frame has it
};

struct SdlKitState {
    // --- window and drawing ---
    bool windowed = true;
    bool started = false;  // InitKit succeeded and EndKit has not run
    bool ended = false;    // EndKit ran: PumpMessages says stop, flips do nothing
    bool quit = false;     // the window was closed
    SDL_Window* window = nullptr;
    // The way of drawing, chosen when the window opens; null while closed.
    const SdlDrawBackend* draw = nullptr;
    int logicalWidth = 1920, logicalHeight = 1080;

    // Whether the window has the player (events set it, the pause reads it).
    FocusState focus;
};

extern SdlKitState sdlKit;

// The window's size.
SDL_Point SdlFirstWindowSize();  // the logical aspect, fitted to the desktop
bool SdlIsFullscreen();
void SdlSizeWindow();                          // back to the fitted size, unless fullscreen
void SdlToggleFullscreen();                    // F11 and Alt+Enter
SDL_Rect SdlLetterbox(int width, int height);  // the picture's place in the window
// Just gone fullscreen where no window manager carries it out (a bare X
// server): the window moved and sized over its display; true when it was.
bool SdlFillScreenByHand();
bool SdlFilledByHand();  // fullscreen is the kit's own, not a window manager's
// The bounds of the window's display as they are now (SDL on X11 keeps
// those it read at start, whatever the screen's size becomes); false when
// they cannot be told.
bool SdlDisplayBounds(SDL_Rect* bounds);
// Once the window is open: the kit hears when the screen changes size, in
// SdlScreenEvent, where SDL tells nothing of it; then fullscreen by hand
// fills the screen anew, and a window with no window manager fits it anew.
void SdlWatchScreen();
void SdlScreenEvent(const SDL_Event& event);

// Pacing and the pauses.
void SdlChooseVsync();
void SdlRestartPacing();                    // after a pause or a change of display
void SdlSetFrameRate(int framesPerSecond);  // the game's, from SetScreenMode
bool SdlPaused();                           // by the player, or while the window is away
// The player's pause, kept by the pause's file: input feeds it the keys,
// the page's controls read it.
PlayerPause& SdlPlayerPause();
void SdlPauseStart();       // InitKit: not paused; the panel's picture loaded anew
void SdlShowAgain();        // uncovered or resized: the frame is shown again while paused
void SdlWaitWhilePaused();  // the end of every flip

// The window's messages.
void SdlHandleEvent(const SDL_Event& event);
void SdlPumpEvents();

// Pictures: made ready once the kit's way of drawing is known, dropped
// when the kit ends. The blend the game set, for the pause to keep.
void SdlMakePicturesReady();
void SdlCurrentBlend(int* mode, int* opacity);
void SdlFreePictures();
// Draws held back for pictures still being decoded: made before the frame
// is shown or read, dropped when it is cleared.
void SdlDrawHeld();
void SdlDropHeld();
// After each shown frame: pictures whose files have come are queued for
// decoding, and the page told where the pictures it watches were drawn.
void SdlPicturesFrame();

// What differs between platforms: one variant file of each per platform,
// chosen by the build files.
// After a frame is shown: waits until the next is due (the desktop by
// vsync or deadlines; the browser until a display tick that runs a game
// frame, the page getting its turn meanwhile).
void SdlWaitForNextFrame();
// The pause's wait for the window's next message, up to `ms`.
bool SdlWaitEvent(SDL_Event* event, int ms);
void SdlPlatformStart();  // after SDL starts: what the platform needs of it
// Before SDL starts (Linux): where no session bus runs, libdbus is kept
// from launching one.
void SdlNoBusLaunch();
void SdlWatchKeyLetters();    // the browser: from the start, the letters keys give
void SdlPublishTouchNames();  // the browser: key codes and state bits for the page's controls
void SdlSetWindowIcon();      // with the window made, before it is shown
// When SDL found no display: the library a display named by the
// environment needs that cannot be loaded, and which display ("" when
// none is missing).
std::string SdlMissingDisplayLibrary();
// Files that come after the first frame: the browser's page fetches the
// pictures and sounds the title does not show while the game runs. On
// desktops every file is there from the start. `path` is as the game gives
// it ("img/Boss.png").
enum class SdlFileState {
    Here,     // in the data folder (or not one of the files that come later)
    ToCome,   // still being fetched
    GivenUp,  // the page gave up on it: it never comes
};
// A picture still to come has its size from the build's index, in
// `width` and `height` (when given).
SdlFileState SdlLaterFile(const std::string& path, int* width = nullptr, int* height = nullptr);
// Changes whenever a file to come arrives or is given up, so callers look
// at theirs again only then.
unsigned SdlLaterFilesChanged();
// What a part of the kit saw of SdlLaterFilesChanged when it last looked:
// `changed` is true once for each change since.
struct SdlLaterFilesWatch {
    unsigned seen = 0;
    bool changed()
    {
        const unsigned now = SdlLaterFilesChanged();
        if (now == seen)
            return false;
        seen = now;
        return true;
    }
};
// Returns once none of `paths` is still to come; the page fetches
// meanwhile. Waits (the browser's one wait, through ASYNCIFY). `arrived`
// (which must not wait) is called whenever a file came or was given up
// while some are still to come, so that what came is decoded meanwhile.
void SdlWaitForLaterFiles(const std::vector<std::string>& paths, const std::function<void()>& arrived = {});

// Input: key state and controllers.
void SdlHandleInputEvent(const SDL_Event& event);
void SdlResetKeys();
void SdlInputStart();  // InitKit: no key held, controllers looked for anew
// Pressed while paused, the mute key reaches the game in the frame after
// (on: at the pause's end; off: at the next PumpMessages).
void SdlMuteHeldOnce(bool on);
void SdlPlayBegan();  // for the page's controls: a game began
bool SdlIsTouchEvent(const SDL_Event& event);
int SdlKeyBit(int code);  // the key's bit in touchHeld and keysSeen; -1 for none
// The start of every flip: the frame has read its keys.
void SdlInputFrameShown();
void SdlOpenController(int joystickIndex);
void SdlCloseControllers();
// After a shown frame: the first time, starts looking for controllers.
void SdlStartControllers();
