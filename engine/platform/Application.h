#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hh {

// The operating system as game code sees it: quitting, opening a web page in the browser, and the
// writable data folder. Process-wide, like the window.
class Application {
public:
    // Ends the running game: OnApplicationQuit on every active component, then the main loop
    // (window, headless or drive) stops. Nothing happens without a runtime.
    static void Quit();

    // Opens an http:// or https:// address in the browser and answers true once it was handed
    // over. The address is parsed first (IsWebAddress in WebAddress.h: a host, only the characters
    // an address may hold, a bounded length). Anything else (file:, javascript:, a bare word, an
    // empty host, a space of any script) is refused with the log line
    // `Application: refused to open "<url>": only http and https addresses are opened`, so data
    // from a scene or a server can never start a program. Runs without a browser (headless,
    // drive, tests) log `Application: no browser in this run for <url>` instead of opening it.
    static bool OpenWebPage(std::string_view url);

    // What opens pages; the window platform sets SDL's. Empty: no browser.
    using PageOpener = std::function<bool(const std::string& url, std::string& error)>;
    static void SetPageOpener(PageOpener opener);

    // The folder where the game may write (preferences, screenshots): set by the program from
    // --data-dir or DefaultDataFolder(); empty when it writes nowhere.
    [[nodiscard]] static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // $XDG_DATA_HOME/hushhouse, else $HOME/.local/share/hushhouse; empty when neither is set.
    [[nodiscard]] static std::string DefaultDataFolder();
};

}  // namespace hh
