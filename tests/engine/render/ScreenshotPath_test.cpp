/*
 * Checks how a requested screenshot name becomes a path, and that failed writes are reported.
 * Resolving returns either a path or a reason, and with a data folder set it refuses names that
 * lead out of it.
 */
#include "engine/render/ScreenshotPath.h"

#include <gtest/gtest.h>

#include <string>

namespace hh {
namespace {

using namespace std::string_literals;

TEST(ScreenshotPath, NamesStayInsideTheDataFolderAndArePngFiles) {
    struct Case {
        // A std::string, not a const char*, because one case holds a NUL byte in the middle. A
        // plain pointer would end there and the name would look like a.png.
        std::string name;
        std::string dataDir;
        const char* path;     // null when refused
        const char* refusal;  // a part of the reason
    };
    // Climbing is judged on the whole path: shots/../../escaped.png enters one folder and leaves
    // two, so it ends beside /data.
    const Case cases[] = {
        {"Screenshot1.png", "/data", "/data/Screenshot1.png", nullptr},
        {"shots/a.PNG", "/data", "/data/shots/a.PNG", nullptr},
        {"../escaped.png", "/data", nullptr, "inside the data folder"},
        {"shots/../../escaped.png", "/data", nullptr, "inside the data folder"},
        {"/tmp/anywhere.png", "/data", nullptr, "inside the data folder"},
        {"hushhouse.log", "/data", nullptr, ".png file"},
        {"prefs.sqlite3", "/data", nullptr, ".png file"},
        {"a.png\0.txt"s, "/data", nullptr, "NUL byte"},
        {"", "/data", nullptr, "needs a file name"},
        // Without a data folder a name is taken as given.
        {"/tmp/test-shot.png", "", "/tmp/test-shot.png", nullptr},
        {"/dev/full", "", nullptr, ".png file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        std::string error;
        const bool ok = ResolveScreenshotPath(c.name, c.dataDir, path, error);
        EXPECT_EQ(ok, c.path != nullptr) << error;
        if (c.path) {
            EXPECT_EQ(path, c.path);
        }
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

TEST(ScreenshotPath, AWriteThatDoesNotReachTheFileIsReported) {
    std::string error;
    const char bytes[] = "png";
    // On Linux /dev/full opens normally but fails every write for lack of space. With buffered
    // output that may surface only on flushing or closing, so success must not be reported before
    // then.
    EXPECT_FALSE(WriteWholeFile("/dev/full", bytes, sizeof bytes, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    // Here the file cannot even be opened, as its folder does not exist.
    EXPECT_FALSE(WriteWholeFile("/nonexistent-folder/x.png", bytes, sizeof bytes, error));
}

}  // namespace
}  // namespace hh
