// The search over factor combinations: one combination per step, the most confident
// fits kept in the result table.

#include <algorithm>
#include <cstdio>
#include <new>

#include "analysis/FitFingerprint.h"
#include "analysis/Regression.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr int kStringTooFewSets = 84;
// Fits with F at or below this are taken as not fitted.
constexpr double kMinimalFisher = 0.0001;

void AppendSetNumbers(std::string& text, const char* format, const std::array<int, kMaxFactors>& slotSet,
                      int last)
{
    char buffer[16];
    for (int j = 0; j <= last; ++j) {
        std::snprintf(buffer, sizeof buffer, format, slotSet[j] + 1);
        text += buffer;
    }
}

} // namespace

int DataCommon::GetMemoryForRes()
{
    const std::size_t nSeq = static_cast<std::size_t>(std::max(family_.seqCount, 0));
    try {
        const int capacity = std::clamp(settings_.maxResults, kMinMaxResults, kMaxMaxResults) + 1;
        // With the capacity unchanged the old records stay in place; InitCalc sets the count to 0
        // before it calls this, so they do not count as results.
        if (results_.records.size() != static_cast<std::size_t>(capacity)) {
            results_.records.assign(static_cast<std::size_t>(capacity), ResultRecord{});
            results_.capacity = capacity;
        }
        results_.equivalentFits.assign(static_cast<std::size_t>(capacity), {});
        fitted.assign(nSeq + 1, 0.0);
        dRealAct.assign(nSeq + 1, 0.0);
        // One column of seqCount entries per slot, one after another: slot j's entry for sequence
        // i is at j * seqCount + i. With 20 sequences, slot 2 starts at 40.
        missing.assign(kMaxFactors * nSeq, 0);
        factorValues.assign(kMaxFactors * nSeq, 0.0);
        regX.assign(kMaxFactors * nSeq, 0.0);
    } catch (const std::bad_alloc&) {
        // Some of the arrays may already have their new size here, so everything is dropped rather
        // than left half resized.
        FreeMemoryForRes();
        return 0;
    }
    return 1;
}

int DataCommon::LockMemoryForRes() const
{
    // Sizes are compared with the family as it is now, so arrays made for a smaller family do not
    // pass. After FreeMemoryForRes the capacity of 0 fails the test.
    const std::size_t nSeq = static_cast<std::size_t>(std::max(family_.seqCount, 0));
    const bool ready = results_.capacity > 0 && results_.records.size() == static_cast<std::size_t>(results_.capacity)
                       && fitted.size() > nSeq && dRealAct.size() > nSeq && missing.size() >= kMaxFactors * nSeq
                       && factorValues.size() >= kMaxFactors * nSeq && regX.size() >= kMaxFactors * nSeq;
    return ready ? 1 : 0;
}

void DataCommon::FreeMemoryForRes()
{
    results_.records = {};
    results_.equivalentFits = {};
    results_.capacity = 0;
    results_.count = 0;
    results_.permutationTest = {};
    results_.nestedValidation = {};
    fitted = {};
    dRealAct = {};
    missing = {};
    factorValues = {};
    regX = {};
}

int DataCommon::InitCalc(std::string& text)
{
    if (settings_.readResidues == 0) settings_.showAtoms = 1;
    results_.evaluatedCount = 0;
    results_.count = 0;
    results_.permutationTest = {};
    results_.nestedValidation = {};
    // This is the index of the last slot in use, not a count: a minimum of 2 factors gives 1, and
    // the other methods get k back by adding 1.
    iCurNumberFactor = settings_.minFactors - 1;
    if (!GetMemoryForRes()) {
        text = StringText(kStringMemoryError);
        return 0;
    }
    // The factor functions must see residue letters, not the dots of the differ display.
    if (settings_.differMode == 1) {
        SequMode(0);
        displaySwitched = 1;
    }
    iNumFactor = 0;
    // Sets are taken up to the first one that is not ready; a ready set behind it takes no part in
    // the run. Slot i starts on set i, which makes sets 0 to k - 1 the first combination.
    while (iNumFactor < kFactorSets && factorSets_[iNumFactor].ready == 1) {
        const int i = iNumFactor;
        slotSet[i] = i;
        setSiteBegin[i] = factorSets_[i].siteBegin;
        setSiteEnd[i] = factorSets_[i].siteEnd;
        InitCalcFactor(i, i);
        ++iNumFactor;
    }
    // The frame checks the number of sets first; a run asked for more factors than sets
    // would have no combination to start with.
    if (settings_.minFactors > iNumFactor) {
        // The display may have been switched above, so it has to be put back before the run is
        // refused. The memory failure returns before the switch and needs no such step.
        OutFromCalc();
        text = StringText(kStringTooFewSets);
        return 0;
    }
    AppendSetNumbers(text, "   %1d ", slotSet, iCurNumberFactor);
    return 1;
}

