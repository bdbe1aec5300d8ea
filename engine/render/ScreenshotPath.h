#pragma once

#include <string>
#include <string_view>

namespace hh {

// Where a screenshot named `name` may be written: inside the data folder `dataDir`. The name is a
// relative path that stays inside it (no "..", not absolute) and ends in ".png", so that a name
// from a scene, a drive request or any later code can neither write elsewhere nor overwrite the
// preferences or the log beside it; a name holding a NUL byte is refused, since the file written
// would not be the one reported. Without a data folder (tests, tools) a name is taken as given,
// absolute or relative to the working folder, and only the NUL and ".png" rules hold.
//
// False, with the reason in `error`, for a name that breaks a rule.
bool ResolveScreenshotPath(std::string_view name, const std::string& dataDir, std::string& path,
                           std::string& error);

// Writes `bytes` to `path`, checking every step (open, write, flush, close), so that a full disk
// or a device that takes nothing (/dev/full) is reported, not answered as written.
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error);

}  // namespace hh
