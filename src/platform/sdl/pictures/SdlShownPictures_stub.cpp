// Desktops: no page watches the pictures.
#include <string>
#include <vector>

#include "platform/sdl/pictures/SdlPicturesState.h"

bool SdlPageWatches(const std::string& /*path*/)
{
    return false;
}

void SdlPublishShownPictures(const std::vector<SdlShownPicture>& /*shown*/) {}