// Copies the active sequences that have a value in each of the k slots, packed to the front, while
// the columns stay seqCount apart. If sequence 1 of 0, 1, 2 lacks a value, rows 0 and 1 hold
// sequences 0 and 2 and rowCount is 2.
void DataCommon::BuildRegressionRows(int k)
{
    const int nSeq = family_.seqCount;
    rowCount = 0;
    for (int i = 0; i < family_.activeCount; ++i) {
        bool complete = true;
        for (int j = 0; j < k; ++j) complete = complete && missing[j * nSeq + i] == 0;
        if (!complete) continue;
        dRealAct[rowCount] = family_.seq[i].activity;
        for (int j = 0; j < k; ++j) regX[j * nSeq + rowCount] = factorValues[j * nSeq + i];
        ++rowCount;
    }
}

// Packed rows do not say which sequence they came from, so the walk repeats the test of
// BuildRegressionRows to pair each row with its sequence index. The two tests must stay the same,
// and this must run with the same k before the slots move on.
std::uint64_t DataCommon::FingerprintOfRows(int k) const
{
    FitFingerprint fingerprint(k);
    std::array<double, kMaxFactors> values{};
    for (int i = 0, row = 0; i < family_.activeCount; ++i) {
        bool complete = true;
        for (int j = 0; j < k; ++j) complete = complete && missing[j * family_.seqCount + i] == 0;
        if (!complete) continue;
        for (int j = 0; j < k; ++j) values[j] = regX[j * family_.seqCount + row];
        fingerprint.AddRow(i, values.data());
        ++row;
    }
    return fingerprint.Value();
}

int DataCommon::FitRegression(int k)
{
    std::array<const double*, kMaxFactors> columns{};
    // Slots past k get a pointer as well; it stays inside regX, which has room for kMaxFactors
    // columns.
    for (int j = 0; j < kMaxFactors; ++j) columns[j] = regX.data() + j * family_.seqCount;
    // Cleared first, so that a regression that gives up cannot leave the F of the previous
    // combination to be tested below.
    dFisher = 0;
    dTrust = 0;
    const int done = er(rowCount, k, 0.95, columns, dRealAct.data(), fitted.data(), coef.data(), coefLow.data(),
                           coefHigh.data(), student.data(), coefConfidence.data(), dFisher, dTrust);
    return done == 1 && dFisher > kMinimalFisher ? 1 : 0;
}

// Advances like an odometer with three wheels: the factor within a slot, then the choice of sets,
// then the number of factors. A wheel moves only when those before it are used up; 0 means that
// all are.
int DataCommon::NextCombination()
{
    const int k = iCurNumberFactor + 1;
    // The last slot turns fastest through the factors of its set.
    for (int j = k - 1; j >= 0; --j) {
        if (GetCalcFactor(slotSet[j], j)) {
            for (int s = j + 1; s < k; ++s) InitCalcFactor(slotSet[s], s);
            return 1;
        }
    }
    // Next choice of k sets: strictly increasing set numbers in lexicographic order.
    for (int j = k - 1; j >= 0; --j) {
        // Slot j must leave room for the slots after it. With 5 sets and k = 3 the highest choice
        // is 2, 3, 4; from 0, 1, 4 the last slot is at its limit, so slot 1 moves to 2 and slot 2
        // restarts at 3.
        if (slotSet[j] < iNumFactor - (k - 1 - j) - 1) {
            ++slotSet[j];
            for (int s = j + 1; s < k; ++s) slotSet[s] = slotSet[s - 1] + 1;
            for (int s = 0; s < k; ++s) InitCalcFactor(slotSet[s], s);
            return 1;
        }
    }
    // One more factor.
    if (k < std::min(settings_.maxFactors, iNumFactor)) {
        ++iCurNumberFactor;
        // The loop includes s = k because the new combination has k + 1 slots.
        for (int s = 0; s <= k; ++s) {
            InitCalcFactor(s, s);
            slotSet[s] = s;
        }
        return 1;
    }
    return 0;
}

// One step of the run: fits the combination set up by InitCalc or by the previous step, then sets
// up the next. A return of 0 means there is no next one; the fit made in that step has still been
// offered to the table.
int DataCommon::MainCalc(std::string& text)
{
    const int k = iCurNumberFactor + 1;
    BuildRegressionRows(k);
    if (FitRegression(k)) {
        ResultRecord record;
        record.lastFactor = k - 1;
        // The record has to be filled before NextCombination, which overwrites the slots.
        for (int j = 0; j < iNumFactor; ++j) {
            record.slot[j] = factorSlot[j];
            record.set[j] = slotSet[j];
        }
        // The residual degrees of freedom: rows less k slopes and the intercept, so 12 complete
        // rows and 3 factors leave 8.
        RateFit(k, rowCount - k - 1, dFisher, record);
        record.fingerprint = FingerprintOfRows(k);
        KeepResult(results_.records, results_.count, results_.equivalentFits, record);
    }
    if (!NextCombination()) return 0;
    AppendSetNumbers(text, "  %1d ", slotSet, iCurNumberFactor);
    ++results_.evaluatedCount;
    return 1;
}

void DataCommon::OutFromCalc()
{
    if (settings_.differMode == 1) {
        SequMode(1);
        displaySwitched = 0;
    }
}
