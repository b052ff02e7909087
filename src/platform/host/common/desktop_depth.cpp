// The effective desktop depth shared by the game and the launcher.
#include "platform/host/common/desktop_depth.h"

#include <cstdlib>
#include <string>

#include "platform/host/common/process_lock.h"

namespace host {

int EffectiveDesktopDepth(int realDepth) {
  std::string depth = Env("RV_DESKTOP_DEPTH");
  if (depth == "real") return realDepth;
  return depth.empty() ? 16 : std::atoi(depth.c_str());
}

}  // namespace host
