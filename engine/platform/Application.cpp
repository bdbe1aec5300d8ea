#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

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

// http:// or https:// followed by a host: the scheme in any case, nothing before it, and no
// control characters or spaces anywhere (a browser would read those differently than we do).
bool IsWebAddress(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    auto starts = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

void Application::Quit() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Quit();
}

bool Application::OpenWebPage(std::string_view url) {
    std::string text(url);
    if (!IsWebAddress(url)) {
        Log("Application: refused to open \"" + text + "\": only http and https addresses are opened");
        return false;
    }
    if (!Opener()) {
        Log("Application: no browser in this run for " + text);
        return false;
    }
    std::string error;
    if (!Opener()(text, error)) {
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "hushhouse").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "hushhouse").string();
    return "";
}

}  // namespace hh
