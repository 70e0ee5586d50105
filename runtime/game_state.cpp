#include "runtime/game_state.h"

namespace quorl {

void set_startup_values(GameState& s, DateTime now) {
    s.rate = 0;
    s.pushed = now;
    s.adshow = 0;
    s.difficulty = "Medium";
    s.backroom = Screen::Main;
    s.quiz = "";
    s.quizno = 0;
    s.name = "Guest";
    s.online = 0;
    s.mode = 1;
    s.points = 0;
    for (int i = 0; i < kCategorySlots; ++i) {
        s.CategoryLocked[i] = 0;
        s.CategoryScore[i] = 0;
        s.CategoryMedal[i] = 0;
    }
    for (int i = 2; i <= 7; ++i) s.CategoryLocked[i] = 1;
    s.music = 1;
    s.lastmusic = 1;
    s.totalpts = 0;
    s.stars = 0;
}

namespace {

template <class T>
Json optional_json(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace

Json state_json(const GameState& s) {
    Json j;
    j["name"] = s.name;
    j["mode"] = s.mode;
    j["online"] = s.online;
    j["quiz"] = s.quiz;
    j["quizno"] = s.quizno;
    j["difficulty"] = s.difficulty;
    j["points"] = s.points;
    j["totaltimer"] = optional_json(s.totaltimer);
    j["stars"] = s.stars;
    j["totalpts"] = s.totalpts;
    j["music"] = s.music;
    j["lastmusic"] = s.lastmusic;
    j["rate"] = s.rate;
    j["pushed"] = s.pushed;
    j["adshow"] = s.adshow;
    j["backroom"] = std::string(screen_name(s.backroom));
    j["CategoryLocked"] = s.CategoryLocked;
    j["CategoryScore"] = s.CategoryScore;
    j["CategoryMedal"] = s.CategoryMedal;
    j["on_click"] = s.on_click;
    j["ad"] = optional_json(s.ad);
    j["adurl"] = optional_json(s.adurl);
    j["bannerId"] = optional_json(s.bannerId);
    j["numentries"] = optional_json(s.numentries);
    j["playername"] = s.playername;
    j["playerid"] = s.playerid;
    j["playerrank"] = s.playerrank;
    j["playerscore"] = s.playerscore;
    return j;
}

}  // namespace quorl
