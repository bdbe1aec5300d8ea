/*
 * Checks screenshot names and writes the files. ResolveScreenshotPath turns a name into a path,
 * joined to the data folder when one is given, and WriteWholeFile saves a block of bytes to a
 * path. Both return false with a message in error when they fail.
 */
#include "engine/render/ScreenshotPath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace hh {

bool ResolveScreenshotPath(std::string_view name, const std::string& dataDir, std::string& path,
                           std::string& error) {
    namespace fs = std::filesystem;
    // fopen stops at the first NUL, so a name such as "a", NUL, ".png" would pass the extension
    // test below and yet open a file called "a".
    if (name.find('\0') != std::string_view::npos) {
        error = "a screenshot name may not hold a NUL byte";
        return false;
    }
    if (name.empty()) {
        error = "a screenshot needs a file name";
        return false;
    }
    const fs::path given{std::string(name)};
    std::string extension = given.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png") {
        error = "a screenshot is a .png file";
        return false;
    }
    // Without a data folder the name is used as given, absolute or with "..".
    if (dataDir.empty()) {
        path = given.string();
        return true;
    }
    const bool climbs =
        std::any_of(given.begin(), given.end(), [](const fs::path& part) { return part == ".."; });
    // On Windows "C:x.png" has a root name and "\x.png" a root directory, yet neither is absolute.
    // Joining such a path could drop part of dataDir.
    if (given.is_absolute() || given.has_root_name() || given.has_root_directory() || climbs) {
        error = "a screenshot name is a path inside the data folder (no \"..\", not absolute)";
        return false;
    }
    path = (fs::path(dataDir) / given).string();
    return true;
}

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    // Kept now because fclose may change errno.
    int writeErrno = errno;
    // The call stands before "&& ok" so that the file is closed even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(writeErrno ? writeErrno : errno);
        // A cut-short image is no screenshot; a device or anything else is left alone.
        std::error_code ec;
        // symlink_status does not follow links, so a link at this path is left in place too.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
            std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

}  // namespace hh
