#include "platform/desktop/desktop_pictures.h"

#include <memory>

#include "platform/desktop/link_gate.h"
#include "platform/desktop/service_requests.h"

namespace quorl {

ImageId DesktopPictures::load(const std::string& url) {
    ImageId handle = next_++;
    // The header's size, written on the network thread before the answer is
    // queued and read on the frame thread after it is collected.
    auto size = std::make_shared<std::pair<int, int>>();
    // Runs on the network thread, so it holds nothing of this object's.
    auto decode = [decode = decode_, handle, size](std::string_view bytes, const ImageHeader& h) {
        *size = {h.width, h.height};
        return decode && decode(key(handle), bytes, h);
    };
    fetcher_.submit(image_request(url, decode, [this, handle, size, url](FetchResult& r) {
        if (r.ok()) {
            loaded_[handle] = *size;
            return;
        }
        log_.line("Picture not loaded (" + failure_text(r) + "): " + loggable_link(url));
    }));
    return handle;
}

std::optional<std::pair<int, int>> DesktopPictures::loaded_size(ImageId handle) {
    auto it = loaded_.find(handle);
    if (it == loaded_.end() || (kept_ && !kept_(key(handle)))) return std::nullopt;
    return it->second;
}

}  // namespace quorl
