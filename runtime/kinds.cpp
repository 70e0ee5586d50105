#include "runtime/kinds.h"

#include <array>

#include "runtime/screens.h"

namespace quorl {

namespace {

constexpr std::array<std::string_view, std::size_t(Kind::Count)> kKindNames = {
#define QUORL_KIND_NAME(name) #name,
    QUORL_KINDS(QUORL_KIND_NAME)
#undef QUORL_KIND_NAME
};

constexpr std::array<std::string_view, 12> kScreenNames = {
    "Splash", "Mode", "Main", "Categories", "Quiz", "Results",
    "Instructions", "Difficulty", "About", "Ad", "Rate", "Profile"};

}  // namespace

std::string_view kind_name(Kind k) { return kKindNames[std::size_t(k)]; }

std::optional<Kind> kind_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return Kind(i);
    return std::nullopt;
}

std::string_view screen_name(Screen s) { return kScreenNames[std::size_t(s)]; }

std::optional<Screen> screen_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kScreenNames.size(); ++i)
        if (kScreenNames[i] == name) return Screen(i);
    return std::nullopt;
}

}  // namespace quorl
