// The SDL kit's sound, as the rest of the kit drives it: the device opens
// and the effects load after the first frame has been shown, so start-up
// never waits for them; the focus pause pauses sound; the kit's end closes it.
#pragma once

#include <SDL.h>

// After every shown frame: opens the device the first time, and starts
// music that waited for another to fade out.
void SdlSoundFrame();
void SdlSoundPause(bool paused);
void SdlSoundEnd();
// SDL's word that an audio device went away (SDL_AUDIODEVICEREMOVED): if
// it is the sound's, said once, closed, and opened again by later frames.
void SdlSoundDeviceRemoved(const SDL_AudioDeviceEvent& removed);
// Whether the sound is muted (M), for a page that shows it.
bool SdlSoundMuted();

// Before SDL's audio starts: which of its drivers it may try (one the
// player named is left alone; SdlAudioDrivers_*.cpp). Around SDL's audio start and the device's
// opening: a driver's own complaints hushed, the kit saying one line.
void SdlChooseAudioDrivers();
void SdlHushAudioDriver(bool hush);
