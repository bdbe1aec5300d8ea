/*
 * Checks which addresses Application opens as web pages, how it reports failures, how it quits the
 * game and where it keeps data. The page opener and the persistent data path are static state
 * shared by the whole process, so the tests clear them when they finish. Most page tests install
 * an opener of their own, call OpenWebPage, and compare three things: the returned value, what
 * reached the opener and the exact log line.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Sets an environment variable for one scope, putting back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change, because setenv
    // and unsetenv may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    // Empty when the variable was not set at all, which differs from being set to an empty string:
    // the destructor unsets it in the first case and restores "" in the second.
    std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
protected:
    // The opener from OpenIntoList captures this fixture, so leaving it installed would leave a
    // dangling pointer for later tests.
    void TearDown() override { Application::SetPageOpener(nullptr); }
    test::World world;
    std::vector<std::string> opened;
    void OpenIntoList() {
        Application::SetPageOpener([this](const std::string& url, std::string&) {
            opened.push_back(url);
            return true;
        });
    }
};

TEST_F(ApplicationTest, OpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/hushhouse/store", true},
        {"http://example.com/developer?id=Hush%20House", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"https://", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"xhttps://example.com", false},
        {"https://example.com:8080/a?b=c#d", true},
        {"https://[2001:db8::1]/store", true},
        {"http:///etc/passwd", false},
        {"http://?", false},
        {"http://#", false},
        {"http://:80/", false},
        {"https://example.com:99999/", false},
        {"https://example.com/\xc2\xa0x", false},             // no-break space
        {"https://example.com/\xe3\x80\x80x", false},         // ideographic space
        {"https://example.com/\xe2\x80\xa8x", false},         // line separator
        {"https://example.com/\xc2\x85x", false},             // NEL
        {"https://example.com/\xe2\x80\xaemoc.live", false},  // right-to-left override
        {"https://example.com/\xff\xfe", false},              // not UTF-8
        {"https://example.com/<script>", false},
        {"https://example.com/%zz", false},
        {"https://example.com/#a#b", false},
    };
    OpenIntoList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        // Lines logged before this call are dropped, so the comparison below sees just the one
        // line this case writes.
        world.TakeLog();
        EXPECT_EQ(Application::OpenWebPage(c.url), c.opens);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        // A refused address may hold line breaks or invalid bytes, so its log line goes through
        // Printable; an accepted one is logged as it is.
        std::string expected = c.opens ? "Application: opened " + c.url
                                       : "Application: refused to open \"" + Printable(c.url) +
                                             "\": only http and https addresses are opened";
        EXPECT_EQ(world.TakeLog(), std::vector<std::string>{expected});
    }
    // A huge address is refused, and the log line quotes it cut short.
    opened.clear();
    EXPECT_FALSE(Application::OpenWebPage("https://example.com/" + std::string(100000, 'a')));
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> log = world.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LT(log[0].size(), 400u);
    EXPECT_NE(log[0].find("(100020 bytes)"), std::string::npos) << log[0];
}

TEST_F(ApplicationTest, SaysSoWhenThereIsNoBrowserOrItFails) {
    // No opener is installed yet, which is the state the first message describes.
    EXPECT_FALSE(Application::OpenWebPage("https://example.com"));
    EXPECT_EQ(world.TakeLog(),
              std::vector<std::string>{"Application: no browser in this run for https://example.com"});
    Application::SetPageOpener([](const std::string&, std::string& error) {
        error = "no handler";
        return false;
    });
    EXPECT_FALSE(Application::OpenWebPage("https://example.com"));
    EXPECT_EQ(world.TakeLog(),
              std::vector<std::string>{"Application: cannot open https://example.com: no handler"});
}

TEST_F(ApplicationTest, QuitEndsTheRunningGame) {
    EXPECT_FALSE(world.runtime().quitRequested());
    Application::Quit();
    EXPECT_TRUE(world.runtime().quitRequested());
}

TEST(ApplicationDataFolder, FollowsTheXdgDataHomeElseTheHomeFolder) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/me");
        EXPECT_EQ(Application::DefaultDataFolder(), "/data/me/hushhouse");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/me");
        EXPECT_EQ(Application::DefaultDataFolder(), "/home/me/.local/share/hushhouse");
        // This hides the HOME set just above. The objects are destroyed in reverse order, so HOME
        // goes back to "/home/me" first and then to its value before the test.
        ScopedEnv noHome("HOME", "");
        EXPECT_EQ(Application::DefaultDataFolder(), "");
    }
    Application::SetPersistentDataPath("/tmp/somewhere");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/somewhere");
    // Clears the shared path so that later tests do not inherit it.
    Application::SetPersistentDataPath("");
}

}  // namespace
}  // namespace hh
