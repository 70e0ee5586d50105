#include "server/modules.h"

namespace quorl::service {

const DrawingModule* drawing_module(std::string* why) {
    static Module m(kDrawingFile, kDrawingEntry, module_dirs());
    return static_cast<const DrawingModule*>(m.table(why));
}

const PostgresModule* postgres_module(std::string* why) {
    static Module m(kPostgresFile, kPostgresEntry, module_dirs());
    return static_cast<const PostgresModule*>(m.table(why));
}

}  // namespace quorl::service
