#include "platform/desktop/serving_module.h"

#include "server/module_loader.h"

namespace quorl {

const ServingModule* serving_module(std::string* why) {
    static service::Module m(kServingFile, kServingEntry, service::module_dirs(), "quorl-quiz");
    return static_cast<const ServingModule*>(m.table(why));
}

}  // namespace quorl
