// The files the page fetches after the first frame: whether each is here,
// and a frame waiting for those it draws.
#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pacing/SdlWait_web.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

// The files the page fetches after the first frame (web/index.html keeps
// them in the Map Module.lanewardenLater by the path the game gives): 1 still to
// come, 2 given up, 0 here or not one of them; a picture's size is the
// build's index's.
EM_JS(int, LaterFileState, (const char* path, int* width, int* height), {
    var later = Module["lanewardenLater"];
    var file = later && later.get(UTF8ToString(path));
    if (!file)
        return 0;
    if (width) {
        HEAP32[width >> 2] = file.width | 0;
        HEAP32[height >> 2] = file.height | 0;
    }
    return file.state === "coming" ? 1 : file.state === "gone" ? 2 : 0;
});

// Counts the files that arrived or were given up.
EM_JS(unsigned, LaterFileChanges, (), { return Module["lanewardenLaterChanges"] >>> 0; });

// The game is held up for these files (one path a line), or no longer
// (null): the page fetches them first and says so if it takes a while.
EM_JS(void, HeldUpFor, (const char* paths), {
    if (Module["onHeldUp"])
        Module["onHeldUp"](paths ? UTF8ToString(paths).split("\n") : null);
});

// clang-format on

}  // namespace

SdlFileState SdlLaterFile(const std::string& path, int* width, int* height)
{
    switch (LaterFileState(path.c_str(), width, height)) {
    case 1:
        return SdlFileState::ToCome;
    case 2:
        return SdlFileState::GivenUp;
    default:
        return SdlFileState::Here;
    }
}

unsigned SdlLaterFilesChanged()
{
    return LaterFileChanges();
}

// WAITS: a frame that draws a picture whose file is still to come waits
// here (from SdlDrawHeld), through the display tick like every other wait,
// so the page gets its turn and fetches it. A hidden tab gets no display
// ticks: it looks again every 100 ms.
void SdlWaitForLaterFiles(const std::vector<std::string>& paths, const std::function<void()>& arrived)
{
    const auto toCome = [&paths] {
        return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
            return LaterFileState(path.c_str(), nullptr, nullptr) == 1;
        });
    };
    if (!toCome())
        return;
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : "\n") + path;
    HeldUpFor(list.c_str());
    SdlLaterFilesWatch watch;
    watch.changed();
    while (toCome()) {
        SdlDisplayTick(100.0);
        if (arrived && watch.changed() && toCome())
            arrived();
    }
    HeldUpFor(nullptr);
}
