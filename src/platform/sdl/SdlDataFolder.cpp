#include "platform/sdl/SdlDataFolder.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "platform/files/FilePath.h"

#ifndef LANEWARDEN_DATA_DIR
#define LANEWARDEN_DATA_DIR "/usr/local/share/lanewarden"
#endif
#ifndef LANEWARDEN_DATA_FROM_BIN
#define LANEWARDEN_DATA_FROM_BIN "../share/lanewarden"
#endif

// The working directory first, so a game run from its source tree uses that
// tree; the installed folder is found from the executable before the fixed
// prefix, so an install under any prefix works and a launcher finds it.
// Roots stay UTF-8 (SDL's own form), whatever the system's code page.
std::string SdlFindDataRoot(const char* folder)
{
    std::vector<std::string> roots{""};
    if (char* base = SDL_GetBasePath()) {
        roots.emplace_back(base);
        roots.emplace_back(std::string(base) + LANEWARDEN_DATA_FROM_BIN + "/");
        SDL_free(base);
    }
    roots.emplace_back(std::string(LANEWARDEN_DATA_DIR) + "/");
    for (const std::string& root : roots) {
        std::error_code error;
        if (std::filesystem::is_directory(PathFromUtf8(root + folder), error))
            return root;
    }
    return "";
}
