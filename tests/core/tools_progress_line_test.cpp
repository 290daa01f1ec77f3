// The progress of a run on standard error, as a terminal, a batch system's log and --quiet see it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tools/ProgressLine.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// What a progress of 1000 combinations writes when updated at these (second, done) points.
std::string Written(ProgressLine::Style style, std::initializer_list<std::pair<double, long long>> updates)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    // The stream allocates and grows buffer itself. Both buffer and size are settled by the fclose
    // below, which is why the text is built after it and the buffer freed last.
    std::FILE* out = open_memstream(&buffer, &size);
    const auto start = ProgressLine::Clock::now();
    {
        // The times are start plus a fixed offset, so no test waits. The inner block ends the
        // object's life while out is still open.
        ProgressLine progress(1000, "combinations", style, "kelmor-batch", out, start);
        for (const auto& [second, done] : updates)
            progress.update(done, start + milliseconds(static_cast<long long>(second * 1000)));
        progress.finish();
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(ProgressLine, ALogGetsAWholeLineEveryFewSecondsAndAShortRunNone)
{
    EXPECT_EQ(Written(ProgressLine::Style::Lines, {{0.2, 10}, {4.9, 90}}), "");
    // At 5 s, 100 are done, so the other 900 need 45 s. The update at 8 s comes 3 s after that
    // line and is left out; at 10 s, 600 remain at 40 a second, giving 0:15.
    EXPECT_EQ(Written(ProgressLine::Style::Lines, {{1, 10}, {5, 100}, {8, 200}, {10, 400}, {11, 999}}),
              "kelmor-batch: 100 / 1000 combinations (10%), 0:45 left\n"
              "kelmor-batch: 400 / 1000 combinations (40%), 0:15 left\n");
}

TEST(ProgressLine, ATerminalGetsOneLineRedrawnAndErasedAndQuietNothing)
{
    // The update at 0.4 s follows the drawing at 0.3 s too closely and is skipped; 0.6 s is drawn.
    const std::string drawn = Written(ProgressLine::Style::Terminal, {{0.1, 1}, {0.3, 300}, {0.4, 400}, {0.6, 600}});
    EXPECT_EQ(drawn.find('\n'), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("\r  300 / 1000 combinations ( 30%)"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("\r  600 / 1000 combinations ( 60%)"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("400 / 1000"), std::string::npos) << drawn;
    EXPECT_TRUE(drawn.ends_with("\r\x1b[K")) << drawn;
    EXPECT_EQ(Written(ProgressLine::Style::Quiet, {{6, 100}, {12, 200}}), "");
}

} // namespace
