#pragma once
// The last slot of one prefix turned through a range of factors at once, from the Gram
// blocks alone: the prefix is factorised from its blocks on its rows, and extended by each
// last column in one vector loop over the columns, the rows a regression lacks subtracted
// exactly. A last column that lacks some of the prefix's rows has a regression on fewer
// rows; the columns that share those rows (the factors of one frame) are swept together
// on a factorisation of their own. Nothing here sums over all proteins, so the cost of a
// combination does not grow with their number. The estimates and their error bounds are
// those of IncrementalFit, so fits below the entry floor are dropped on the same terms.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/GapCorrections.h"
#include "analysis/GramBlocks.h"
#include "analysis/IncrementalFit.h"

class GramSweep {
public:
    // Last factors handled by one call of Sweep.
    static constexpr int kTile = 1024;

    GramSweep(const FactorColumns& columns, const GramBlocks& blocks);
    // Bytes of its working room for a column stride.
    static std::size_t Bytes(int stride);
    // Bytes it may take beyond that for sums over the rows prefixes lack, kept from one
    // prefix to the next.
    void SetGapRoom(std::size_t bytes) { gaps_.SetRoom(bytes); }

    enum class Start {
        kReady,
        kDead,       // the step-by-step run fits none of the prefix's combinations
        kDegenerate, // only the one-by-one fit can judge the prefix
    };
    // Takes the prefix of `fixed` columns (factors `factors` of `sets`; the views stay valid
    // while it is swept) with last set lastSet. The blocks must pair every two of these sets.
    Start SetPrefix(const ColumnView* views, const int* sets, const std::int64_t* factors, int fixed, int lastSet);

    struct Outcome {
        std::int64_t factor;
        FisherEstimate estimate;
        bool byColumn; // a degenerate regression: fit it one by one
    };
    // Factors begin .. end - 1 of the last set (at most kTile of them), in order: those whose
    // F may reach the threshold's floor or is uncertain, and those to fit one by one. The
    // others surely stay below the floor or are not fitted at all.
    void Sweep(std::int64_t begin, std::int64_t end, const EntryThreshold& threshold, std::vector<Outcome>& out);

    // What the vector loop reads of a prefix on one set of rows.
    struct Constants {
        int fixed = 0;
        double rows = 0, rootRows = 0, inverseRows = 0;
        std::array<double, kMaxFactors> scale{}, shift{}; // per fixed column, on the rows
        double activityScale = 0, activityShift = 0;
        std::array<std::array<double, kMaxFactors>, kMaxFactors> lower{};
        std::array<double, kMaxFactors> inversePivot{}, projection{};
        double explained = 0, degrees = 0, errorScale = 0, ratioSum = 0;
        double floor = 0;
    };

private:
    // The sums over a prefix's rows of its shifted columns and activities, the terms behind
    // each (for the rounding bound), and the sizes of the sums they were taken from.
    struct PrefixSums {
        std::array<double, kMaxFactors> sum{}, activityProducts{}, base{};
        std::array<std::array<double, kMaxFactors>, kMaxFactors> products{};
        double activitySum = 0, activitySquares = 0, activityBase = 0;
        int summed = 0;
    };
    // A prefix factorised on one set of rows, with the rows walked for the sums and the
    // shifted values of its fixed columns and activities there (fixed + 2 per row: the
    // columns, 1, activity). Usually the rows walked are those it lacks, taken out of the
    // sums over all rows; when it has fewer rows than it lacks (`direct`), they are its own
    // rows, their values negated, and the sums are taken from nothing: cheaper, and nothing
    // cancels. A group's prefix (PrepareSubset) walks no rows: it uses the main prefix's.
    struct Prepared {
        RowMask rows;
        Constants constants;
        PrefixSums sums;
        // What the factor's rows before each row added to the bound's ratios, the pivots'
        // growth and the explained share: a prefix that changes only its last column
        // starts from there.
        std::array<double, kMaxFactors> ratioBefore{}, growthBefore{}, explainedBefore{};
        bool direct = false;
        std::vector<int> walked;
        std::vector<double> walkedValues;
    };
    // Where the vector loop reads its columns' sums.
    struct Tile {
        const double* sum;
        const double* squares;
        const double* activity;
        const double* mean;
        std::array<const double*, kMaxFactors> gram;
        const double* corrections; // fixed columns, sum, squares, activities, kTile apart; or none
        const double* spread; // of each column over all rows, with its rounding ratio; or none
        const double* ratio;
    };

