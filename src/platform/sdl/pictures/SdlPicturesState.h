// The picture files' own state: every decoded file, and the handles the
// game holds.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"

struct SdlPicturesState {
    std::vector<SdlPicture> pictures;
    std::unordered_map<std::string, int> pictureByPath;
    std::vector<int> pictureOfHandle;  // handle -> index into pictures
    int blendMode = 0;
    int blendOpacity = 255;
    // Plain draws of watched pictures: in the frame being drawn, and in the
    // last one shown.
    std::vector<SdlShownPicture> drawing, shown;
};

extern SdlPicturesState sdlPictures;
