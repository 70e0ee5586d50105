// Where the game's content lies, found from the game's own binary: installed
// beside it (share/games/quorl-quiz/content from games/), or, run from the
// build tree, the build's generated content/ (sounds) and the source tree's
// content/, searched in order. QUORL_CONTENT names a folder searched first.
#pragma once

#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

struct ContentPaths {
    std::vector<std::string> roots;
    std::string resolve(const std::string& relative) const;
};

ContentPaths default_content_paths();

// Reads content files by their path under content/.
class ContentStorage final : public Storage {
public:
    explicit ContentStorage(const ContentPaths& paths) : paths_(paths) {}
    FileRead read_file(const std::string& name, std::size_t max_bytes) override;
    bool write_atomic(const std::string&, const std::string&) override { return false; }

private:
    const ContentPaths& paths_;
};

}  // namespace quorl
