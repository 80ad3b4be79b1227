// On Windows the kit leaves ending to SDL: no X server to lose, and no
// one sends SIGTERM.
#include "platform/sdl/core/SdlKitState.h"

void SdlPlatformStart() {}
