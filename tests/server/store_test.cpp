// One table of store cases, run against SQLite and against a real
// PostgreSQL server that the test starts itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <chrono>
#include <thread>

#include "server/crypto.h"
#include "server/store.h"
#include "tests/server/scratch.h"

namespace quorl::service {
namespace {

constexpr Seconds kNow = 1'766'534'400;  // 2025-12-24 00:00 UTC
constexpr Seconds kDay = 86400;
const PostLimit kScores{"score", 10};
const std::string kBoard = "CgkQuorlQuizTotalPoints";

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") store_ = open_store("", quorl::testing::scratch_dir("quorl-store"));
        else store_ = open_store(quorl::testing::fresh_postgres_database(), "");
    }

    // Signs the device in and returns the new session's token hash.
    std::string sign_in(const std::string& device, const std::string& name, Seconds now = kNow,
                        Seconds life = 90 * kDay) {
        std::string hash = sha256_hex(random_hex(32));
        store_->sign_in(device, name, hash, now, now + life);
        return hash;
    }
    Posted post(const std::string& token, double score, Seconds now = kNow) {
        return store_->post_score(token, kBoard, score, now, kScores);
    }

    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, OneDeviceIsOnePlayerRenamedOnEachSignIn) {
    std::string a = sign_in("phone-1", "Ada");
    std::string b = sign_in("phone-1", "Ada Obi");
    std::string c = sign_in("phone-2", "Bola");
    auto pa = store_->session_player(a, kNow), pb = store_->session_player(b, kNow), pc = store_->session_player(c, kNow);
    ASSERT_TRUE(pa && pb && pc);
    EXPECT_EQ(pa->id, pb->id);
    EXPECT_EQ(pb->name, "Ada Obi");
    EXPECT_NE(pa->id, pc->id);
    EXPECT_EQ(store_->player(pa->id)->name, "Ada Obi");
    EXPECT_FALSE(store_->player("p0000000000000000"));
    auto renamed = store_->rename(a, "Adaeze", kNow);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(store_->player(pa->id)->name, "Adaeze");
    EXPECT_FALSE(store_->rename(sha256_hex("unknown"), "Nobody", kNow));
}

TEST_P(StoreTest, SessionsEndAndExpire) {
    std::string t = sign_in("phone-1", "Ada", kNow, kDay);
    EXPECT_TRUE(store_->session_player(t, kNow + kDay - 1));
    EXPECT_FALSE(store_->session_player(t, kNow + kDay));
    EXPECT_EQ(post(t, 10, kNow + kDay).outcome, Outcome::Unauthorized);
    std::string u = sign_in("phone-1", "Ada");
    store_->end_session(u);
    EXPECT_FALSE(store_->session_player(u, kNow));
    EXPECT_EQ(post(u, 10).outcome, Outcome::Unauthorized);
    EXPECT_EQ(store_->entries(kBoard, 1, 100)->count, 0);
}

// A session that has posted before, and so may be known without asking the
// database, still ends, expires and follows its player's renames.
TEST_P(StoreTest, ASessionThatPostedStillEndsExpiresAndFollowsRenames) {
    std::string t = sign_in("phone-1", "Ada");
    std::string u = sign_in("phone-2", "Bola", kNow, kDay);
    auto top = [&] {
        const Page page = *store_->entries(kBoard, 1, 1);
        return page.entries.empty() ? std::string() : page.entries[0].name + std::to_string(long(page.entries[0].score));
    };
    ASSERT_EQ(post(t, 10).outcome, Outcome::Done);
    ASSERT_EQ(post(u, 5).outcome, Outcome::Done);
    store_->rename(t, "Adaeze", kNow);
    EXPECT_EQ(top(), "Adaeze10");
    EXPECT_EQ(post(t, 20, kNow + 1).outcome, Outcome::Done);
    EXPECT_EQ(top(), "Adaeze20");
    sign_in("phone-1", "Obi");  // renames the device's player; t still signs them
    EXPECT_EQ(top(), "Obi20");
    EXPECT_EQ(post(t, 30, kNow + 2).outcome, Outcome::Done);
    EXPECT_EQ(top(), "Obi30");
    store_->end_session(t);
    EXPECT_EQ(post(t, 40, kNow + 3).outcome, Outcome::Unauthorized);
    EXPECT_EQ(top(), "Obi30");
    EXPECT_EQ(post(u, 6, kNow + kDay).outcome, Outcome::Unauthorized);
    EXPECT_EQ(post(u, 7, kNow + kDay - 1).outcome, Outcome::Done);
}

