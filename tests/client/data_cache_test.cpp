/*
 * Drives the cache with a fake clock and with readers that the test mostly answers itself, so that
 * overlapping reads, retries and expiry can be stepped through without real waiting. Observing a
 * key starts a read and gives the observer a snapshot at once. Answering that read resumes its
 * coroutine, and the cache tells the observers before the answering call returns, so checks can
 * follow directly. Retries, the dropping of unused entries and the read after a window is shown
 * wait until a test advances the clock.
 */
#include "client/cache/data_cache.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace wisp::client {
namespace {

using namespace std::chrono_literals;

// Reads that the test answers by hand, recording when each started on the fake clock.
class ManualReads {
public:
    explicit ManualReads(FakeClock& clock) : m_clock(clock) {}
    // Reads a test left waiting end here, so their coroutines finish (the cache is gone by now).
    ~ManualReads() {
        for (auto& [who, call] : m_calls) {
            if (!call->answer) {
                // The answer must be in place before resuming, because the coroutine takes it as
                // soon as it continues.
                call->answer = fail("test over");
                call->waiter.resume();
            }
        }
    }

    // One read, shared by the list and the suspended coroutine. An empty answer means the read is
    // still waiting, and only then may the waiter be resumed.
    struct Call {
        std::chrono::milliseconds at;
        std::optional<Result<Json>> answer;
        std::coroutine_handle<> waiter;
    };

    // Each call of the returned reader records itself before suspending, so count() sees a read as
    // soon as it has started. It then stays suspended until answer() or the destructor resumes it.
    CacheReader reader(QString name) {
        return [this, name]() -> QCoro::Task<Result<Json>> {
            auto call = std::make_shared<Call>();
            call->at = m_clock.now();
            m_calls.emplace_back(name, call);
            Awaiter awaiter{call};
            co_await awaiter;
            // Moves the result out but leaves the optional filled, so this call still counts as
            // answered and is not resumed again.
            co_return std::move(*call->answer);
        };
    }

    // Counts the reads started, whether answered or not.
    int count(const QString& name) const {
        int n = 0;
        for (const auto& [who, call] : m_calls)
            n += who == name;
        return n;
    }
    int total() const { return int(m_calls.size()); }
    std::vector<std::chrono::milliseconds> times(const QString& name) const {
        std::vector<std::chrono::milliseconds> out;
        for (const auto& [who, call] : m_calls)
            if (who == name)
                out.push_back(call->at);
        return out;
    }

    // Answers the oldest unanswered read of `name`.
    void answer(const QString& name, Result<Json> result) {
        for (auto& [who, call] : m_calls) {
            if (who == name && !call->answer) {
                call->answer = std::move(result);
                call->waiter.resume();
                // Leaves at once, because the resumed code may start another read, and appending
                // to the deque invalidates the loop's iterators.
                return;
            }
        }
        ADD_FAILURE() << "no read of " << name.toStdString() << " is waiting";
    }

private:
    // Suspends every time and leaves the handle in the call, which is what lets the test decide
    // when the read ends.
    struct Awaiter {
        std::shared_ptr<Call> call;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { call->waiter = h; }
        void await_resume() const noexcept {}
    };

    FakeClock& m_clock;
    // Kept in the order the reads started. A deque leaves references to its elements valid when
    // more are appended, so the entry being answered survives a new read.
    std::deque<std::pair<QString, std::shared_ptr<Call>>> m_calls;
};

// A reader that answers at once with its call count.
struct CountingReader {
    // Shared with the readers handed out, so all of them raise the same count and may outlive this
    // object.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    CacheReader reader() {
        return [calls = calls]() -> QCoro::Task<Result<Json>> { co_return Json(++*calls); };
    }
};

// The callback captures this, so a recorder must outlive its subscription; the tests declare it
// first for that reason.
struct Recorder {
    std::vector<CacheSnapshot> seen;
    std::function<void(const CacheSnapshot&)> fn() {
        return [this](const CacheSnapshot& s) { seen.push_back(s); };
    }
    // Needs at least one snapshot. That holds right after observe(), which reports the current
    // state immediately.
    const CacheSnapshot& last() const { return seen.back(); }
};

class DataCacheTest : public ::testing::Test {
protected:
    FakeClock clock;
    ManualReads reads{clock};
    // Declared last, so it is destroyed before the reads and the clock it works with. Being a
    // pointer, it can also be ended early by a test.
    std::unique_ptr<DataCache> cache = std::make_unique<DataCache>(clock);
};

const CacheKey kStaged = cache_keys::staged();

