// Runs a driver script against a fresh headless game, as the binary would.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/driver.h"
#include "shell/headless_shell.h"

namespace quorl::test {

struct ScriptRun {
    std::string out, err;
    bool ok = false;
};

inline std::string fresh_dir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("quorl-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

inline ScriptRun run_script(const std::string& script, const std::string& dir,
                            std::optional<std::uint64_t> seed = {}) {
    HeadlessShell shell({dir, seed, {}});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Driver driver(shell, out, err);
    std::istringstream in(script);
    ScriptRun r;
    r.ok = driver.run(in);
    auto slurp = [](std::FILE* f) {
        std::string s;
        std::rewind(f);
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// The JSON lines a script printed.
inline std::vector<Json> lines(const std::string& out) {
    std::vector<Json> all;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) all.push_back(Json::parse(line));
    return all;
}

}  // namespace quorl::test