TEST_P(StoreTest, TheBestScoreIsKept) {
    std::string t = sign_in("phone-1", "Ada");
    struct Case {
        double score, best;
    };
    for (Case c : {Case{22.5, 22.5}, Case{10, 22.5}, Case{22.5, 22.5}, Case{2100, 2100}, Case{0, 2100}}) {
        Posted p = post(t, c.score);
        EXPECT_EQ(p.outcome, Outcome::Done);
        EXPECT_EQ(p.best, c.best) << c.score;
        EXPECT_EQ(p.rank, 1);
    }
    const Page page = *store_->entries(kBoard, 1, 100);
    ASSERT_EQ(page.entries.size(), 1u);
    EXPECT_EQ(page.entries[0].score, 2100);
}

TEST_P(StoreTest, EqualScoresShareARank) {
    const double scores[] = {42.5, 50, 42.5, 30};
    for (int i = 0; i < 4; ++i) post(sign_in("d" + std::to_string(i), "P" + std::to_string(i)), scores[i], kNow + i);
    const Page page = *store_->entries(kBoard, 1, 100);
    EXPECT_EQ(page.count, 4);
    std::vector<long> ranks;
    std::vector<double> got;
    for (auto& e : page.entries) ranks.push_back(e.rank), got.push_back(e.score);
    EXPECT_EQ(ranks, (std::vector<long>{1, 2, 2, 4}));
    EXPECT_EQ(got, (std::vector<double>{50, 42.5, 42.5, 30}));
    // Of the tied pair, the one who got there first stands first.
    EXPECT_EQ(page.entries[1].name, "P0");
    // A post answers the rank of the best.
    EXPECT_EQ(post(sign_in("d9", "Late"), 42.5).rank, 2);
}

// 250 players, many of them tied, against a ranking made the slow way.
TEST_P(StoreTest, PositionsOfTwoHundredFiftyPlayers) {
    std::vector<double> scores;
    for (int i = 0; i < 250; ++i) {
        double s = ((i * 37) % 90) * 7.5 + (i % 3 == 0 ? 0.5 : 0);
        scores.push_back(s);
        post(sign_in("dev" + std::to_string(i), "Player " + std::to_string(i)), s);
    }
    std::vector<double> sorted = scores;
    std::sort(sorted.rbegin(), sorted.rend());
    auto rank_of = [&](double s) { return 1 + long(std::count_if(sorted.begin(), sorted.end(), [&](double x) { return x > s; })); };
    struct Window {
        long first, last;
    };
    for (Window w : {Window{1, 100}, Window{101, 200}, Window{151, 250}, Window{240, 260}, Window{250, 250}}) {
        const Page page = *store_->entries(kBoard, w.first, w.last);
        EXPECT_EQ(page.count, 250);
        long expect = std::min(w.last, 250L) - w.first + 1;
        ASSERT_EQ(long(page.entries.size()), expect) << w.first;
        for (long i = 0; i < expect; ++i) {
            const Entry& e = page.entries[std::size_t(i)];
            EXPECT_EQ(e.score, sorted[std::size_t(w.first - 1 + i)]) << "position " << w.first + i;
            EXPECT_EQ(e.rank, rank_of(e.score)) << "position " << w.first + i;
        }
    }
    EXPECT_TRUE(store_->entries(kBoard, 251, 300)->entries.empty());
    EXPECT_TRUE(store_->entries("EmptyBoard", 1, 100)->entries.empty());
}

