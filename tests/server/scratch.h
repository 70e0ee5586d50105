// Scratch folders, free ports and a throw-away PostgreSQL server for the
// service's tests. The server is started by the tests themselves, never
// assumed to be running.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quorl::testing {

std::string scratch_dir(const std::string& prefix);
int free_port();

// One PostgreSQL server for the whole test program, started on first use and
// stopped at exit; each caller gets a database of its own.
std::string fresh_postgres_database();

}  // namespace quorl::testing
