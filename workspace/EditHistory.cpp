/*
 * Keeps a linear undo list over the workspace by comparing full copies of it taken before and
 * after a change. Begin captures the workspace, Commit captures it again, drops the rows that
 * match and appends the pair; Undo and Redo write one side of a pair back through Step. The stored
 * states may hold only some rows, so each is valid only over its neighbour in the list, and steps
 * are taken one at a time. A separate copy of the saved family lets Step decide whether the
 * family's changed flag can be cleared.
 */
#include "workspace/EditHistory.h"

#include <algorithm>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

namespace {

// Fields compared here decide what counts as an edit: a change confined to a record field left out
// of this test would be dropped by Commit as no change.
bool SameRecord(const SequenceRecord& a, const SequenceRecord& b)
{
    return a.name == b.name && a.activity == b.activity && a.aligned == b.aligned && a.group == b.group &&
           a.fileOrder == b.fileOrder;
}

// The rows as the family file holds them: in file order, whatever order they are shown in.
std::vector<const SequenceRecord*> InFileOrder(const EditState& state)
{
    std::vector<const SequenceRecord*> rows;
    for (const auto& row : state.rows) rows.push_back(&row.second);
    // Records with equal fileOrder keep their shown order, because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SequenceRecord* a, const SequenceRecord* b) { return a->fileOrder < b->fileOrder; });
    return rows;
}

// The same family as far as its file goes; both states hold every row.
bool SameFamily(const EditState& a, const EditState& b)
{
    if (a.seqCount != b.seqCount || a.alignLength != b.alignLength || a.activeCount != b.activeCount ||
        a.structSeq != b.structSeq || a.rows.size() != b.rows.size())
        return false;
    const auto rowsA = InFileOrder(a);
    const auto rowsB = InFileOrder(b);
    for (std::size_t i = 0; i < rowsA.size(); ++i)
        if (!SameRecord(*rowsA[i], *rowsB[i])) return false;
    return true;
}

// Rows are compared by shown position here, so a pure reordering is an undoable change even though
// SameFamily finds the two families equal.
bool SameState(const EditState& a, const EditState& b)
{
    if (a.rows.size() != b.rows.size() || a.structure != b.structure || a.properties != b.properties) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        if (!SameRecord(a.rows[i].second, b.rows[i].second)) return false;
    return SameFamily(a, b) && a.sortOrder == b.sortOrder && a.sites == b.sites &&
           a.factorSets == b.factorSets;
}

// Keeps only the rows a change altered; a change of the number of rows keeps them all.
void KeepChangedRows(EditState& before, EditState& after)
{
    // PutFamilyRows writes only the rows listed, so when a deletion takes 3 rows to 2, undoing it
    // needs all three old rows, as the rows have moved up.
    if (before.seqCount != after.seqCount) return;
    std::vector<std::pair<int, SequenceRecord>> keptBefore, keptAfter;
    for (std::size_t i = 0; i < before.rows.size(); ++i) {
        if (SameRecord(before.rows[i].second, after.rows[i].second)) continue;
        keptBefore.push_back(std::move(before.rows[i]));
        keptAfter.push_back(std::move(after.rows[i]));
    }
    before.rows = std::move(keptBefore);
    after.rows = std::move(keptAfter);
}

} // namespace

EditState EditState::Capture(DataCommon& dc, WorkspacePart parts)
{
    // Must stand before the rows are read, so that they are copied in total display and not with
    // the differ marks.
    const TotalModeScope total(dc);
    EditState state;
    const int rows = std::clamp(dc.family().seqCount, 0, static_cast<int>(dc.family().seq.size()));
    state.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) state.rows.emplace_back(i, dc.family().seq[i]);
    state.seqCount = dc.family().seqCount;
    state.alignLength = dc.family().alignLength;
    state.activeCount = dc.family().activeCount;
    state.sortOrder = dc.settings().sortOrder;
    state.structSeq = dc.family().structSeq;
    state.sites = dc.sites();
    state.factorSets = dc.factorSets();
    // A part left empty here is skipped by Apply, which then leaves the workspace's own copy
    // alone.
    if (Touches(parts, WorkspacePart::Structure)) state.structure = dc.structure();
    if (Touches(parts, WorkspacePart::Properties)) state.properties = dc.properties();
    return state;
}

void EditState::Apply(DataCommon& dc) const
{
    dc.PutFamilyRows(*this);
    dc.SetSortOrder(sortOrder);
    dc.PutSites(sites);
    dc.PutFactorSets(factorSets);
    if (structure) dc.PutStructure(*structure);
    if (properties) dc.PutPropertyTable(*properties);
}

