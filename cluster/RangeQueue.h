#pragma once
// Ranges of the visiting order that a process has been given and its engine has not yet
// taken. The engine's workers take from it and wait; the process's main thread, which alone
// speaks to the other processes, puts ranges in and closes it when no more will come.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

class RangeQueue {
public:
    // Waits for a range; false once the queue is closed and empty.
    bool Take(std::uint64_t& begin, std::uint64_t& end)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !ranges_.empty() || closed_; });
        if (ranges_.empty()) return false;
        begin = ranges_.front().first;
        end = ranges_.front().second;
        ranges_.pop_front();
        return true;
    }
    void Put(std::uint64_t begin, std::uint64_t end)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ranges_.emplace_back(begin, end);
        }
        ready_.notify_all();
    }
    void Close()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    bool Empty() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ranges_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> ranges_;
    bool closed_ = false;
};
