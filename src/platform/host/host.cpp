// The installed backend.
#include "platform/host/host.h"

namespace host {

namespace {
Host installed;
}

Host& Get() { return installed; }
void Install(const Host& h) { installed = h; }

}  // namespace host
