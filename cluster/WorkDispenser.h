#pragma once
// Hands out the visiting order of a run in ranges: large while much is left, smaller toward
// the end, so that a process that works faster takes more ranges and all end near together.

#include <cstdint>

class WorkDispenser {
public:
    // total: combinations of the run; takers: processes that share it.
    WorkDispenser(std::uint64_t total, int takers);

    // The next range [begin, end); false once everything is handed out.
    bool Next(std::uint64_t& begin, std::uint64_t& end);
    std::uint64_t HandedOut() const { return next_; }

    // Bounds of one range: a smallest one is still worth a message, a largest one keeps the
    // progress display and the balance between processes fresh.
    static constexpr std::uint64_t kSmallest = std::uint64_t{1} << 12;
    static constexpr std::uint64_t kLargest = std::uint64_t{1} << 28;

private:
    std::uint64_t total_;
    std::uint64_t takers_;
    std::uint64_t next_ = 0;
};
