// A whole headless minute: the scenario runner plays the demo's office for 60 s of virtual time
// with the cursor moving, the office clock's macros running and the sound rendered to its hash.
// The counter is virtual seconds per CPU second of the runner (start-up included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

constexpr int kVirtualSeconds = 61;  // a second to load the office, then a minute in it

// The script: the mouse moves every 40 ms along a slow figure of eight over the office.
std::string WriteScript(const std::string& dir) {
  std::string path = dir + "/minute.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return "";
  std::fprintf(f,
               "set mainmenu start; set refresh 60; set windowed 1; set seed 3; set audio hash\n");
  for (int ms = 10; ms < kVirtualSeconds * 1000; ms += 40) {
    double t = ms / 1000.0;
    int x = 320 + static_cast<int>(280 * std::sin(t * 0.7));
    int y = 240 + static_cast<int>(200 * std::sin(t * 1.4));
    std::fprintf(f, "at %dms mouse %d %d\n", ms, x, y);
  }
  std::fprintf(f, "at %ds window close\nexpect exit 1\nexpect stdout \"OK. Bye!\"\n",
               kVirtualSeconds);
  return std::fclose(f) == 0 ? path : "";
}

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the runner once; answers its exit status (0: every expectation held).
int RunMinute(const std::string& script, const std::string& out) {
  std::string runner = RV_HEADLESS_PATH, game = RV_DEMO_GAME_DIR;
  const char* argv[] = {runner.c_str(), "--game",    game.c_str(), "--script", script.c_str(),
                        "--out",        out.c_str(), "--check",    nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, runner.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HeadlessOfficeMinute(benchmark::State& state) {
  char dir[] = "/tmp/rv_minute_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string script = WriteScript(dir);
  double cpu = 0;
  for (auto _ : state) {
    double before = ChildCpuSeconds();
    int status = RunMinute(script, std::string(dir) + "/out");
    double spent = ChildCpuSeconds() - before;
    if (status != 0) {
      state.SkipWithError(("the runner failed; see " + std::string(dir) + "/out").c_str());
      return;
    }
    state.SetIterationTime(spent);
    cpu += spent;
  }
  std::filesystem::remove_all(dir);
  if (cpu > 0)
    state.counters["virtual_s_per_cpu_s"] =
        static_cast<double>(state.iterations()) * kVirtualSeconds / cpu;
}
BENCHMARK(HeadlessOfficeMinute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
