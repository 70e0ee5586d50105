// One schema for both stores, built by numbered migrations. A migration is
// never edited once released: a change to the schema is a new number.
#pragma once

#include <vector>

namespace quorl::service {

struct Migration {
    int version;
    const char* what;
    // The same tables in each store's dialect.
    const char* sqlite;
    const char* postgres;
};

const std::vector<Migration>& migrations();

}  // namespace quorl::service
