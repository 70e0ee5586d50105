// Players' reports of questions and the studio's pages of them.
#pragma once

#include <httplib.h>

#include <map>
#include <string>
#include <vector>

#include "server/service.h"
#include "server/store.h"

namespace quorl::service {

// POST /api/v1/reports; GET /studio/reports and /studio/reports.json behind
// the studio's credential (Options::studio_key_sha256).
void install_report_routes(Router& server, Service& service);

// The reports of one entry: how many, by reason, the newest one (whose texts
// the page shows) and the players' own lines.
struct ReportedEntry {
    long count = 0;
    std::map<std::string, long> reasons;
    ReportRow latest;
    std::vector<std::string> notes;
};
// By bank and entry, the most reported first.
std::vector<ReportedEntry> group_reports(const std::vector<ReportRow>& newest_first);
std::string render_reports(const std::vector<ReportedEntry>& entries);

// Two digests compared in a time that does not depend on where they differ.
bool same_digest(const std::string& a, const std::string& b);

}  // namespace quorl::service
