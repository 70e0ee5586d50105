// Every kind of entity in the game, by the name the game's logic uses for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorl {

#define QUORL_KINDS(X)                                                                        \
    X(beforeSplash) X(SplashCtl) X(persistent) X(Banner)                                      \
    X(Topbar) X(BtnTopBack) X(BtnMenu) X(BtnHome) X(BtnLogout) X(BtnMute)                     \
    X(BtnPlay) X(BtnInstructions) X(BtnAbout) X(MoreGames) X(BtnOpen) X(LogoBig)              \
    X(InfoPage) X(ModeTitle) X(SaveNotice)                                                    \
    X(QuizFun) X(Clock) X(QuizA) X(QuizB) X(QuizC) X(QuizD) X(EfCorrect) X(EfCorrect2)        \
    X(EfWrong) X(Timesup)                                                                     \
    X(FunResults) X(BtnResultLeader) X(BtnPlayAgain) X(Medal) X(BigStar)                      \
    X(BtnAnswers) X(ReviewCard) X(ReviewPrev) X(ReviewNext) X(ReviewReport) X(ReviewReason)   \
    X(ReviewClose)                                                                            \
    X(CategoryFun) X(Category) X(CategoryPlay) X(CategoryUnlock) X(ListFooter)                \
    X(DiffEasy) X(DiffMedium) X(DiffHard) X(BtnStart) X(FunDifficulty)                        \
    X(LogoSm) X(BtnSign) X(BtnGuest) X(BtnContinue) X(TxtName) X(SelGender) X(SelAge)         \
    X(BtnProfile)                                                                             \
    X(BtnShare) X(Facebook) X(Twitter) X(Instagram) X(Shade) X(ShadeSocial) X(SaveCard)       \
    X(Later) X(BtnRate) X(RateApp)                                                            \
    X(AdView) X(CloseAd)                                                                      \
    X(PlayerFun) X(PlayerPlay) X(PlayerPrev)                                                  \
    X(FocusRing)

enum class Kind : std::uint8_t {
#define QUORL_KIND_ENUM(name) name,
    QUORL_KINDS(QUORL_KIND_ENUM)
#undef QUORL_KIND_ENUM
        Count
};

std::string_view kind_name(Kind k);
std::optional<Kind> kind_from_name(std::string_view name);

}  // namespace quorl
