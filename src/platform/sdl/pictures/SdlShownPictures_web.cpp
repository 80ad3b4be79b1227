// The browser: the page's touch controls lay touch words over the key
// hints of some pictures (web/touch.js names them in
// Module.lanewardenWatch); the kit tells it where the last frame shown drew
// them and how faded (Module.lanewardenShown: path, x, y, opacity, in
// drawing order). The frame itself is drawn as anywhere else.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pictures/SdlPicturesState.h"

namespace {

// clang-format off
EM_JS(int, PageWatches, (const char* path), {
    var watched = Module["lanewardenWatch"];
    return watched && watched.indexOf(UTF8ToString(path)) >= 0 ? 1 : 0;
});

EM_JS(void, BeginShown, (), {
    Module["lanewardenShownNext"] = [];
});

EM_JS(void, AddShown, (const char* path, int x, int y, int opacity), {
    Module["lanewardenShownNext"].push({ path: UTF8ToString(path), x: x, y: y, opacity: opacity });
});

EM_JS(void, EndShown, (), {
    Module["lanewardenShown"] = Module["lanewardenShownNext"];
    Module["lanewardenShownChanges"] = (Module["lanewardenShownChanges"] || 0) + 1;
});
// clang-format on

}  // namespace

bool SdlPageWatches(const std::string& path)
{
    return PageWatches(path.c_str()) != 0;
}

void SdlPublishShownPictures(const std::vector<SdlShownPicture>& shown)
{
    BeginShown();
    for (const SdlShownPicture& draw : shown)
        AddShown(sdlPictures.pictures[static_cast<size_t>(draw.picture)].path.c_str(), draw.x, draw.y,
                 draw.opacity);
    EndShown();
}

extern "C" {

// The page's list, read again for the pictures already loaded: the page
// may have named them only after the game started.
EMSCRIPTEN_KEEPALIVE void lanewarden_watch_pictures()
{
    for (SdlPicture& picture : sdlPictures.pictures)
        picture.watched = SdlPageWatches(picture.path);
}

}  // extern "C"
