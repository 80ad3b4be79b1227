#include "platform/sdl/core/SdlDataFolder.h"

#include <SDL.h>

#include <filesystem>

#include "platform/files/FilePath.h"

#ifndef LANEWARDEN_DATA_DIR
#define LANEWARDEN_DATA_DIR "/usr/local/share/lanewarden"
#endif
#ifndef LANEWARDEN_DATA_FROM_BIN
#define LANEWARDEN_DATA_FROM_BIN "../share/lanewarden"
#endif

namespace {

constexpr size_t DataKinds = std::size(SdlDataMarks);

struct Chosen {
    std::string root;
    bool looked = false;
};
Chosen chosen[DataKinds];

}  // namespace

// The working directory first, so a game run from its source tree or from
// an unpacked folder uses that folder; the installed folder is found from
// the executable before the fixed prefix, so an install under any prefix
// works and a launcher finds it.
// Roots stay UTF-8 (SDL's own form), whatever the system's code page.
std::vector<std::string> SdlDataRoots()
{
    std::vector<std::string> roots{""};
    if (char* base = SDL_GetBasePath()) {
        roots.emplace_back(base);
        roots.emplace_back(std::string(base) + LANEWARDEN_DATA_FROM_BIN + "/");
        SDL_free(base);
    }
    roots.emplace_back(std::string(LANEWARDEN_DATA_DIR) + "/");
    return roots;
}

std::string SdlFindDataRoot(SdlData data, const std::vector<std::string>& roots)
{
    const char* own = SdlDataMarks[static_cast<int>(data)];
    for (const std::string& root : roots) {
        std::error_code error;
        if (std::filesystem::is_regular_file(PathFromUtf8(root + own), error))
            return root;
    }
    return "";
}

std::string SdlDataFile(SdlData data, const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return SdlDataRoot(data) + path;
}

const std::string& SdlDataRoot(SdlData data)
{
    Chosen& kind = chosen[static_cast<int>(data)];
    if (!kind.looked) {
        kind.root = SdlFindDataRoot(data, SdlDataRoots());
        kind.looked = true;
    }
    return kind.root;
}

void SdlForgetDataRoots()
{
    for (Chosen& kind : chosen)
        kind = Chosen{};
}
