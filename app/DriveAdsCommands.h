#pragma once

#include "app/DriveRequest.h"

namespace hh {
class Runtime;
}

namespace hh::app {

// The drive protocol's commands for the stand-in advertising SDKs (docs/drive-protocol.md).
// "ads.set": one network's test-mode behaviour, all keys or none; answers it as it now is.
void AdsSetCommand(Runtime& runtime, const Request& r, Reply& a);
// "ads.close": closes the test advertisement on screen; answers which one, and whether one was up.
void AdsCloseCommand(Runtime& runtime, Reply& a);

}  // namespace hh::app
