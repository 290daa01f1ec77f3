// Row sets on both sides of the rows held inside the object.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/RowMask.h"

namespace {

std::vector<int> Rows(const RowMask& m)
{
    std::vector<int> out;
    m.ForEach([&out](int row) { out.push_back(row); });
    return out;
}

TEST(RowMask, SetsOfAnySizeCombineAndCompareByTheirRows)
{
    for (const int rows : {70, RowMask::kInlineRows, RowMask::kInlineRows + 1, 10000}) {
        SCOPED_TRACE(rows);
        const RowMask all = RowMask::FirstRows(rows);
        EXPECT_EQ(all.Count(), rows);
        EXPECT_TRUE(all.Has(rows - 1));
        EXPECT_FALSE(all.Has(rows));

        RowMask some; // the first and last rows, grown one row at a time
        some.Set(0);
        some.Set(rows - 1);
        EXPECT_EQ(Rows(all & some), (std::vector<int>{0, rows - 1}));
        EXPECT_EQ((all & some), some);
        const RowMask rest = all.Without(some);
        EXPECT_EQ(rest.Count(), rows - 2);
        EXPECT_FALSE(rest.Has(0));
        EXPECT_FALSE(rest.Has(rows - 1));
        // A short set equals a longer one whose extra words are empty.
        RowMask first;
        first.Set(0);
        EXPECT_EQ(some.Without(RowMask::FirstRows(rows).Without(first)), first);
        EXPECT_NE(some, first);

        // In place, against shorter and longer sets alike.
        RowMask kept = all;
        kept &= some;
        EXPECT_EQ(kept, some);
        kept &= first;
        EXPECT_EQ(Rows(kept), std::vector<int>{0});
        RowMask shortFirst = first;
        shortFirst &= all;
        EXPECT_EQ(shortFirst, first);
        EXPECT_TRUE(some.Within(all));
        EXPECT_TRUE(first.Within(some));
        EXPECT_FALSE(some.Within(first)); // its last row lies beyond the other's words
        EXPECT_FALSE(all.Within(some));
        EXPECT_TRUE(RowMask{}.Within(first));
        EXPECT_TRUE(some.Meets(first));
        EXPECT_TRUE(rest.Meets(all));
        EXPECT_FALSE(rest.Meets(some)); // on both sides of the other's last word
        EXPECT_FALSE(first.Meets(rest));
        EXPECT_FALSE(RowMask{}.Meets(all));
    }
}

} // namespace
