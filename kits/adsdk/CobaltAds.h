#pragma once

#include <map>
#include <string>

#include "engine/core/Runtime.h"

namespace hh {

// Cobalt's ad request: the targeting extras sent with a load, key and value texts.
class CobaltAdRequest {
public:
    CobaltAdRequest& AddExtra(const std::string& key, const std::string& value) {
        extras_[key] = value;
        return *this;
    }
    [[nodiscard]] const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

// The Cobalt SDK's start-up, once per running game (a stand-in: it only records the application
// id, which is never logged).
class CobaltAds : public Subsystem {
public:
    explicit CobaltAds(Runtime&) {}

    static void Initialize(const std::string& appId);
    static CobaltAds& Current() { return Runtime::Current().Get<CobaltAds>(); }

    [[nodiscard]] int initializeCount() const { return initializeCount_; }
    [[nodiscard]] const std::string& appId() const { return appId_; }

private:
    int initializeCount_ = 0;
    std::string appId_;
};

}  // namespace hh
