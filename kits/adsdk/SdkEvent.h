#pragma once

#include <functional>
#include <vector>

#include "kits/adsdk/AdSdkHost.h"

namespace hh {

// An SDK event the game subscribes handlers to. Subscribing twice runs the handler twice, as the
// SDKs do; there is no unsubscribing. `Raise` hands the call to the host, so that the handlers run
// between frames on the main thread, never inside the SDK call that caused the event.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    [[nodiscard]] std::size_t handlerCount() const { return handlers_.size(); }

    void Raise(Args... args) const {
        AdSdkHost::Current().Post([handlers = handlers_, args...] {
            for (const Handler& h : handlers) h(args...);
        });
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace hh
