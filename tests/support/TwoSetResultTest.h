#pragma once
// A gtest fixture: the small analysis family run with two sets, its first result set up.

#include <gtest/gtest.h>

#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

class TwoSetResultTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        ASSERT_GT(RunTwoSetAnalysis(dc), 0);
        ASSERT_EQ(dc.Prepare1Res(0), 1);
    }
};
