// The service's HTML pages, drawn on the server in the game's look. Every
// text that came from a player passes through html_escape.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

namespace quorl::service {

// Scores read as the game writes them: 42, or 22.50.
std::string score_text(double score);

std::string render_leaderboard(const std::string& board, const Page& page);
std::string render_event_counts(const std::vector<DayCount>& days);
// A page of our own about one of the game's categories: where the house ads
// and banners lead. It offers "Play Quorl Quiz" only when the web build is
// served at /play/, since a page never links to what is not there.
std::string render_about(const std::string& title, const std::string& text, bool play_link);
std::string render_not_found();
// Any page in the service's look: its header with the title and subtitle
// (both escaped here), then the body as given.
std::string render_page(const std::string& title, const std::string& subtitle, const std::string& body);

}  // namespace quorl::service
