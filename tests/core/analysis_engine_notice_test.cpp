// The engine's notice at the end of a run, which lets a waiting caller sleep until then.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "analysis/FastEngine.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

// Runs the engine once to its end and once cancelled straight after the start, and checks that the
// callback, registered before Start, is called exactly once either way. By then the engine must
// already report itself finished.
TEST(FastEngineNotice, ComesOnceWhenTheRunHasFinished)
{
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    LoadAnalysisFamily(dc);
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 2});
    DefineAnalysisSet(dc, 1, {{0, 1}, {1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = 1;
    settings.maxFactors = 2;
    dc.PutSettings(settings);

    for (const bool cancel : {false, true}) {
        FastEngine engine(dc);
        // Atomic, since the notice may come from another thread than the one reading these.
        std::atomic<int> notices = 0;
        std::atomic<bool> finishedWhenTold = false;
        engine.NotifyWhenFinished([&] {
            finishedWhenTold = engine.Finished();
            ++notices;
        });
        std::string text;
        ASSERT_EQ(engine.Start(text), 1);
        if (cancel) engine.Cancel();
        engine.Finish();
        // Read only after Finish, by which time the notice must have been given.
        EXPECT_EQ(notices, 1) << "cancelled " << cancel;
        EXPECT_TRUE(finishedWhenTold) << "cancelled " << cancel;
    }
    dc.SetFamilyChanged(0);
}
