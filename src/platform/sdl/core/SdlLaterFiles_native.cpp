// On desktops every file is there from the start.
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"

SdlFileState SdlLaterFile(const std::string&, int*, int*)
{
    return SdlFileState::Here;
}

unsigned SdlLaterFilesChanged()
{
    return 0;
}

void SdlWaitForLaterFiles(const std::vector<std::string>&, const std::function<void()>&) {}