    // The prefix on `rows`, n of them; its factor from row firstRow on (the rows before
    // are those of the last prefix).
    Start Prepare(const RowMask& rows, int n, Prepared& out, int firstRow) const;
    // The prefix of `base` on those of its rows that `present` holds: its sums less those of
    // the rows left out.
    // Walks no rows for the last columns, whose sums over `base`'s rows serve as they are
    // for columns without values on the rows left out.
    Start PrepareSubset(const Prepared& base, const RowMask& present, Prepared& out) const;
    // Adds one row's shifted values w of m fixed columns and its activity, times sign, to a.
    static void AddValues(PrefixSums& a, int m, const std::array<double, kMaxFactors>& w, double activity, double sign);
    // Adds row r's shifted values of the fixed columns (into w) and activity, times sign, to a.
    void AddRow(PrefixSums& a, int r, double sign, std::array<double, kMaxFactors>& w) const;
    // The constants of out on its n rows, from its sums, from row firstRow of the factor on.
    Start Factorise(Prepared& out, int n, int firstRow) const;
    // The rows `p` walks, weighted, for the sums of the last set's columns begin ..
    // begin + count - 1, and the tile pointed at them.
    void Correct(const Prepared& p, std::int64_t begin, int count, Tile& tile);
    // Points the tile at the corrections made for p's rows; where they hold the whole sums
    // (direct), the tile's own sums and blocks are taken as zeros.
    void UseCorrections(const Prepared& p, const double* corrections, Tile& tile) const;
    // An uncertain estimate of a last column with one value on the regression's rows:
    // the step-by-step solver finds that column dependent on the intercept and fits nothing.
    void SettleUncertain(const RowMask& rows, std::int64_t factor, unsigned char& state) const;
    // The columns of a tile that lack rows of the prefix, swept by the rows they have.
    void SweepByRows(std::int64_t begin, int count, const EntryThreshold& threshold);
    // The floor of the threshold for regressions on the rows of p.
    static double Floor(const Prepared& p, const EntryThreshold& threshold);

    const FactorColumns& columns_;
    const GramBlocks& blocks_;
    RowMask allRows_;
    int lastSet_ = 0;
    std::array<ColumnView, kMaxFactors> views_{};
    std::array<int, kMaxFactors> sets_{};
    std::array<std::int64_t, kMaxFactors> factors_{};
    std::array<const double*, kMaxFactors> gramRows_{}; // of the fixed factors against the last set
    Prepared main_;
    // The last prefix factorised on all rows, whose factor the next may keep but for its
    // last row.
    struct KeptFactor {
        bool complete = false; // factorised on all rows and ready
        int fixed = 0;
        std::array<int, kMaxFactors> sets{};
        std::array<std::int64_t, kMaxFactors> factors{};
    };
    KeptFactor kept_;
    // The prefix on the rows of each group of last columns that lack the same rows, kept
    // for the prefix's later tiles: by the number of the rows lacked, modulo their count.
    struct Group {
        std::int32_t pattern = -1;
        std::uint64_t prefix = 0; // the prefix it was made for
        bool within = false; // the columns have every row of the prefix
        Start start = Start::kDead;
        Prepared prepared;
    };
    // The prefix's group of a last column lacking rows.
    Group& GroupOf(std::int64_t factor);
    // Estimates the tile's columns in members_ on the rows of `prepared`, gathered.
    void EstimateMembers(Prepared& prepared, std::int64_t begin, const EntryThreshold& threshold);
    std::vector<Group> groups_;
    std::uint64_t prefixNumber_ = 0;
    GapCorrections gaps_;
    bool gapsTaken_ = false; // gaps_ holds the sums over the rows main_ lacks
    // Per column of a tile.
    std::vector<double> corrections_, groupCorrections_; // of the tile, and gathered for a group of its columns
    std::vector<double> walkedRow_;
    std::vector<double> zeros_; // the sums of a tile taken from nothing
    std::vector<double> gathered_; // sums and block entries of one group of columns
    std::vector<double> parts_, groupParts_; // what the vector loop leaves of each column
    std::vector<double> fisher_, error_;     // estimates of the columns swept by their rows
    std::vector<int> rows_;
    std::vector<unsigned char> state_;
    std::vector<unsigned char> lacks_; // the column goes by the rows it has
    std::vector<int> members_; // columns of the tile in one group
};
