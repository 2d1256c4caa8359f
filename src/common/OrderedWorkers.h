#pragma once
// Runs the same work for items 0..count-1 on a few threads at once and hands the results
// back on the calling thread in item order, so that what follows (log lines, files, the
// next step) looks exactly as if the items had run one after another. Used where each item
// mostly waits on the network and the items do not depend on each other.
//
//   OrderedWorkers<Outcome>::run(count, 4, work, deliver, stopped);
//
// work(i) runs on a worker thread and must not touch what deliver touches. deliver(i, result)
// runs on the caller's thread, in order; when it returns false no further result is
// delivered. Work runs at most `threads` items ahead of the delivery, so results wait in
// memory only a few at a time and little is done in vain after a stop. stopped() is asked before each item starts and before each delivery; once it
// is true, no new item starts and nothing more is delivered. run() returns after every
// started item has ended.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zt {

template <class Result>
class OrderedWorkers {
public:
    using Work = std::function<Result(std::size_t)>;
    using Deliver = std::function<bool(std::size_t, Result&)>;
    using Stopped = std::function<bool()>;

    static void run(std::size_t count, std::size_t threads, const Work& work, const Deliver& deliver,
                    const Stopped& stopped)
    {
        OrderedWorkers pool(count, std::max<std::size_t>(1, threads));
        std::vector<std::thread> workers;
        const std::size_t started = std::max<std::size_t>(1, std::min(threads, count));
        for (std::size_t t = 0; t < started && count > 0; ++t)
            workers.emplace_back([&] { pool.work(work, stopped); });
        try {
            pool.deliverInOrder(deliver, stopped);
        } catch (...) {
            pool.abandon();
            for (auto& worker : workers)
                worker.join();
            throw;
        }
        pool.abandon();
        for (auto& worker : workers)
            worker.join();
    }

private:
    OrderedWorkers(std::size_t count, std::size_t window)
        : results_(count), failures_(count), ended_(count, false), window_(window)
    {
    }

    void work(const Work& work, const Stopped& stopped)
    {
        while (true) {
            std::size_t item = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return abandoned_ || next_ < delivered_ + window_; });
                if (abandoned_ || next_ >= results_.size())
                    return;
                item = next_++;
            }
            if (stopped()) {
                finish(item, std::nullopt, nullptr);
                abandon();
                return;
            }
            try {
                finish(item, work(item), nullptr);
            } catch (...) {
                finish(item, std::nullopt, std::current_exception());
            }
        }
    }

    void finish(std::size_t item, std::optional<Result> result, std::exception_ptr failure)
    {
        std::lock_guard lock(mutex_);
        results_[item] = std::move(result);
        failures_[item] = failure;
        ended_[item] = true;
        changed_.notify_all();
    }

    void deliverInOrder(const Deliver& deliver, const Stopped& stopped)
    {
        for (std::size_t item = 0; item < results_.size(); ++item) {
            std::optional<Result> result;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return ended_[item]; });
                if (failures_[item])
                    std::rethrow_exception(failures_[item]);
                result = std::move(results_[item]);
            }
            if (!result || stopped() || !deliver(item, *result))
                return;
            std::lock_guard lock(mutex_);
            ++delivered_;
            changed_.notify_all();
        }
    }

    void abandon()
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        // Items nobody will start count as ended, so a waiting delivery never hangs.
        while (next_ < results_.size())
            ended_[next_++] = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Result>> results_;
    std::vector<std::exception_ptr> failures_;
    std::vector<bool> ended_;  // with a result, a failure, or never started
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
    std::size_t window_;
    bool abandoned_ = false;
};

}  // namespace zt
