/*
 * Checks OrderedWorkers::run, which works on a count of items on worker threads, at most a window
 * of them at once, and hands each result to a delivery callback on the calling thread in item
 * order. A delivery returning false, the stop callback returning true, or an exception from an
 * item ends the run. run returns only once the work it started has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/OrderedWorkers.h"

namespace zt {
namespace {

using namespace std::chrono_literals;

// Items that end in reverse order still arrive in item order, each once, on the caller's thread.
TEST(OrderedWorkers, DeliversInItemOrderWhateverOrderTheWorkEnds)
{
    const auto caller = std::this_thread::get_id();
    std::vector<std::size_t> delivered;
    // running counts the work now in progress, and mostAtOnce keeps its peak.
    std::atomic<int> running{0}, mostAtOnce{0};
    OrderedWorkers<std::size_t>::run(
        12, 4,
        [&](std::size_t item) {
            const int now = ++running;
            // Raises mostAtOnce to now only when it is larger; a failed compare_exchange_weak
            // reloads seen and the loop tries again.
            for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
            }
            // Items 0, 1, 2 and 3 of each group of four sleep 60, 45, 30 and 15 ms, so within a
            // window the later item ends first.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * (12 - item % 4 * 3)));
            --running;
            return item * 10;
        },
        [&](std::size_t item, std::size_t& result) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(result, item * 10);
            delivered.push_back(item);
            return true;
        },
        [] { return false; });
    ASSERT_EQ(delivered.size(), 12u);
    for (std::size_t i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i], i);
    // The peak stays within the window of 4, and above 1 to show that the threads really ran at
    // once.
    EXPECT_LE(mostAtOnce.load(), 4);
    EXPECT_GT(mostAtOnce.load(), 1) << "the work never overlapped";
}

// A stop or a delivery that declines ends the run: nothing later is delivered, work runs at
// most the window ahead of the delivery, and run() returns only after the started work ended.
TEST(OrderedWorkers, StopsDeliveringAndStartingOnStopOrRefusal)
{
    for (const bool byStop : {true, false}) {
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> started{0}, highest{0}, ended{0};
        std::vector<std::size_t> delivered;
        OrderedWorkers<int>::run(
            100, 3,
            [&](std::size_t item) {
                ++started;
                // highest records the largest item ever started.
                for (std::size_t seen = highest; item > seen && !highest.compare_exchange_weak(seen, item);) {
                }
                std::this_thread::sleep_for(1ms);
                ++ended;
                return 0;
            },
            [&](std::size_t item, int&) {
                delivered.push_back(item);
                if (item == 4 && byStop)
                    stop = true;
                // In the stop run every delivery agrees and the stop callback ends the run after
                // item 4; in the other run the delivery of item 4 declines.
                return byStop || item < 4;
            },
            [&] { return stop.load(); });
        EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        // After item 4 at most the window of 3 further items may have started, so nothing past
        // item 7.
        EXPECT_LE(highest.load(), 4u + 3u) << "work ran beyond the window";
        EXPECT_EQ(started.load(), ended.load()) << "run() returned while work was running";
    }
}

TEST(OrderedWorkers, AFailedItemIsThrownAtItsTurnAfterTheEarlierOnes)
{
    std::vector<std::size_t> delivered;
    // Item 3 throws; items 0 to 2 are delivered first, and then the exception comes out of run.
    EXPECT_THROW(OrderedWorkers<int>::run(
                     10, 2,
                     [](std::size_t item) {
                         if (item == 3)
                             throw std::runtime_error("item 3");
                         return 1;
                     },
                     [&](std::size_t item, int&) {
                         delivered.push_back(item);
                         return true;
                     },
                     [] { return false; }),
                 std::runtime_error);
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(OrderedWorkers, NoItemsDeliverNothing)
{
    bool called = false;
    // With zero items and a window of four, neither work nor delivery is called.
    OrderedWorkers<int>::run(
        0, 4, [&](std::size_t) { called = true; return 0; }, [&](std::size_t, int&) { called = true; return true; },
        [] { return false; });
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zt
