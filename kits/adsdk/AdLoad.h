#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kits/adsdk/AdNetworkBehaviour.h"

namespace hh {

// One advertisement of a stand-in SDK being loaded and kept until shown: a load takes its
// network's load time of real time and then fills or not by the network's fill chance. Loading
// again while a load runs starts it over (the first one's result is dropped). Copies share the
// same advertisement; a load still running when the last copy goes away reports nothing.
class AdLoad {
public:
    // Called between frames when a load ends: filled, or not with the SDK's message.
    using Done = std::function<void(bool filled, const std::string& message)>;

    explicit AdLoad(AdNetworkId network);

    void Load(Done done = {});
    [[nodiscard]] bool ready() const { return state_->ready; }
    [[nodiscard]] bool loading() const { return state_->loading; }
    // Showing uses the advertisement up.
    void Consume() { state_->ready = false; }
    [[nodiscard]] AdNetworkId network() const { return state_->network; }

private:
    struct State {
        AdNetworkId network;
        bool ready = false;
        bool loading = false;
        int generation = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace hh