// Pages read again between posts, renames and sign-ins: each read shows
// every change made before it (SQLite serves unchanged pages again).
TEST_P(StoreTest, TopPagesFollowEveryChange) {
    std::string a = sign_in("a", "A"), b = sign_in("b", "B"), c = sign_in("c", "C");
    post(a, 30, kNow), post(b, 20, kNow + 1), post(c, 10, kNow + 2);
    auto names = [&](long n) {
        std::string out;
        const Page page = *store_->entries(kBoard, 1, n);
        for (const auto& e : page.entries) out += e.name + std::to_string(long(e.score)) + " ";
        return out + "/" + std::to_string(page.count);
    };
    EXPECT_EQ(names(2), "A30 B20 /3");
    post(c, 15, kNow + 3);  // below the page: the same page holds
    EXPECT_EQ(names(2), "A30 B20 /3");
    post(c, 25, kNow + 4);  // into the page
    EXPECT_EQ(names(2), "A30 C25 /3");
    EXPECT_EQ(names(3), "A30 C25 B20 /3");
    post(sign_in("d", "D"), 1, kNow + 5);  // a new player changes the count
    EXPECT_EQ(names(2), "A30 C25 /4");
    store_->rename(a, "Ada", kNow);
    EXPECT_EQ(names(2), "Ada30 C25 /4");
    sign_in("c", "Chidi");
    EXPECT_EQ(names(2), "Ada30 Chidi25 /4");
    post(b, 99, kNow + 6);
    EXPECT_EQ(names(2), "B99 Ada30 /4");
}

// Random posts among a few players, each followed by reads of the top pages,
// against the ranking worked out here.
TEST_P(StoreTest, TopPagesStayRightUnderRandomPosts) {
    struct Best {
        double score;
        Seconds at;
        std::string id, name;
    };
    std::vector<std::string> tokens;
    std::map<std::string, Best> best;  // by token
    for (int i = 0; i < 12; ++i) tokens.push_back(sign_in("r" + std::to_string(i), "R" + std::to_string(i)));
    std::mt19937 rng(5);
    for (int step = 0; step < 150; ++step) {
        const std::string& t = tokens[rng() % tokens.size()];
        double score = double(rng() % 40) * 2.5;
        Seconds at = kNow + step / 3;  // some posts share a second
        ASSERT_EQ(store_->post_score(t, kBoard, score, at, {"score", 1000}).outcome, Outcome::Done);
        auto it = best.find(t);
        if (it == best.end() || score > it->second.score) {
            auto p = store_->session_player(t, kNow);
            best[t] = {score, at, p->id, p->name};
        }
        std::vector<Best> expect;
        for (auto& [tok, b] : best) expect.push_back(b);
        std::sort(expect.begin(), expect.end(), [](const Best& a, const Best& b) {
            return a.score != b.score ? a.score > b.score : a.at != b.at ? a.at < b.at : a.id < b.id;
        });
        for (long n : {3L, 8L}) {
            const Page page = *store_->entries(kBoard, 1, n);
            ASSERT_EQ(page.count, long(best.size()));
            ASSERT_EQ(long(page.entries.size()), std::min(n, long(expect.size())));
            for (std::size_t i = 0; i < page.entries.size(); ++i) {
                ASSERT_EQ(page.entries[i].player_id, expect[i].id) << "step " << step << " position " << i + 1;
                ASSERT_EQ(page.entries[i].score, expect[i].score);
                long rank = i > 0 && expect[i].score == expect[i - 1].score ? page.entries[i - 1].rank : long(i) + 1;
                ASSERT_EQ(page.entries[i].rank, rank);
            }
        }
    }
}

TEST_P(StoreTest, AFloodOfPostsIsRefusedAndChangesNothing) {
    std::string t = sign_in("phone-1", "Ada");
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(post(t, i).outcome, Outcome::Done);
    Posted refused = post(t, 2000);
    EXPECT_EQ(refused.outcome, Outcome::RateLimited);
    EXPECT_EQ(store_->entries(kBoard, 1, 1)->entries.at(0).score, 10);
    // Refused posts do not count: the next minute has its ten again.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(post(t, 11 + i, kNow + 60).outcome, Outcome::Done);
    EXPECT_EQ(post(t, 99, kNow + 61).outcome, Outcome::RateLimited);
    // Another player's token has its own count.
    EXPECT_EQ(post(sign_in("phone-2", "Bola"), 5, kNow + 61).outcome, Outcome::Done);
}

