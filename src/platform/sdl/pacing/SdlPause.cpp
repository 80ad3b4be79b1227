// Pauses: the player's own (P, or a controller's Start, in play) and the
// one while the player is away from the window. The game waits in the flip,
// still handling the window's messages, with the frame it showed dimmed
// under the pause panel; no game frame advances, and sound pauses with it.
#include <SDL.h>

#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"

namespace {

constexpr const char* PanelFile = "img/Paused.png";

PlayerPause pause;
int panel = -1;        // the pause panel's picture, loaded at the first pause
bool repaint = false;  // the window needs its frame shown again

// The panel (with its veil) over the frame just shown. The next frame is
// drawn afresh from a clear, so the back buffer is free to take it.
void ShowPanel()
{
    if (panel < 0)
        panel = LoadImage(PanelFile);
    int mode = 0, opacity = 0;
    SdlCurrentBlend(&mode, &opacity);
    SetBlend(BlendNone, 0);
    DrawImage(0, 0, panel, true);
    SetBlend(mode, opacity);
    SdlDrawHeld();
    sdlKit.draw->present();
}

}  // namespace

PlayerPause& SdlPlayerPause()
{
    return pause;
}

void SdlPauseStart()
{
    pause.on = false;
    panel = -1;
}

void SdlShowAgain()
{
    repaint = true;
}

bool SdlPaused()
{
    return pause.on || sdlKit.focus.paused();
}

void SdlWaitWhilePaused()
{
    if (!SdlPaused())
        return;
    SdlSoundPause(true);
    // The panel tells a player in play why the game stopped; the title
    // just stands still.
    const bool panel = pause.allowed;
    if (panel)
        ShowPanel();
    while (SdlPaused() && !sdlKit.quit && !sdlKit.ended) {
        SDL_Event event;
        if (!SdlWaitEvent(&event, 250))
            continue;
        repaint = false;
        SdlHandleEvent(event);
        // A new size or fullscreen, or a window uncovered: shown again, on
        // the title too. Without a compositor nothing keeps a covered
        // window's pixels, so what another window left there would stay.
        if (repaint && sdlKit.started)
            sdlKit.draw->present();
    }
    SdlSoundPause(false);
    SdlRestartPacing();
    SdlMuteHeldOnce(pause.takeMutePress());
}

// --- the kit operation ---

bool SdlKitPaused()
{
    return pause.on;
}

void SetPauseAllowed(bool allowed)
{
    if (allowed && !pause.allowed)
        SdlPlayBegan();
    pause.allow(allowed);
}
