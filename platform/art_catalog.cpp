#include "platform/art_catalog.h"

#include <cstdio>

namespace quorl {

ImageId ArtCatalog::add(ImageDef def) {
    defs_.push_back(std::move(def));
    return ImageId(defs_.size() - 1);
}

ImageId ArtCatalog::find(const std::string& name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name == name) return ImageId(i);
    return kNoImage;
}

std::string ArtCatalog::frame_file(ImageId id, int frame) const {
    const ImageDef& d = (*this)[id];
    if (d.rotate_step != 0) return d.file;
    if (d.file.find('%') == std::string::npos) return d.file;
    char buf[256];
    std::snprintf(buf, sizeof buf, d.file.c_str(), frame + d.first_file);
    return buf;
}

}  // namespace quorl
