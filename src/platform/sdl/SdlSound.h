// The SDL kit's sound, as the rest of the kit drives it: the device opens
// and the effects load after the first frame has been shown, so start-up
// never waits for them; the focus pause pauses sound; the kit's end closes it.
#pragma once

// After every shown frame: opens the device the first time, and starts
// music that waited for another to fade out.
void SdlSoundFrame();
void SdlSoundPause(bool paused);
void SdlSoundEnd();
// Whether the sound is muted (M), for a page that shows it.
bool SdlSoundMuted();
