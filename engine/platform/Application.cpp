/*
 * Keeps the page opener and the data path in function-local statics behind static methods, and
 * forwards quitting to the current runtime. A page request passes the address check, then the test
 * that an opener is set, then the opener itself, and every outcome writes one log line. Both
 * settings start empty, so the program sets them before game code can open pages or find its
 * folder.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WebAddress.h"

namespace hh {

namespace {

Application::PageOpener& Opener() {
    static Application::PageOpener opener;
    return opener;
}

std::string& DataPath() {
    static std::string path;
    return path;
}

// Addresses in log lines are cut short: a refused one may be of any length.
std::string Shown(std::string_view url) {
    constexpr std::size_t kShownBytes = 200;
    if (url.size() <= kShownBytes) return std::string(url);
    // An address of 250 bytes is logged as its first 200 bytes followed by "... (250 bytes)".
    return std::string(url.substr(0, kShownBytes)) + "... (" + std::to_string(url.size()) + " bytes)";
}

}  // namespace

void Application::Quit() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Quit();
}

bool Application::OpenWebPage(std::string_view url) {
    std::string text = Shown(url);
    if (!IsWebAddress(url)) {
        Log("Application: refused to open \"" + text + "\": only http and https addresses are opened");
        return false;
    }
    if (!Opener()) {
        Log("Application: no browser in this run for " + text);
        return false;
    }
    std::string error;
    // The opener gets its own std::string because a string_view need not end in a null byte. Its
    // error text is optional: when empty, the log line simply ends after the address.
    if (!Opener()(std::string(url), error)) {
        Log("Application: cannot open " + text + (error.empty() ? "" : ": " + error));
        return false;
    }
    Log("Application: opened " + text);
    return true;
}

void Application::SetPageOpener(PageOpener opener) {
    Opener() = std::move(opener);
}

const std::string& Application::persistentDataPath() {
    return DataPath();
}

void Application::SetPersistentDataPath(std::string path) {
    DataPath() = std::move(path);
}

std::string Application::DefaultDataFolder() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset, so the search goes on to HOME instead of
    // building a relative path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "hushhouse").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "hushhouse").string();
    return "";
}

}  // namespace hh
