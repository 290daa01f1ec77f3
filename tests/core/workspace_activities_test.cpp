/*
 * Checks the arithmetic on activities and the text they are shown as and read from.
 * TransformActivities changes the vector in place and returns nothing on success, or a message on
 * failure, in which case the vector must be as it was. The tests therefore look at both the return
 * value and the vector. ActivityText, ActivityLine and ReadDecimal are checked with exact strings
 * and numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "workspace/Activities.h"

TEST(SeqviewActivities, TransformationsApplyToEveryActivity)
{
    struct Case {
        int transform;
        double constant;
        std::vector<double> before;
        std::vector<double> after;
    };
    const std::vector<Case> cases = {
        {kAddConstant, 2.0, {1.0, -3.0}, {3.0, -1.0}},
        {kSubtractConstant, 2.0, {1.0, -3.0}, {-1.0, -5.0}},
        {kMultiplyConstant, -2.0, {1.0, -3.0}, {-2.0, 6.0}},
        {kDivideConstant, 4.0, {1.0, -3.0}, {0.25, -0.75}},
        {kSubtractMinimum, 0.0, {5.0, 2.0, 7.0}, {3.0, 0.0, 5.0}},
        {kDivideMaximum, 0.0, {3.0, 0.0, 5.0}, {0.6, 0.0, 1.0}},
        {kNaturalLog, 0.0, {1.0, std::exp(2.0)}, {0.0, 2.0}},
        {kDecimalLog, 0.0, {1.0, 1000.0}, {0.0, 3.0}},
        {kReciprocal, 0.0, {4.0, -0.5}, {0.25, -2.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> a = c.before;
        EXPECT_FALSE(TransformActivities(a, c.transform, c.constant).has_value()) << c.transform;
        ASSERT_EQ(a.size(), c.after.size());
        // The logarithms and quotients are rounded, so the results are compared within a tolerance
        // instead of exactly.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], c.after[i], 1e-12) << c.transform << " " << i;
    }
}

TEST(SeqviewActivities, FailedChecksChangeNothing)
{
    struct Case {
        int transform;
        double constant;
        std::vector<double> activities;
        std::string message;
    };
    // The protein in a message is counted from 1 and is the first that fails: in {1, 2, 0, -1} the
    // zero at index 2 gives "3 sequ". A reciprocal accepts -1 and stops at zero.
    const std::vector<Case> cases = {
        {kDivideConstant, 0.0, {1.0, 2.0}, "C is equal to ZERO"},
        {kDivideMaximum, 0.0, {-1.0, 0.0, -2.0}, "Maximum is equal to ZERO"},
        {kNaturalLog, 0.0, {1.0, 2.0, 0.0, -1.0}, "Activity of 3 sequ is less or equal ZERO"},
        {kDecimalLog, 0.0, {-4.0, 2.0}, "Activity of 1 sequ is less or equal ZERO"},
        {kReciprocal, 0.0, {1.0, -1.0, 0.0}, "Activity of 3 sequ is equal ZERO"},
    };
    for (const Case& c : cases) {
        std::vector<double> a = c.activities;
        EXPECT_EQ(TransformActivities(a, c.transform, c.constant).value_or(""), c.message);
        // The failing value may come after good ones, so all values must be checked before the
        // first is overwritten.
        EXPECT_EQ(a, c.activities);
    }
}

TEST(SeqviewActivities, SubtractMinimumThenDivideMaximumSpansZeroToOne)
{
    // Subtracting the minimum 2 gives {2, 0, 8}; dividing by the new maximum 8 gives {0.25, 0, 1}.
    std::vector<double> a = {4.0, 2.0, 10.0};
    ASSERT_FALSE(TransformActivities(a, kSubtractMinimum, 0.0));
    ASSERT_FALSE(TransformActivities(a, kDivideMaximum, 0.0));
    EXPECT_EQ(ActivityText(a[1]), "0.000");
    EXPECT_EQ(ActivityText(a[2]), "1.000");
    EXPECT_EQ(ActivityText(a[0]), "0.250");
}

TEST(SeqviewActivities, ListLinesAndNumbers)
{
    // Index 0 is shown as 1. The long name below is not cut; it pushes the number to the right.
    EXPECT_EQ(ActivityLine(0, "Lys", 1.5), "  1 Lys                   1.500");
    const std::string longName(25, 'x');
    EXPECT_EQ(ActivityLine(119, longName, -2.0), "120 " + longName + "  -2.000");

    // Reading stops at the first character that does not fit, so "7abc" is 7. Text without a
    // number, and values that are not finite, give 0.
    const std::vector<std::pair<std::string, double>> numbers = {
        {"2.5", 2.5}, {"  -1e2", -100.0}, {"+3", 3.0}, {"7abc", 7.0}, {"abc", 0.0},
        {"", 0.0},    {"nan", 0.0},       {"inf", 0.0}, {"1e999", 0.0},
    };
    for (const auto& [text, value] : numbers) EXPECT_EQ(ReadDecimal(text), value) << text;
}
