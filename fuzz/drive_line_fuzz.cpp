// Drive requests as the program reads them: each input is a few lines fed to one session, whose
// every answer must be one JSON line.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/DriveSession.h"
#include "app/EngineSetup.h"
#include "engine/core/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Runtime runtime;
    hh::app::DataFolder folder("");
    std::string error;
    hh::app::SetUpEngine(runtime, HH_CONTENT_DIR, error);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    hh::app::DriveSession session(runtime, "");
    session.Run(in, out);
    return 0;
}
