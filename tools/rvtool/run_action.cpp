// The dispatch of a subcommand's actions, one for all of them.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

int RunAction(const char* command, const char* help, int argc, char** argv,
              std::initializer_list<Action> actions) {
  // --help or -h anywhere, even after the action word, prints the help and exits 0.
  for (int i = 0; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(help, stdout);
      return 0;
    }
  if (argc < 1) {
    std::string names;
    size_t k = 0;
    for (const Action& a : actions) {
      // Names are joined as "a, b or c", e.g. "create, list, extract or verify"; a single action
      // is printed alone.
      if (k > 0) names += k + 1 == actions.size() ? " or " : ", ";
      names += a.name;
      ++k;
    }
    std::fprintf(stderr, "rvtool %s: missing action: %s (see --help)\n", command, names.c_str());
    return 1;
  }
  for (const Action& a : actions)
    if (std::strcmp(argv[0], a.name) == 0) return a.run(argc - 1, argv + 1);
  std::fprintf(stderr, "rvtool %s: unknown action '%s' (see rvtool %s --help)\n", command, argv[0],
               command);
  return 1;
}
