#include <SDL.h>

#include <string>

#include "platform/picture/PictureFile.h"
#include "platform/sdl/core/SdlDataFolder.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pictures/SdlDecoding.h"

// The game's icon for its window (_NET_WM_ICON on X11), so a task bar
// shows it where no installed desktop entry names one (the portable
// folder). 64 pixels square: a few kilobytes, decoded in well under a
// millisecond. The icon is no part of play: a
// folder without it just keeps the system's.
void SdlSetWindowIcon()
{
    const PictureFile file = ReadPictureFile(SdlDataRoot(SdlData::Pictures) + "img/Icon.png");
    if (!file.error.empty())
        return;
    std::string error;
    if (SDL_Surface* icon = SdlDecodePng(file.bytes, &error)) {
        SDL_SetWindowIcon(sdlKit.window, icon);
        SDL_FreeSurface(icon);
    }
}
