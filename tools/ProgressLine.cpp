/*
 * Throttles progress output by the clock: a caller may pass its count to update at each step, and
 * text appears only when the interval of the chosen style has passed, until finish clears a
 * redrawn line.
 */
#include "tools/ProgressLine.h"

#include <unistd.h>

ProgressLine::Style ProgressLine::StyleFor(bool quiet)
{
    if (quiet) return Style::Quiet;
    return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO) ? Style::Terminal : Style::Lines;
}

ProgressLine::ProgressLine(double total, const char* what, Style style, const std::string& program,
                           std::FILE* out, Clock::time_point start)
    : total_(total), what_(what), style_(style), program_(program), out_(out), start_(start), lastShown_(start)
{
}

void ProgressLine::update(long long done, Clock::time_point now)
{
    if (style_ == Style::Quiet) return;
    // lastShown_ starts out equal to start_, so the first report waits a full interval too.
    if (now - lastShown_ < (style_ == Style::Terminal ? Clock::duration(kRedraw) : Clock::duration(kLineInterval)))
        return;
    lastShown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The average rate since the start: 250 of 1000 done after 50 s is 5 per second, so the other
    // 750 need 150 s, shown as 2:30.
    const double rate = seconds > 0 ? done / seconds : 0;
    const long long left = rate > 0 && total_ > done ? static_cast<long long>((total_ - done) / rate) : 0;
    const double percent = total_ > 0 ? 100.0 * done / total_ : 100.0;
    if (style_ == Style::Terminal)
        std::fprintf(out_, "\r  %lld / %.0f %s (%3.0f%%)  %.0f per second  %lld:%02lld left   ", done, total_, what_,
                     percent, rate, left / 60, left % 60);
    else
        std::fprintf(out_, "%s: %lld / %.0f %s (%.0f%%), %lld:%02lld left\n", program_.c_str(), done, total_, what_,
                     percent, left / 60, left % 60);
    std::fflush(out_);
}

void ProgressLine::finish()
{
    // Whole lines stay in the log; only a redrawn line has to go.
    if (style_ != Style::Terminal) return;
    std::fputs("\r\x1b[K", out_); // erased to the end, however long it grew
    std::fflush(out_);
}
