/*
 * Converts between UTF-8 strings and filesystem paths, opens files through that conversion, and
 * words common file errors itself. A failed conversion comes back as an empty value, which callers
 * must test for.
 */
#include "platform/files/FilePath.h"

#include <cerrno>
#include <string_view>

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& utf8)
{
    try {
        // The char8_t view makes the constructor read the bytes as UTF-8, whatever the system's
        // code page.
        return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    } catch (const std::exception&) {
        return {};
    }
}

std::string Utf8FromPath(const fs::path& path)
{
    try {
        const std::u8string utf8 = path.u8string();
        return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    } catch (const std::exception&) {
        return "";
    }
}

std::FILE* OpenUtf8File(const std::string& utf8, const char* mode)
{
    const fs::path path = PathFromUtf8(utf8);
    // Covers an empty name as well as a failed conversion; fopen is not reached, so errno must be
    // set here.
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
#ifdef _WIN32
    // The wide call: the narrow one would read the name in the code page.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string FileErrorReason(const std::error_code& error)
{
    if (error == std::errc::no_such_file_or_directory)
        return "No such file or directory";
    if (error == std::errc::permission_denied)
        return "Permission denied";
    if (error == std::errc::too_many_symbolic_link_levels)
        return "Too many levels of symbolic links";
    if (error == std::errc::not_a_directory)
        return "Not a directory";
    // Other errors keep the system's wording, which may differ between platforms.
    return error.message();
}
