// The image strips the game draws: their files under content/, frame counts,
// sizes in design units, and where the origin of each image lies.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace quorl {

struct ImageDef {
    std::string name;
    // One file for the whole strip ("art/topbar.svg"), or a printf pattern with
    // the frame number ("pictures/%03d.svg", "art/btn_play_%d.svg").
    std::string file;
    int frames = 1;
    double w = 0, h = 0;
    // Drawn this far left and up of the entity's position.
    double origin_x = 0, origin_y = 0;
    // Pattern frames start at this number in the file names.
    int first_file = 0;
    // Strips made by turning frame 0: frame f is frame 0 turned f times this
    // many degrees clockwise about its centre.
    double rotate_step = 0;
};

class ArtCatalog {
public:
    ImageId add(ImageDef def);
    const ImageDef& operator[](ImageId id) const { return defs_[std::size_t(id)]; }
    ImageId find(const std::string& name) const;
    std::size_t size() const { return defs_.size(); }
    // The file of one frame, relative to the content folder; "" for a turned frame.
    std::string frame_file(ImageId id, int frame) const;

private:
    std::vector<ImageDef> defs_;
};

}  // namespace quorl
