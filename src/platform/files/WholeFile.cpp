/*
 * Reads a file in stages: it looks at the kind and size through std::filesystem, then opens, reads
 * and compares the byte count. Each stage that fails returns its reason at once, and since the
 * buffer is cleared first and again after a failed read, a reason never comes with bytes.
 */
#include "platform/files/WholeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files/FilePath.h"

namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& utf8Path, long long maxBytes, std::vector<unsigned char>* bytes)
{
    bytes->clear();
    const fs::path file = PathFromUtf8(utf8Path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error)
        return FileErrorReason(error);
    if (fs::is_directory(status))
        return "it is a directory";
    if (!fs::is_regular_file(status))
        return "not a regular file";
    const uintmax_t size = fs::file_size(file, error);
    if (error)
        return FileErrorReason(error);
    if (size > static_cast<uintmax_t>(maxBytes))
        return "file larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";

    std::FILE* stream = OpenUtf8File(utf8Path, "rb");
    if (!stream)
        return FileErrorReason(std::error_code(errno, std::generic_category()));
    // One byte more than the size, to see a file that grew meanwhile.
    bytes->resize(static_cast<size_t>(size) + 1);
    // A file that shrank gives got < size, one that grew gives size + 1; an empty file asks for
    // one byte and gets 0, which matches.
    const size_t got = std::fread(bytes->data(), 1, bytes->size(), stream);
    const bool failed = std::ferror(stream) != 0;
    // Taken before fclose, which may overwrite errno.
    const int readError = errno;
    std::fclose(stream);
    if (failed || got != size) {
        bytes->clear();
        return failed ? std::strerror(readError) : "the file changed while it was read";
    }
    bytes->resize(got);
    return "";
}
