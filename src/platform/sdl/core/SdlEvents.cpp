// The window's messages: closing, focus, size and display changes, an
// audio device gone; keys, controllers and the page's touch controls go on
// to the input code.
#include <SDL.h>

#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"

void SdlHandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        sdlKit.quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sdlKit.quit = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            sdlKit.focus.hadFocus = true;
            sdlKit.focus.focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sdlKit.focus.focused = false;
            SdlResetKeys();
            break;
        // A browser tab sent to the background, or a window unmapped: keys
        // released meanwhile never come, so none is left held.
        case SDL_WINDOWEVENT_HIDDEN:
            sdlKit.focus.hidden = true;
            SDL_ResetKeyboard();
            SdlResetKeys();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            sdlKit.focus.hidden = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            sdlKit.focus.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            sdlKit.focus.minimized = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sdlKit.draw->windowResized();
            SdlShowAgain();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            SdlShowAgain();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // The new display may run at another rate.
            SdlChooseVsync();
            break;
        default:
            break;
        }
        break;
    case SDL_AUDIODEVICEREMOVED:
        SdlSoundDeviceRemoved(event.adevice);
        break;
    case SDL_SYSWMEVENT:
        SdlScreenEvent(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        SdlHandleInputEvent(event);
        break;
    default:
        if (SdlIsTouchEvent(event))
            SdlHandleInputEvent(event);
        break;
    }
}

void SdlPumpEvents()
{
    sdlKit.draw->flush();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        SdlHandleEvent(event);
}
