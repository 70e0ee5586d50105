// The scripted driver: runs a script of input and inspection lines against a
// shell and prints what it holds as JSON lines.
#pragma once

#include <cstdio>
#include <istream>
#include <string>

#include "shell/shell.h"

namespace quorl {

class Driver {
public:
    Driver(Shell& shell, std::FILE* out, std::FILE* err);
    // Runs the lines of `in` in order; false when a line failed.
    bool run(std::istream& in);
    // One line; false with `error` set when it failed.
    bool line(const std::string& text, std::string& error);

    static Json entity_json(const Entity& e, const Game& g);

private:
    void frames(int n);
    void print(const Json& j);

    Shell& shell_;
    std::FILE* out_;
    std::FILE* err_;
    // Pointer transitions wait here and reach the game one per frame.
    struct Pending {
        enum Type { Press, Move, Release, Back, Wheel, KeyPress } type;
        double x, y;
        Key key = Key::None;
    };
    std::vector<Pending> pending_;
    double px_ = 0, py_ = 0;
    bool down_ = false;
};

}  // namespace quorl
