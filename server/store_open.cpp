// Opening a store: SQLite here, PostgreSQL through its module, so that
// libpqxx is loaded only by a service that uses it. (store.cpp is built into
// that module too.)
#include <filesystem>
#include <stdexcept>

#include "server/modules.h"
#include "server/store.h"

namespace quorl::service {

std::unique_ptr<Store> open_store(const std::string& database_url, const std::string& data_dir) {
    if (database_url.rfind("postgresql://", 0) == 0 || database_url.rfind("postgres://", 0) == 0)
        return open_postgres_store(database_url, 16);
    if (!database_url.empty())
        throw std::runtime_error("the database URL must start with postgresql:// (or be empty for SQLite)");
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) throw std::runtime_error("cannot make the data folder " + data_dir + ": " + ec.message());
    return open_sqlite_store((std::filesystem::path(data_dir) / "quorl-service.db").string());
}

std::unique_ptr<Store> open_postgres_store(const std::string& url, int connections) {
    std::string why;
    const PostgresModule* m = postgres_module(&why);
    if (!m) throw std::runtime_error("PostgreSQL: " + why);
    std::unique_ptr<Store> store = m->open(url, connections, &why);
    if (!store) throw std::runtime_error(why);
    return store;
}

}  // namespace quorl::service