TEST_F(DataCacheTest, ObserversShareOneReadAndEachNewOneReadsAgain) {
    Recorder a, b;
    auto sa = cache->observe(kStaged, reads.reader("staged"), a.fn());
    EXPECT_TRUE(a.last().first_load());
    auto sb = cache->observe(kStaged, reads.reader("staged"), b.fn());
    EXPECT_EQ(reads.count("staged"), 1); // joined the read under way
    EXPECT_TRUE(b.last().first_load());

    reads.answer("staged", Json::array({1}));
    EXPECT_EQ(a.last().data, Json::array({1}));
    EXPECT_FALSE(a.last().loading);
    EXPECT_EQ(b.last().data, Json::array({1}));

    // Stale on arrival: a third view reads again but shows the last answer meanwhile.
    Recorder c;
    auto sc = cache->observe(kStaged, reads.reader("staged"), c.fn());
    EXPECT_EQ(reads.count("staged"), 2);
    EXPECT_EQ(c.seen.front().data, Json::array({1}));
    EXPECT_TRUE(c.seen.front().loading);
    // A first load is loading with nothing to show; here the earlier answer is present, so it is
    // only a refresh.
    EXPECT_FALSE(c.seen.front().first_load());
}

TEST_F(DataCacheTest, InvalidationReachesKeysByPrefixAndReadsObservedOnesOnce) {
    Recorder r;
    auto w1 = cache->observe(cache_keys::workspace("ann"), reads.reader("ann"), r.fn());
    auto w2 = cache->observe(cache_keys::workspace("bob"), reads.reader("bob"), r.fn());
    auto g = cache->observe(cache_keys::github_work("ann", "all"), reads.reader("gh"), r.fn());
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    auto other = cache->observe({"workspaces"}, reads.reader("workspaces"), r.fn());
    for (const char* name : {"ann", "bob", "gh", "staged", "workspaces"})
        reads.answer(name, Json(1));

    cache->invalidate(cache_keys::workspace());
    EXPECT_EQ(reads.count("ann"), 2);
    EXPECT_EQ(reads.count("bob"), 2);
    EXPECT_EQ(reads.count("gh"), 1);
    EXPECT_EQ(reads.count("staged"), 1);
    EXPECT_EQ(reads.count("workspaces"), 1); // a prefix matches whole texts only

    cache->invalidate(cache_keys::github_work());
    EXPECT_EQ(reads.count("gh"), 2);
    // The empty key is a prefix of every key. The total is the 5 opening reads, then 2 for the
    // workspaces and 1 for GitHub, then 5 more.
    cache->invalidate({});
    EXPECT_EQ(reads.total(), 5 + 3 + 5); // every observed key; those under way are read afresh
}

TEST_F(DataCacheTest, UnobservedKeysAreReadWhenNextShown) {
    Recorder r;
    {
        auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
        reads.answer("staged", Json(1));
    }
    // With the block's subscription gone, the entry is only marked stale and nothing is read until
    // a view observes it again.
    cache->invalidate(kStaged);
    EXPECT_EQ(reads.count("staged"), 1);
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    EXPECT_EQ(reads.count("staged"), 2);
}

TEST_F(DataCacheTest, InvalidatingDuringAReadMakesTheNewestAnswerWin) {
    Recorder r;
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    bool settled = false;
    // A named closure: its captures must outlive the suspended coroutine.
    auto wait = [&]() -> QCoro::Task<> {
        co_await cache->invalidate(kStaged);
        settled = true;
    };
    auto done = wait();
    EXPECT_EQ(reads.count("staged"), 2);
    // answer() serves the oldest waiting read, which is the one the invalidation superseded.
    // Neither the observer nor the awaiting caller may take it as the result.
    reads.answer("staged", Json("old"));
    EXPECT_FALSE(r.last().data.has_value()); // the superseded answer is dropped
    EXPECT_FALSE(settled);
    reads.answer("staged", Json("new"));
    EXPECT_EQ(r.last().data, Json("new"));
    EXPECT_TRUE(settled);
}

