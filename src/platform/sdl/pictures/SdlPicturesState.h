// The picture files' own state: every decoded file, and the handles the
// game holds.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"

// The browser's page lays its touch words over the key hints of some
// pictures (web/touch.js): whether it watches the one at `path`, and, after
// a frame is shown whose watched pictures differ from the last one's, where
// they were drawn and how faded (in drawing order; SdlShownPictures_*.cpp).
// Elsewhere nothing is watched.
struct SdlShownPicture {
    int picture, x, y, opacity;
    bool operator==(const SdlShownPicture&) const = default;
};
bool SdlPageWatches(const std::string& path);
void SdlPublishShownPictures(const std::vector<SdlShownPicture>& shown);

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
