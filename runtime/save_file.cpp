#include "runtime/save_file.h"

#include "runtime/game.h"

namespace quorl {

namespace {

void log_line(Game& game, const std::string& text) {
    if (game.platform.log) game.platform.log->line(text);
}

}  // namespace

void fun_save(Game& game) {
    if (game.save_blocked) {
        log_line(game, "Not saving data.ini: it could not be read at start-up and is kept as it is");
        return;
    }
    Storage* storage = game.platform.storage;
    if (!storage) return;
    if (storage->write_atomic(kSaveFile, save_text(game.state))) return;
    log_line(game, "Could not save data.ini; the old file is kept");
    // A data folder that cannot be written (read-only, or full) fails every
    // save of the run: the player hears of it once, as of an unreadable file.
    if (!game.save_failure_told) {
        game.save_failure_told = true;
        game.create(Kind::SaveNotice, 0, 0);
    }
}

void fun_load(Game& game) {
    Storage* storage = game.platform.storage;
    if (!storage) return;
    FileRead file = storage->read_file(kSaveFile, kMaxSaveBytes);
    switch (file.status) {
        case FileRead::Status::Read:
            load_text(game.state, file.bytes);
            return;
        case FileRead::Status::Missing:
            return;
        case FileRead::Status::Unreadable:
            // Saving would replace the player's real progress with a fresh
            // start, so the file stays untouched until the game is restarted.
            game.save_blocked = true;
            log_line(game, "Could not read data.ini (" + file.why +
                               "): progress starts afresh and nothing is saved this run");
            game.create(Kind::SaveNotice, 0, 0);
            return;
    }
}

}  // namespace quorl
