#pragma once
// When can a fit no longer enter a full result table? For a fixed number of factors k and
// residual degrees of freedom nu2 a fit's rank (its confidence level, then its p-value)
// grows with F, so every F whose rating does not rank above the last kept result is a
// bound: fits at or below it stay out. The bound of each (k, nu2) rises as fits come
// close to it, and stays valid as the table improves.

#include <array>
#include <vector>

#include "analysis/ResultTable.h"
#include "workspace/Limits.h"

class EntryThreshold {
public:
    // Fits with F at or below this are never kept.
    static constexpr double kMinimalFisher = 0.0001;

    // Whether a fit that ranks equal to the last kept result may still enter: not when fits
    // come in visiting order (it comes later and goes after it), but when they come out of
    // that order (it may come earlier).
    enum class Ties { kGoAfter, kEnter };
    explicit EntryThreshold(Ties ties = Ties::kGoAfter) : ties_(ties) {}

    // The table is full and this is its last result, with its residual degrees of freedom
    // when known; only a fit that ranks above it can enter, or one that ranks equal where
    // ties enter.
    void Raise(const ResultRecord& worst, int worstFreedom = 0);
    // True when a fit with k factors, nu2 residual degrees of freedom and F at most
    // `fisherBound` surely stays out of the table.
    bool Excludes(int k, int nu2, double fisherBound)
    {
        double* bound = Bound(k, nu2);
        if (!bound) return false;
        return fisherBound < *bound * (1 - kMargin) || (full_ && Raises(k, nu2, fisherBound, *bound));
    }
    // The same for a fit whose F is known exactly; unless the bound rules it out at once,
    // its rating goes into `rating`, and a fit that ranks above the last kept result needs
    // no other.
    bool ExcludesRated(int k, int nu2, double fisher, ResultRecord& rating);

    // F below which a fit with k factors and nu2 residual degrees of freedom surely stays
    // out as the bounds stand; fits at or above it are for Excludes to decide.
    double Floor(int k, int nu2) const
    {
        if (k < 1 || k > kMaxFactors || nu2 < 1) return 0.0;
        const std::vector<double>& bounds = bounds_[static_cast<std::size_t>(k)];
        // A freedom not met yet has the bound every row starts with.
        const double bound = static_cast<std::size_t>(nu2) < bounds.size() ? bounds[static_cast<std::size_t>(nu2)] : kMinimalFisher;
        return bound * (1 - kMargin);
    }

private:
    // Bounds are compared with this relative margin, for the rounding of F into the distribution.
    static constexpr double kMargin = 1e-9;

    // The best rating a fit with k factors, nu2 residual degrees of freedom and F of
    // `fisher` may have once the rounding of F is allowed for: a fit whose reach ranks below
    // the last kept result surely stays out, and so does the same fit under another name.
    static ResultRecord Reach(int k, int nu2, double fisher);
    // The bound of k and nu2, its row grown to nu2; null where there is none.
    double* Bound(int k, int nu2)
    {
        if (k < 1 || k > kMaxFactors || nu2 < 1) return nullptr;
        std::vector<double>& bounds = bounds_[static_cast<std::size_t>(k)];
        if (static_cast<std::size_t>(nu2) >= bounds.size()) bounds.resize(static_cast<std::size_t>(nu2) + 1, kMinimalFisher);
        return &bounds[static_cast<std::size_t>(nu2)];
    }

    // Whether F up to fisherBound ranks no higher than the last kept result (lower, where
    // ties enter); if so the bound rises to it.
    bool Raises(int k, int nu2, double fisherBound, double& bound) const;

    Ties ties_;
    bool full_ = false;
    ResultRecord worst_;
    int worstFreedom_ = 0; // 0 when not known
    // F at or below which a fit stays out, by number of factors and residual freedom.
    // Each row grows to the freedoms met, new entries starting at kMinimalFisher.
    std::array<std::vector<double>, kMaxFactors + 1> bounds_;
};
