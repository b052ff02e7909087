// Switches that test runs set for the whole process.
#include "platform/host/common/test_switches.h"

namespace host {

bool mainMenuStart = false;
std::vector<std::pair<std::string, int>> startVariables;

}  // namespace host
