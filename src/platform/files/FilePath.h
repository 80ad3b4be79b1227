// Paths as the kits carry them: UTF-8 in a std::string, the way SDL gives
// and takes them (SDL_GetBasePath, SDL_RWFromFile). std::filesystem and
// fopen would read such a string in the system's code page on Windows, so
// a folder named in any other script is not found; every path goes through
// these on its way to the system.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// The path a UTF-8 string names; empty if it is not valid UTF-8 where the
// system needs it converted (Windows).
std::filesystem::path PathFromUtf8(const std::string& utf8);

// A path as UTF-8, for messages and for SDL; "" if the system's name has
// no UTF-8 form (a lone UTF-16 surrogate on Windows).
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen of a UTF-8 path; errno says why when it returns null.
std::FILE* OpenUtf8File(const std::string& utf8, const char* mode);

// Why a file could not be read, in the same words on every system
// (Windows words its own messages otherwise).
std::string FileErrorReason(const std::error_code& error);
