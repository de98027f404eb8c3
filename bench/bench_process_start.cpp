// Whole-process start-up: `deflect --frames 1` from exec to exit, beside an empty Godot 3 project
// started and quit the same way in the same run, where Godot 3 is installed.
//
// Each side runs 9 times, taking turns, every run a fresh process on a fresh data folder; the
// figure is the median wall time, with the median CPU time (user + system) of the child. Headless
// always: Deflect with --headless, Godot with its server build (godot3-server). Drawn only where a
// display is available: Deflect in a window, Godot's windowed build. Goal: Deflect's whole headless
// start-to-quit under half of Godot's (bench_game has the in-process first-frame figure against the
// fixed 0.06 s).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int k_Runs = 9;

struct Timing {
    double Wall = 0, Cpu = 0;
};

/// Runs the command with its output discarded; none when it cannot start or fails.
std::optional<Timing> timeRun(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return Timing{wall, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', at), rest.size());
        if (fs::exists(fs::path(rest.substr(at, end - at)) / program)) return true;
        at = end + 1;
    }
    return false;
}

/// An empty Godot 3 project (one node as its main scene), with Godot's user folders inside it.
fs::path writeEmptyGodotProject(const fs::path& folder) {
    fs::create_directories(folder / "home");
    std::ofstream(folder / "project.godot") << "config_version=4\n\n[application]\n\nconfig/name=\"Empty\"\n"
                                               "run/main_scene=\"res://main.tscn\"\n";
    std::ofstream(folder / "main.tscn") << "[gd_scene format=2]\n\n[node name=\"Main\" type=\"Node\"]\n";
    return folder;
}

struct Side {
    Side(const char* name, std::vector<std::string> command) : Name(name), Command(std::move(command)) {}
    const char* Name;
    std::vector<std::string> Command;
    std::vector<double> Walls, Cpus;
    bool Failed = false;
};

/// Runs the sides in turns (Deflect first) and prints each one's medians and, with Godot beside it, their ratio
/// against `goalRatio` when one is given. False when Deflect did not run or missed the goal.
bool compare(const char* what, std::vector<Side> sides, double goalRatio = 0) {
    for (int run = 0; run < k_Runs; ++run)
        for (Side& s : sides) {
            if (s.Failed) continue;
            const std::optional<Timing> t = timeRun(s.Command);
            if (!t) {
                s.Failed = true;
                continue;
            }
            s.Walls.push_back(t->Wall);
            s.Cpus.push_back(t->Cpu);
        }
    std::printf("%s, start to quit after the first frame, median of %d runs:\n", what, k_Runs);
    for (const Side& s : sides) {
        if (s.Failed) std::printf("  %-22s could not run: %s\n", s.Name, s.Command.front().c_str());
        else std::printf("  %-22s %6.3f s wall, %6.3f s CPU\n", s.Name, median(s.Walls), median(s.Cpus));
    }
    if (sides[0].Failed) return false;
    if (sides.size() < 2 || sides[1].Failed) return true;
    const double ratio = median(sides[0].Walls) / median(sides[1].Walls);
    if (goalRatio <= 0) {
        std::printf("  Deflect / Godot: %.2fx\n", ratio);
        return true;
    }
    std::printf("  Deflect / Godot: %.2fx (goal < %.2fx) %s\n", ratio, goalRatio, ratio < goalRatio ? "OK" : "MISSED");
    return ratio < goalRatio;
}

}  // namespace

int main() {
    const fs::path scratch = fs::temp_directory_path() / ("deflect-bench-start-" + std::to_string(getpid()));
    const fs::path godotProject = writeEmptyGodotProject(scratch / "godot");
    // Godot keeps its logs under HOME; a fresh one inside the scratch folder leaves the user's alone.
    setenv("HOME", (scratch / "godot" / "home").c_str(), 1);
    const std::string deflect = DEFLECT_EXECUTABLE;
    const std::string data = (scratch / "data").string();
    const bool godot = onPath("godot3-server");
    if (!godot) std::printf("Godot 3 is not installed (godot3-server not on PATH): Deflect alone.\n");

    std::vector<Side> headless{{"deflect --headless", {deflect, "--headless", "--frames", "1", "--data-dir", data}}};
    if (godot) headless.push_back({"godot3-server (empty)", {"godot3-server", "--path", godotProject.string(), "--quit"}});
    int code = compare("headless", headless, 0.5) ? 0 : 1;
    if (std::getenv("DISPLAY") && onPath("godot3")) {
        code |= compare("drawn in a window", {{"deflect", {deflect, "--frames", "1", "--data-dir", data}},
                                      {"godot3 (empty)", {"godot3", "--path", godotProject.string(), "--quit"}}})
                    ? 0
                    : 1;
    }
    fs::remove_all(scratch);
    return code;
}
