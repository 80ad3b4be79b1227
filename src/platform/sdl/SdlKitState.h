// The SDL kit's state, shared by its files: window and frame (SdlWindow.cpp),
// pictures and drawing (SdlPictures.cpp), keys, controllers and random
// numbers (SdlInput.cpp).
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

// One decoded file, shared by every handle loaded from it.
struct SdlPicture {
    std::string path;                // the path as the game gave it
    SDL_Surface* surface = nullptr;  // kept only until the texture is made
    SDL_Texture* texture = nullptr;  // null when the file failed to load
    int width = 0, height = 0;
    bool opaque = false;             // no transparent pixel: copy, never blend
};

struct SdlKitState {
    using Clock = std::chrono::steady_clock;

    // --- window and renderer ---
    bool windowed = true;
    bool started = false;  // InitKit succeeded and EndKit has not run
    bool ended = false;    // EndKit ran: PumpMessages says stop, flips do nothing
    bool quit = false;     // the window was closed
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr;  // the logical back buffer every draw goes to
    std::string rendererName;
    int logicalWidth = 1920, logicalHeight = 1080;
    int frameRate = 60;
    bool shown = false;  // the window has been shown

    // --- pacing ---
    bool pacing = true;
    bool vsync = false;          // the renderer waits for a 60 Hz display
    int fastVsyncFrames = 0;     // vsync presents that returned too early, in a row
    Clock::time_point epoch;     // deadlines count from here...
    long long deadlineFrames = 0;  // ...in whole frames, so they never drift
    Clock::time_point lastPresent;

    // --- focus ---
    bool hadFocus = false;
    bool focused = false;
    bool minimized = false;

    // --- pictures and drawing ---
    std::vector<SdlPicture> pictures;
    std::unordered_map<std::string, int> pictureByPath;
    std::vector<int> pictureOfHandle;  // handle -> index into pictures
    std::string imageRoot;             // "" until the first load picks it
    bool imageRootChosen = false;
    int blendMode = 0;
    int blendOpacity = 255;

    // --- keys and controllers ---
    bool held[SDL_NUM_SCANCODES] = {};
    bool enterSwallowed = false;  // Enter of an Alt+Enter, hidden until released
    std::vector<SDL_GameController*> controllers;
};

extern SdlKitState sdlKit;

// Handles one SDL event: window, focus, keys, controllers.
void SdlHandleEvent(const SDL_Event& event);
// Handles every pending event.
void SdlPumpEvents();

// Pictures: textures for surfaces decoded before the renderer existed, and
// dropping everything when the kit ends.
void SdlMakePendingTextures();
void SdlFreePictures();

// Input: key state and controllers.
void SdlResetKeys();
void SdlHandleInputEvent(const SDL_Event& event);
void SdlOpenController(int joystickIndex);
void SdlCloseControllers();

// Window: F11 and Alt+Enter switch between the window and borderless
// fullscreen.
void SdlToggleFullscreen();
