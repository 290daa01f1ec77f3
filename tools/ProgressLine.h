#pragma once
// The progress of a run on standard error: on a terminal one line redrawn a few times a
// second; otherwise (a batch system's log) a whole line every few seconds, so that a long
// run shows it is alive and a short one prints nothing; with --quiet nothing at all.

#include <chrono>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    enum class Style { Quiet, Terminal, Lines };
    // Terminal when standard output and standard error are both terminals.
    static Style StyleFor(bool quiet);

    // total things called `what` ("combinations") in all; program opens each whole line.
    ProgressLine(double total, const char* what, Style style, const std::string& program = "kelmor-batch",
                 std::FILE* out = stderr, Clock::time_point start = Clock::now());

    void update(long long done, Clock::time_point now = Clock::now());
    // Erases the terminal line.
    void finish();

    static constexpr std::chrono::milliseconds kRedraw{200};
    static constexpr std::chrono::seconds kLineInterval{5};

private:
    double total_;
    const char* what_;
    Style style_;
    std::string program_;
    std::FILE* out_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
};