std::size_t EditState::Bytes() const
{
    std::size_t bytes = sizeof(EditState) + structSeq.capacity();
    if (structure) bytes += structure->Bytes();
    if (properties) bytes += properties->Bytes();
    for (const auto& row : rows)
        bytes += sizeof(row) + row.second.name.capacity() + row.second.aligned.capacity();
    return bytes;
}

bool EditHistory::TooLargeToKeep(const DataCommon& dc) const
{
    const std::size_t rows = static_cast<std::size_t>(std::max(dc.family().seqCount, 0));
    // Sizes are multiplied as size_t, with negative counts taken as 0. For example, 20,000 rows of
    // 20,000 columns need over 400 million bytes, above the default bound of 268,435,456.
    return rows * (static_cast<std::size_t>(std::max(dc.family().alignLength, 0)) + sizeof(SequenceRecord)) > familyBound_;
}

void EditHistory::Begin(DataCommon& dc, const std::string& label, WorkspacePart parts)
{
    if (depth_++ > 0) {
        // An inner change may touch more parts than the outer one named.
        if (untracked_) return;
        // The part is copied as it stands at the inner Begin, so an outer change that alters it
        // earlier must name it itself.
        if (Touches(parts, WorkspacePart::Structure) && !pending_.before.structure)
            pending_.before.structure = dc.structure();
        if (Touches(parts, WorkspacePart::Properties) && !pending_.before.properties)
            pending_.before.properties = dc.properties();
        // Commit captures the merged parts again; with fewer parts than the before state,
        // SameState would report a difference every time.
        pendingParts_ = pendingParts_ | parts;
        return;
    }
    abandoned_ = false;
    familyChangedBefore_ = dc.family().changed;
    pendingParts_ = parts;
    untracked_ = TooLargeToKeep(dc);
    if (untracked_) return;
    // Runs before the edit, the last moment at which a still unchanged family can be copied as the
    // saved one.
    NoteSavedFamily(dc);
    pending_.label = label;
    pending_.before = EditState::Capture(dc, parts);
}

// Puts the state back at once but leaves the depth alone, so each Begin still needs its Commit.
// With an untracked family only the flag is set.
void EditHistory::Abandon(DataCommon& dc)
{
    if (depth_ == 0) return;
    abandoned_ = true;
    if (untracked_) return;
    pending_.before.Apply(dc);
    dc.SetFamilyChanged(familyChangedBefore_);
}

bool EditHistory::Commit(DataCommon& dc)
{
    // A Commit without a Begin leaves the depth at 0. With depth 2 the inner Commit lowers it to 1
    // and returns; the outer one reaches 0 and goes on.
    if (depth_ == 0 || --depth_ > 0) return false;
    if (abandoned_ && !untracked_) {
        // Put back once more: an inner change may have gone on after the failure.
        pending_.before.Apply(dc);
        dc.SetFamilyChanged(familyChangedBefore_);
        pending_ = Command{};
        abandoned_ = false;
        return false;
    }
    abandoned_ = false;
    if (untracked_) {
        // Nothing before this change can be put back over it.
        untracked_ = false;
        // An abandoned change on such a family ends here too, since its partial alterations stay
        // in the workspace.
        Forget();
        return false;
    }
    Command command = std::move(pending_);
    pending_ = Command{};
    command.after = EditState::Capture(dc, pendingParts_);
    // Returning here leaves the undone commands in place, so an edit without effect does not cost
    // the user the redo list.
    if (SameState(command.before, command.after)) return false;
    // Has to follow SameState, which needs every row on both sides.
    KeepChangedRows(command.before, command.after);
    // A new change replaces whatever was undone: with 5 commands and position 3, the last two go
    // and the new one becomes the fourth.
    while (commands_.size() > position_) {
        bytes_ -= commands_.back().Bytes();
        commands_.pop_back();
    }
    // Counted before the move, which empties the command.
    bytes_ += command.Bytes();
    commands_.push_back(std::move(command));
    position_ = commands_.size();
    Trim();
    return true;
}

bool EditHistory::Undo(DataCommon& dc)
{
    // Refused during a change, because the pending before state would no longer describe what lies
    // under it.
    if (!CanUndo() || Recording()) return false;
    // At position 3 this applies the before side of command 2 and moves to position 2; Redo from
    // there applies the after side of the same command.
    Step(dc, commands_[position_ - 1].before, position_ - 1);
    return true;
}

bool EditHistory::Redo(DataCommon& dc)
{
    if (!CanRedo() || Recording()) return false;
    Step(dc, commands_[position_].after, position_ + 1);
    return true;
}