// The waits add up: 1 s, then 2 s more, then 4 s more, which puts the reads at 0, 1000, 3000 and
// 7000 ms. Until the fourth failure the observer sees only loading; then the error appears and no
// timer is left.
TEST_F(DataCacheTest, FailedReadsAreRetriedAfterOneTwoAndFourSeconds) {
    Recorder r;
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    for (int attempt = 0; attempt < 4; ++attempt) {
        reads.answer("staged", fail("offline"));
        if (attempt < 3) {
            EXPECT_TRUE(r.last().loading);
            EXPECT_FALSE(r.last().error.has_value());
            clock.advance_to_next();
        }
    }
    EXPECT_EQ(reads.times("staged"), (std::vector<std::chrono::milliseconds>{0ms, 1000ms, 3000ms, 7000ms}));
    EXPECT_FALSE(r.last().loading);
    EXPECT_EQ(r.last().error, "offline");
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(DataCacheTest, RetriesCanBeTurnedOffAndFailuresKeepTheLastData) {
    Recorder r;
    // With zero retries a single failure settles the read, so the error shows at once and no timer
    // is pending. The old rows stay beside the error until a good answer replaces them and clears
    // it.
    auto s =
        cache->observe(cache_keys::github_work("ann", "all"), reads.reader("gh"), r.fn(), ReadOptions{0});
    reads.answer("gh", Json("rows"));
    cache->invalidate(cache_keys::github_work());
    reads.answer("gh", fail("GitHub is down"));
    EXPECT_EQ(reads.count("gh"), 2);
    EXPECT_EQ(clock.pending(), 0u);
    EXPECT_EQ(r.last().data, Json("rows"));
    EXPECT_EQ(r.last().error, "GitHub is down");

    cache->invalidate(cache_keys::github_work());
    reads.answer("gh", Json("fresh"));
    EXPECT_EQ(r.last().data, Json("fresh"));
    EXPECT_FALSE(r.last().error.has_value());
}

TEST_F(DataCacheTest, RetryWaitsAreCancelledByANewerRead) {
    Recorder r;
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    reads.answer("staged", fail("offline"));
    ASSERT_EQ(clock.pending(), 1u);
    // The new read makes the planned retry pointless. Were its timer left running, the minute
    // below would bring a third read.
    cache->invalidate(kStaged);
    EXPECT_EQ(clock.pending(), 0u);
    reads.answer("staged", Json(2));
    clock.advance(1min);
    EXPECT_EQ(reads.count("staged"), 2);
    EXPECT_EQ(r.last().data, Json(2));
}

// The countdown starts when the last observer leaves, not the first. Observing again 1 ms before
// the end cancels it, and leaving once more starts the full time anew, as the last 1 ms step
// shows.
TEST_F(DataCacheTest, EntriesAreDroppedFiveMinutesAfterTheirLastObserverLeft) {
    CountingReader counter;
    Recorder r;
    auto a = cache->observe(kStaged, counter.reader(), r.fn());
    auto b = cache->observe(kStaged, counter.reader(), r.fn());
    a.reset();
    clock.advance(10min);
    EXPECT_TRUE(cache->contains(kStaged)); // b still observes

    b.reset();
    clock.advance(DataCache::kDropAfter - 1ms);
    EXPECT_TRUE(cache->contains(kStaged));
    auto again = cache->observe(kStaged, counter.reader(), r.fn()); // back in time: kept
    again.reset();
    clock.advance(DataCache::kDropAfter - 1ms);
    EXPECT_TRUE(cache->contains(kStaged));
    clock.advance(1ms);
    EXPECT_FALSE(cache->contains(kStaged));

    // Data set without any observer goes the same way.
    cache->set_data(cache_keys::shortcuts(), Json::object());
    clock.advance(DataCache::kDropAfter);
    EXPECT_FALSE(cache->contains(cache_keys::shortcuts()));
}

// Unlike an invalidation, focus and coming online do not replace a read already under way. The
// credentials entry has no observer left and stays at its single read.
TEST_F(DataCacheTest, FocusAndOnlineReadObservedKeysNotAlreadyUnderWay) {
    Recorder r;
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    auto p = cache->observe(cache_keys::pending_count(), reads.reader("count"), r.fn());
    {
        auto gone = cache->observe(cache_keys::credentials(), reads.reader("cred"), r.fn());
        reads.answer("cred", Json(nullptr));
    }
    reads.answer("staged", Json(1));
    cache->on_focus(); // "count" is still being read
    EXPECT_EQ(reads.count("staged"), 2);
    EXPECT_EQ(reads.count("count"), 1);
    EXPECT_EQ(reads.count("cred"), 1);
    reads.answer("staged", Json(1));
    reads.answer("count", Json(1));
    cache->on_online();
    EXPECT_EQ(reads.count("staged"), 3);
    EXPECT_EQ(reads.count("count"), 2);
}

TEST_F(DataCacheTest, AHiddenWindowReadsOnlyWhatIsNeededWhileHiddenAndTheRestWhenShown) {
    Recorder r;
    cache->read_while_hidden(cache_keys::pending_count());
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    auto p = cache->observe(cache_keys::pending_count(), reads.reader("count"), r.fn());
    reads.answer("staged", Json(1));
    reads.answer("count", Json(1));

    cache->set_window_shown(false);
    // The staged key goes stale but waits, while the pending count, named above as needed in a
    // hidden window, is read immediately.
    cache->invalidate(kStaged);
    cache->invalidate(cache_keys::pending_count());
    cache->on_online();                  // the count is being read already
    EXPECT_EQ(reads.count("staged"), 1); // stale, waiting for the window
    EXPECT_EQ(reads.count("count"), 2);
    reads.answer("count", Json(2));

    // Shown and focused: the focus reads every observed key once, the stale one included, and the
    // read after showing finds nothing left to do.
    cache->set_window_shown(true);
    cache->on_focus();
    reads.answer("staged", Json(2));
    reads.answer("count", Json(2));
    clock.advance(DataCache::kShownReadDelay);
    EXPECT_EQ(reads.count("staged"), 2);
    EXPECT_EQ(reads.count("count"), 3);
    EXPECT_EQ(cache->snapshot(kStaged).data, Json(2));

    // Shown without a focus: the stale key is read a moment later, and only that one.
    cache->set_window_shown(false);
    // Still hidden, so only the count is read now, its fourth. That read is unanswered when the
    // delay ends, and the staged list alone is added.
    cache->invalidate({});
    cache->set_window_shown(true);
    EXPECT_EQ(reads.count("staged"), 2);
    clock.advance(DataCache::kShownReadDelay);
    EXPECT_EQ(reads.count("staged"), 3);
    EXPECT_EQ(reads.count("count"), 4);
}

TEST_F(DataCacheTest, SetDataWinsOverAReadStartedBeforeIt) {
    Recorder r;
    auto s = cache->observe(cache_keys::shortcuts(), reads.reader("shortcuts"), r.fn());
    // Ends the loading state without waiting for the read. That read still finishes later, and its
    // older answer must not replace the value set here.
    cache->set_data(cache_keys::shortcuts(), Json("applied"));
    EXPECT_EQ(r.last().data, Json("applied"));
    EXPECT_FALSE(r.last().loading);
    reads.answer("shortcuts", Json("stale"));
    EXPECT_EQ(cache->snapshot(cache_keys::shortcuts()).data, Json("applied"));
}

TEST_F(DataCacheTest, ObserversMayLeaveWhileBeingTold) {
    CacheSubscription a, b;
    int b_calls = 0;
    a = cache->observe(kStaged, reads.reader("staged"), [&](const CacheSnapshot& snap) {
        // The opening snapshot has no data, so b is closed only while the answer is being handed
        // out. The first observer is told first; b, removed in the middle of that round, must not
        // be called any more.
        if (snap.data)
            b.reset(); // a view closing another
    });
    b = cache->observe(kStaged, reads.reader("staged"), [&](const CacheSnapshot&) { ++b_calls; });
    const int before = b_calls;
    reads.answer("staged", Json(1));
    EXPECT_EQ(b_calls, before);
}

TEST_F(DataCacheTest, ThrowingReadersFailLikeOthers) {
    Recorder r;
    auto s = cache->observe(
        kStaged,
        []() -> QCoro::Task<Result<Json>> {
            // The co_return after it is not reached but makes this lambda a coroutine, so the
            // exception is held in the task and appears when the cache awaits it, not when the
            // reader is called.
            throw std::runtime_error("bad answer");
            co_return Json();
        },
        r.fn(), ReadOptions{0});
    EXPECT_EQ(r.last().error, "bad answer");
}

TEST_F(DataCacheTest, AwaitedInvalidationsEndWhenTheCacheGoesAway) {
    Recorder r;
    auto s = cache->observe(kStaged, reads.reader("staged"), r.fn());
    bool settled = false;
    auto wait = [&]() -> QCoro::Task<> {
        co_await cache->invalidate(kStaged);
        settled = true;
    };
    auto waiting = wait();
    // The order is the point: the awaiting caller is still suspended when the observer and then
    // the cache go, and it must be released instead of waiting forever.
    s.reset();
    cache.reset();
    EXPECT_TRUE(settled);
    // Two reads are waiting, the opening one and the one the invalidation started, so both are
    // answered.
    reads.answer("staged", Json(1)); // late answers find nobody
    reads.answer("staged", Json(1));
}

} // namespace
} // namespace wisp::client
