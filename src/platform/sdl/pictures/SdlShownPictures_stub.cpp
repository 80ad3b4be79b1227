// Desktops: no page watches the pictures.
#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"

bool SdlPageWatches(const std::string& /*path*/)
{
    return false;
}

void SdlPublishShownPictures(const std::vector<SdlShownPicture>& /*shown*/) {}