TEST_P(StoreTest, EventsAreCountedByDayAndLabel) {
    std::string t = sign_in("phone-1", "Ada");
    const PostLimit limit{"event", 3};
    auto add = [&](const std::optional<std::string>& token, const char* label, Seconds now) {
        return store_->add_event(token, {"Quiz App", label, 1}, now, limit);
    };
    EXPECT_EQ(add(t, "Shared", kNow), Outcome::Done);
    EXPECT_EQ(add(t, "Shared", kNow + 1), Outcome::Done);
    EXPECT_EQ(add(t, "Replay Click", kNow + 2), Outcome::Done);
    EXPECT_EQ(add(t, "Shared", kNow + 3), Outcome::RateLimited);
    EXPECT_EQ(add(std::nullopt, "Shared", kNow + 3), Outcome::Done);
    EXPECT_EQ(add(sha256_hex("nobody"), "Shared", kNow + 3), Outcome::Unauthorized);
    EXPECT_EQ(add(std::nullopt, "Ad Click", kNow + kDay), Outcome::Done);
    auto counts = store_->event_counts(utc_day(kNow));
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].day, "2025-12-25");
    EXPECT_EQ(counts[0].label, "Ad Click");
    EXPECT_EQ(counts[1].label, "Replay Click");
    EXPECT_EQ(counts[2].label, "Shared");
    EXPECT_EQ(counts[2].count, 3);
    EXPECT_EQ(store_->event_counts(utc_day(kNow + kDay)).size(), 1u);
}

// Reports keep the texts as the game showed them, newest first, count
// against their own limit and need a live session.
TEST_P(StoreTest, ReportsAreKeptWithTheirTextsAndLimitedPerToken) {
    std::string t = sign_in("phone-1", "Ada");
    const PostLimit limit{"report", 2};
    ReportIn r{"Politics & History", 31, "Which <b>kingdom</b>?", "", "Benin", "unclear", "Ẹ jọ̀ọ́, 'fix' \"it\""};
    EXPECT_EQ(store_->add_report(t, r, kNow, limit), Outcome::Done);
    ReportIn second = r;
    second.entry = 7, second.reason = "typo", second.text = "";
    EXPECT_EQ(store_->add_report(t, second, kNow + 1, limit), Outcome::Done);
    EXPECT_EQ(store_->add_report(t, r, kNow + 2, limit), Outcome::RateLimited);
    // Scores keep their own count.
    EXPECT_EQ(post(t, 5, kNow + 2).outcome, Outcome::Done);
    EXPECT_EQ(store_->add_report(sha256_hex("nobody"), r, kNow + 2, limit), Outcome::Unauthorized);
    EXPECT_EQ(store_->add_report(t, r, kNow + 60, limit), Outcome::Done);
    auto rows = store_->reports(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at, kNow + 60);
    EXPECT_EQ(rows[1].report.entry, 7);
    EXPECT_EQ(rows[1].report.reason, "typo");
    const ReportIn& kept = rows[2].report;
    EXPECT_EQ(kept.bank, r.bank);
    EXPECT_EQ(kept.entry, 31);
    EXPECT_EQ(kept.question, r.question);
    EXPECT_EQ(kept.given, "");
    EXPECT_EQ(kept.correct, "Benin");
    EXPECT_EQ(kept.text, r.text);
    EXPECT_FALSE(rows[2].player_id.empty());
    EXPECT_EQ(store_->reports(1).size(), 1u);
}

