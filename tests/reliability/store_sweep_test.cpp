// Every SQLite call that one synchronisation run makes is failed in turn (the store wrapper's fault
// seam). The run fails cleanly: a failure, never a crash, and never a success unless the call
// belonged to the renewal of the offline copies at its end, whose failures the run ignores by
// design. The next run without the fault recovers with nothing lost or duplicated.
//
// By default an even sample of the calls is failed; WISP_SOAK_SWEEP=all fails every one.
#include "store/db.h"
#include "sync_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wisp::testing {
namespace {

constexpr std::int64_t kSample = 24;

// Entries on the server, one of them edited and one deleted since; new entries; a commit of an
// old and a new entry with a file proof and a link.
void build(SyncWorld& world) {
    for (int i = 0; i < 4; ++i)
        world.stage();
    ASSERT_TRUE(world.run().ok());
    const auto old = world.staged_ids();
    world.edit(old[0]);
    world.remove(old[1]);
    for (int i = 0; i < 3; ++i)
        world.stage();
    const auto now = world.staged_ids();
    world.commit({now[1], now.back()}, 1, true);
    ASSERT_EQ(world.staged_ids().size(), 4u);
}

TEST(StoreSweep, EveryFailedCallFailsTheRunAndTheNextRunRecovers) {
    SyncWorld world(5000);
    ASSERT_TRUE(world.ok()) << "the stand-in server did not start";

    // How many calls a run makes, and how many of them before its renewals begin.
    build(world);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::int64_t before_renewals = 0;
    db::fault_seam::reset();
    auto probe = run(
        client::run_sync(world.core(), world.api(), world.credentials(), [&](const client::SyncStep& step) {
            if (step.kind == client::SyncStep::Kind::Reconcile)
                before_renewals = db::fault_seam::calls();
        }));
    const std::int64_t reached = db::fault_seam::calls();
    ASSERT_TRUE(probe.ok()) << probe.failure().message;
    ASSERT_GT(before_renewals, 0);

    const char* sweep = std::getenv("WISP_SOAK_SWEEP");
    const bool all = sweep && std::strcmp(sweep, "all") == 0;
    const std::int64_t step = all ? 1 : std::max<std::int64_t>(1, reached / kSample);
    // WISP_SOAK_SHARD=k/n takes every n-th of those calls from the k-th on, for runs side by side.
    long long shard = 0, shards = 1;
    if (const char* s = std::getenv("WISP_SOAK_SHARD");
        s && std::sscanf(s, "%lld/%lld", &shard, &shards) == 2) {
        ASSERT_TRUE(shards > 0 && shard >= 0 && shard < shards);
    }
    std::int64_t failed_runs = 0, swept = 0, duplicates = 0, losses = 0;
    for (std::int64_t i = 1 + shard * step; i <= reached; i += step * shards) {
        SCOPED_TRACE("failing call " + std::to_string(i) + " of " + std::to_string(reached));
        world.start_over();
        ASSERT_TRUE(world.ok());
        build(world);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        db::fault_seam::reset();
        db::fault_seam::fail_call(i);
        auto faulted = world.run();
        db::fault_seam::reset();
        ++swept;
        if (!faulted)
            ++failed_runs;
        else
            EXPECT_GT(i, before_renewals) << "the run succeeded although a call of its work failed";

        auto next = world.run();
        EXPECT_TRUE(next.ok()) << next.failure().message;
        const Verdict verdict = world.verify();
        for (const auto& problem : verdict.problems)
            ADD_FAILURE() << problem;
        duplicates += verdict.duplicates;
        losses += verdict.losses;
    }
    std::printf("figures: sweep calls=%lld swept=%lld failed=%lld duplicates=%lld losses=%lld\n",
                static_cast<long long>(reached), static_cast<long long>(swept),
                static_cast<long long>(failed_runs), static_cast<long long>(duplicates),
                static_cast<long long>(losses));
}

} // namespace
} // namespace wisp::testing
