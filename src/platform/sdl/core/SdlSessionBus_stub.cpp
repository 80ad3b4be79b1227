// Only Linux desktops have a session bus that libdbus would launch.
#include "platform/sdl/core/SdlKitState.h"

void SdlNoBusLaunch() {}
