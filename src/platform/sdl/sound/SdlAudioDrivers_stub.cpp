// Where SDL has one audio driver that needs no care (Windows, the
// browser), the kit leaves SDL's choice alone and it says nothing.
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"

void SdlChooseAudioDrivers() {}
void SdlHushAudioDriver(bool) {}
