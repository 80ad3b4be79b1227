// Windows and the browser have their display built in.
#include <string>

#include "platform/sdl/core/SdlKitState.h"

std::string SdlMissingDisplayLibrary()
{
    return "";
}
