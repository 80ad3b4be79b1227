// On Windows SDL gives its windows the executable's own icon, drawn at
// every size Windows shows; the browser's tab shows the page's own.
#include "platform/sdl/core/SdlKitState.h"

void SdlSetWindowIcon() {}
