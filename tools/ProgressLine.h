#pragma once
// The analysis progress line of the command-line tools.

#include <unistd.h>

#include <chrono>
#include <cstdio>

// One line on the terminal, redrawn a few times a second: combinations done and in all,
// the rate and the time left. Silent when the output is not a terminal.
class ProgressLine {
public:
    explicit ProgressLine(double total)
        : total_(total), shown_(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)), start_(Clock::now()),
          lastDraw_(start_)
    {
    }

    void update(long long done)
    {
        if (!shown_) return;
        const auto now = Clock::now();
        if (now - lastDraw_ < std::chrono::milliseconds(200)) return;
        lastDraw_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        const long long left = rate > 0 && total_ > done ? static_cast<long long>((total_ - done) / rate) : 0;
        std::fprintf(stderr, "\r  %lld / %.0f combinations (%3.0f%%)  %.0f per second  %lld:%02lld left   ", done,
                     total_, total_ > 0 ? 100.0 * done / total_ : 100.0, rate, left / 60, left % 60);
        std::fflush(stderr);
    }

    void finish()
    {
        if (!shown_) return;
        std::fputs("\r\x1b[K", stderr); // erased to the end, however long it grew
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    double total_;
    bool shown_;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
