// Many synchronisation runs against the stand-in server with random fault rules (5xx, delays past
// the time-out, connections dropped after the server applied the change, partial batches, 404s on
// outbox items, failed uploads), interleaved with stages, edits, deletions and commits with file
// proofs, some of them made while a run is under way. Then one run without faults: the server must
// hold exactly what the device holds, once each.
//
// WISP_SOAK_RUNS sets the number of faulty runs (a short soak by default), WISP_SOAK_SEED the seed.
#include "sync_world.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace wisp::testing {
namespace {

constexpr int kTimeoutMs = 400; // the facility's transfer time-out in this test
constexpr int kPastTimeoutMs = 700;

// Path patterns of the calls a run makes.
const char* const kPaths[] = {
    "/v1/auth/me",         "/v1/firms/*/stage/batch", "/v1/firms/*/stage",
    "/v1/firms/*/stage/*", "/v1/firms/*/commits",     "/v1/firms/*/artifacts",
    "/v1/auth/firms",      "/v1/firms/*/projects",    "/v1/auth/connections/github/*",
};

Json random_rule(std::mt19937& rng) {
    auto pick = [&](auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(rng)];
    };
    const char* const methods[] = {"*", "GET", "POST", "PATCH", "DELETE"};
    const int times = std::uniform_int_distribution<int>(1, 2)(rng);
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: { // a server error
        const int statuses[] = {500, 502, 503};
        return {
            {"method", pick(methods)}, {"path", pick(kPaths)}, {"status", pick(statuses)}, {"times", times}};
    }
    case 1: // an answer later than the client waits; the server still applies the request
        return {{"method", pick(methods)}, {"path", pick(kPaths)}, {"delayMs", kPastTimeoutMs}, {"times", 1}};
    case 2: { // applied, then the connection closes before the answer
        const char* const changes[] = {"POST", "PATCH", "DELETE"};
        return {{"method", pick(changes)}, {"path", pick(kPaths)}, {"drop", true}, {"times", times}};
    }
    case 3: // a batch that takes only part of the entries
        return {{"method", "POST"},
                {"path", "/v1/firms/*/stage/batch"},
                {"partial", std::uniform_int_distribution<int>(0, 3)(rng)},
                {"times", times}};
    case 4: { // an outbox item answered 404 although the entry is there
        const char* const outbox[] = {"PATCH", "DELETE"};
        return {{"method", pick(outbox)}, {"path", "/v1/firms/*/stage/*"}, {"status", 404}, {"times", times}};
    }
    default: // a failed upload
        return {{"method", "POST"}, {"path", "/v1/firms/*/artifacts"}, {"status", 500}, {"times", times}};
    }
}

TEST(SyncSoak, EverythingArrivesOnceWhateverTheFaults) {
    const std::int64_t runs = env_number("WISP_SOAK_RUNS", 30);
    const auto seed = static_cast<std::uint32_t>(env_number("WISP_SOAK_SEED", std::random_device{}()));
    SCOPED_TRACE("WISP_SOAK_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    SyncWorld world(kTimeoutMs);
    ASSERT_TRUE(world.ok()) << "the stand-in server did not start";
    Standin& server = world.server();

    std::int64_t injected = 0;
    std::int64_t failed_runs = 0;
    for (std::int64_t run = 0; run < runs; ++run) {
        const int ops = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int i = 0; i < ops; ++i)
            world.random_op(rng);

        server.admin("DELETE", "/_admin/requests");
        std::vector<Json> rules;
        const int faults = std::uniform_int_distribution<int>(0, 2)(rng);
        for (int i = 0; i < faults; ++i) {
            rules.push_back(random_rule(rng));
            const Json added = server.admin("POST", "/_admin/faults", rules.back());
            ASSERT_TRUE(added.is_object() && added.contains("id")) << rules.back().dump() << added.dump();
            rules.back()["id"] = added["id"];
        }
        // Sometimes the user goes on while the run waits for the server.
        std::uint64_t seed_during = rng();
        bool during_done = true;
        if (std::bernoulli_distribution(0.4)(rng)) {
            during_done = false;
            QTimer::singleShot(std::uniform_int_distribution<int>(0, 30)(rng),
                               [&world, &during_done, seed_during] {
                                   std::mt19937 during(static_cast<std::uint32_t>(seed_during));
                                   world.random_op(during);
                                   during_done = true;
                               });
        }
        if (!world.run())
            ++failed_runs;
        // A run that ended before the user's step came keeps it to this gap: otherwise it could
        // land in the last run, after that run listed what to send, and read as lost.
        ASSERT_TRUE(wait_until([&] { return during_done; }, 10000));

        // The rules that fired, and the delayed requests' late effects settled before going on.
        const Json left = server.admin("GET", "/_admin/faults")["faults"];
        std::int64_t delayed = 0;
        for (const Json& rule : rules) {
            std::int64_t fired = rule["times"].get<std::int64_t>();
            for (const Json& l : left) {
                if (l["id"] == rule["id"])
                    fired -= l["remaining"].get<std::int64_t>();
            }
            injected += fired;
            if (rule.contains("delayMs"))
                delayed += fired;
        }
        server.admin("DELETE", "/_admin/faults");
        ASSERT_TRUE(wait_until(
            [&] {
                std::int64_t seen = 0;
                for (const Json& entry : server.requests())
                    seen += entry["delayed"] == true;
                return seen >= delayed;
            },
            10000))
            << "a delayed request never ended";
    }

    auto last = world.run();
    EXPECT_TRUE(last.ok()) << last.failure().message;
    const Verdict verdict = world.verify();
    for (const auto& problem : verdict.problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(verdict.duplicates, 0);
    EXPECT_EQ(verdict.losses, 0);
    std::printf("figures: soak runs=%lld failed=%lld faults=%lld entries=%lld duplicates=%lld losses=%lld\n",
                static_cast<long long>(runs), static_cast<long long>(failed_runs),
                static_cast<long long>(injected), static_cast<long long>(verdict.entries),
                static_cast<long long>(verdict.duplicates), static_cast<long long>(verdict.losses));
}

} // namespace
} // namespace wisp::testing
