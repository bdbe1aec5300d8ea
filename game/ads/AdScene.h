#pragma once

#include <array>
#include <utility>

namespace hh {

// The moment of the game an advertising request is made for; each has its own network rotation in
// the full advertising layer. The numbers are part of the interface: callers and scenes pass them
// as plain integers.
enum class AdScene {
    Mainmenu = 0,
    Loading1 = 1,
    Loading2 = 2,
    Pause = 3,
    Complete = 4,
    Fail = 5,
    Rewarded = 6,
    AppExit = 7,
    SelectionScene = 8,
};

constexpr auto EnumEntries(AdScene) {
    return std::array{std::pair{AdScene::Mainmenu, "Mainmenu"},
                      std::pair{AdScene::Loading1, "Loading1"},
                      std::pair{AdScene::Loading2, "Loading2"},
                      std::pair{AdScene::Pause, "Pause"},
                      std::pair{AdScene::Complete, "Complete"},
                      std::pair{AdScene::Fail, "Fail"},
                      std::pair{AdScene::Rewarded, "Rewarded"},
                      std::pair{AdScene::AppExit, "AppExit"},
                      std::pair{AdScene::SelectionScene, "SelectionScene"}};
}

}  // namespace hh
