// The input files' own state: keys, touch and controllers.
#pragma once

#include <SDL.h>

#include <vector>

struct SdlInputState {
    // What each physical key holds since it went down: a key code, the
    // pause key, or 0.
    int held[SDL_NUM_SCANCODES] = {};
    SDL_Scancode enterSwallowed = SDL_SCANCODE_UNKNOWN;  // Enter of an Alt+Enter, hidden until released
    bool muteHeldOnce = false;  // the mute key pressed while paused, held for one frame
    // Keys from the page's touch controls (the browser), one bit per entry
    // of KeyNames: held by a finger now, and pressed since the last flip
    // began, so a tap quicker than a frame still reaches the game.
    unsigned touchHeld = 0;
    unsigned touchPressed = 0;
    // What the page's controls show, since the page last asked: the keys
    // the game saw held (bits as above), and whether a game began.
    unsigned keysSeen = 0;
    bool playBegan = false;
    // The keys the game asked about since the last flip began, and those
    // the frame on screen asked about: which screen it is, for the page.
    unsigned keysAsked = 0;
    unsigned keysAskedShown = 0;
    std::vector<SDL_GameController*> controllers;
    bool controllersTried = false;  // the controller subsystem was started
};

extern SdlInputState sdlInput;
