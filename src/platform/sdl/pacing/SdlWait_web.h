// The browser's one wait, for the kit's other browser files.
#pragma once

// The game's turn ends here and resumes at the browser's next animation
// frame with that frame's time (ms); or with -1 when the tab is hidden or
// shown first, or, with `timeoutMs` > 0, once that long has passed.
double SdlDisplayTick(double timeoutMs);
