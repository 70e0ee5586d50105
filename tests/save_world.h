// A saved file's test fixtures: states, a fresh data folder, and a game
// whose data folder is a real one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_storage.h"
#include "runtime/save_file.h"
#include "tests/test_world.h"

namespace quorl::test {

namespace fs = std::filesystem;

inline GameState startup() {
    GameState s;
    set_startup_values(s, 1798000000);
    return s;
}

inline GameState varied() {
    GameState s = startup();
    s.name = "Chiamaka";
    s.mode = 2;
    s.music = 2;
    s.lastmusic = 2;
    s.difficulty = "Hard";
    s.totalpts = 367.5;
    s.stars = 4;
    s.pushed = 1798345600.25;
    s.rate = 2;
    for (int i = 0; i < kCategorySlots; ++i) {
        s.CategoryLocked[i] = i % 2;
        s.CategoryScore[i] = (i % 40) * 7.5;
        s.CategoryMedal[i] = i % 6;
    }
    return s;
}

inline int count_keys(const std::string& text) {
    int n = 0;
    std::size_t pos = 0;
    while ((pos = text.find('=', pos)) != std::string::npos) ++n, ++pos;
    return n;
}

// A fresh folder, removed with everything in it.
struct TempDir {
    fs::path path;
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("quorl-save-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path / kSaveFile, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path file() const { return path / kSaveFile; }
};

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A game whose data folder is a real one.
struct FolderWorld {
    explicit FolderWorld(const fs::path& dir) : files(dir.string()) {
        w.platform.storage = &files;
        w.game.state = startup();
    }
    TestWorld w;
    FileStorage files;
};

}  // namespace quorl::test