void EditHistory::Step(DataCommon& dc, const EditState& state, std::size_t newPosition)
{
    // The family may have been saved since the last edit, so it is noted before the step
    // overwrites it.
    NoteSavedFamily(dc);
    state.Apply(dc);
    position_ = newPosition;
    lastStepParts_ = (state.structure ? WorkspacePart::Structure : WorkspacePart::None) |
                     (state.properties ? WorkspacePart::Properties : WorkspacePart::None);
    // Captures the whole family anew, as the applied state may list only the altered rows.
    const bool saved = savedFamily_ && SameFamily(*savedFamily_, EditState::Capture(dc));
    dc.SetFamilyChanged(saved ? 0 : 1);
}

std::string EditHistory::UndoLabel() const
{
    return CanUndo() ? commands_[position_ - 1].label : std::string();
}

std::string EditHistory::RedoLabel() const
{
    return CanRedo() ? commands_[position_].label : std::string();
}

// When the family is marked changed and differs from the saved copy, that copy stays, so a later
// undo can still recognise it.
void EditHistory::NoteSavedFamily(DataCommon& dc)
{
    if (TooLargeToKeep(dc)) {
        savedFamily_.reset();
    } else if (dc.family().changed == 0) {
        EditState family = EditState::Capture(dc);
        // Only the family part is compared; the rest need not be kept.
        family.sites = {};
        family.factorSets = {};
        savedFamily_ = std::move(family);
    } else if (savedFamily_ && SameFamily(*savedFamily_, EditState::Capture(dc))) {
        // Marked changed although it reads as saved (a fresh import): no state is the saved one.
        savedFamily_.reset();
    }
}

void EditHistory::Forget()
{
    commands_.clear();
    position_ = 0;
    bytes_ = 0;
    savedFamily_.reset();
}

void EditHistory::Clear(DataCommon& dc)
{
    Forget();
    // An EditScope still open at this point then finds depth 0 in its Commit and records nothing.
    depth_ = 0;
    pending_ = Command{};
    abandoned_ = false;
    // Follows Forget, which would otherwise drop the copy taken here.
    NoteSavedFamily(dc);
    MarkProjectSaved(dc);
}

void EditHistory::MarkProjectSaved(const DataCommon& dc)
{
    savedSites_ = dc.sites();
    savedSets_ = dc.factorSets();
}

void EditHistory::PutSavedSitesAndSets(DataCommon& dc) const
{
    SitesPart sites = savedSites_;
    // The user's current site is kept where possible: 7 becomes 5 when only 5 sites are saved.
    sites.current = std::clamp(dc.sites().current, 0, savedSites_.count);
    dc.PutSites(sites);
    dc.PutFactorSets(savedSets_);
}

void EditHistory::AcceptRepair(const DataCommon& dc, const FactorSetsPart& before)
{
    if (before == dc.factorSets()) return;
    if (savedSets_ == before) savedSets_ = dc.factorSets();
    // The before state takes the repaired sets only if it still equals the unrepaired ones, so
    // Commit sees no difference from the repair.
    if (depth_ > 0 && !untracked_ && pending_.before.factorSets == before) pending_.before.factorSets = dc.factorSets();
}

bool EditHistory::SitesOrSetsChanged(const DataCommon& dc) const
{
    const SitesPart& sites = dc.sites();
    if (sites.count != savedSites_.count || dc.factorSets() != savedSets_) return true;
    // Only the first count entries matter; leftovers behind them and the current site are ignored.
    return !std::equal(sites.list.begin(), sites.list.begin() + std::clamp(sites.count, 0, kMaxSites),
                       savedSites_.list.begin());
}

void EditHistory::SetMemoryBound(std::size_t bytes)
{
    memoryBound_ = bytes;
    Trim();
}

// Drops commands from the front only while they are done. At position 0 the front one is the next
// redo, and later commands build on its result.
void EditHistory::Trim()
{
    // The newest change stays undoable whatever its size.
    while (bytes_ > memoryBound_ && commands_.size() > 1 && position_ > 0) {
        bytes_ -= commands_.front().Bytes();
        commands_.pop_front();
        // Indices shift down with the removed front, so position 4 of 4 becomes 3 of 3.
        --position_;
    }
}

EditScope::EditScope(DataCommon& dc, const std::string& label, WorkspacePart parts) : dc_(dc)
{
    dc_.history.Begin(dc_, label, parts);
}

// Also runs when an exception leaves the scope: without a call to Abandon, the partial change is
// recorded like a finished one.
EditScope::~EditScope()
{
    dc_.history.Commit(dc_);
}