// Eight sessions of one player post at once, each its own rising scores,
// while other players post too: the best is the highest ever sent.
TEST_P(StoreTest, ConcurrentPostsNeverLoseTheHigherScore) {
    std::vector<std::string> mine, others;
    for (int i = 0; i < 8; ++i) mine.push_back(sign_in("phone-1", "Ada"));
    for (int i = 0; i < 8; ++i) others.push_back(sign_in("other-" + std::to_string(i), "Other"));
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            for (int k = 0; k < 10; ++k) {
                EXPECT_EQ(post(mine[i], 100 + k * 8 + i).outcome, Outcome::Done);
                EXPECT_EQ(post(others[i], 50 + k).outcome, Outcome::Done);
            }
        });
    }
    for (auto& t : threads) t.join();
    const Page page = *store_->entries(kBoard, 1, 100);
    EXPECT_EQ(page.count, 9);
    ASSERT_FALSE(page.entries.empty());
    EXPECT_EQ(page.entries[0].name, "Ada");
    EXPECT_EQ(page.entries[0].score, 100 + 9 * 8 + 7);
    EXPECT_EQ(page.entries[1].rank, 2);
    EXPECT_EQ(page.entries[8].rank, 2);
}

// The SQLite store copies its WAL back beside the writers and, once it is
// long, holds them off for a moment to start it again. With a short WAL that
// happens many times under steady posts and reads: the file stays short,
// nothing hangs and every best is kept.
TEST(SqliteWalTest, RestartsUnderSteadyPostsAndKeepsEveryBest) {
    namespace fs = std::filesystem;
    const fs::path db = fs::path(quorl::testing::scratch_dir("quorl-wal")) / "quorl-service.db";
    const std::int64_t limit = 64 * 1024;
    auto store = open_sqlite_store(db.string(), {limit});
    constexpr int kThreads = 8, kPerThread = 30, kRounds = 12;
    std::vector<std::string> tokens;
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        tokens.push_back(sha256_hex(random_hex(32)));
        store->sign_in("wal-" + std::to_string(i), "W" + std::to_string(i), tokens.back(), kNow, kNow + kDay);
    }
    std::vector<double> best(tokens.size(), -1);
    std::atomic<bool> posting{true};
    std::atomic<std::uintmax_t> longest{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(t);
            for (int round = 0; round < kRounds; ++round) {
                for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) {
                    double score = double(rng() % 4200) / 2;
                    best[std::size_t(i)] = std::max(best[std::size_t(i)], score);
                    EXPECT_EQ(store->post_score(tokens[std::size_t(i)], kBoard, score, kNow + round, {"score", 1000})
                                  .outcome,
                              Outcome::Done);
                }
            }
        });
    }
    // Readers beside them: the top page from memory, a deeper one from the
    // file.
    std::thread reader([&] {
        while (posting) {
            store->entries(kBoard, 1, 100);
            store->entries(kBoard, 101, 200);
            std::error_code ec;
            auto size = fs::file_size(db.string() + "-wal", ec);
            if (!ec) longest = std::max<std::uintmax_t>(longest, size);
        }
    });
    for (auto& t : threads) t.join();
    // Without restarts the WAL would hold every page the posts wrote, many
    // times the limit. On a loaded machine the checkpointer may fall behind
    // the posts for a while; a few more posts beside the reader, on a board
    // of their own, then bring it back to its limit. (A restart takes effect
    // at the commit after it.)
    const std::string tail = sha256_hex(random_hex(32));
    store->sign_in("wal-tail", "Tail", tail, kNow, kNow + kDay);
    std::uintmax_t wal = 0;
    for (int k = 1; k <= 400; ++k) {
        store->post_score(tail, "wal-tail", k * 0.5, kNow + k, {"score", 1000});
        std::error_code ec;
        wal = fs::file_size(db.string() + "-wal", ec);
        if (!ec && wal <= std::uintmax_t(4 * limit)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    posting = false;
    reader.join();
    EXPECT_LE(wal, std::uintmax_t(4 * limit)) << "the WAL did not restart (longest " << longest.load() << " bytes)";

    std::vector<double> expect;
    for (double b : best) expect.push_back(b);
    std::sort(expect.rbegin(), expect.rend());
    long position = 1;
    for (long first : {1L, 101L, 201L}) {
        const Page page = *store->entries(kBoard, first, first + 99);
        EXPECT_EQ(page.count, long(tokens.size()));
        for (const Entry& e : page.entries) ASSERT_EQ(e.score, expect[std::size_t(position++ - 1)]);
    }
    EXPECT_EQ(position - 1, long(tokens.size()));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quorl::service
