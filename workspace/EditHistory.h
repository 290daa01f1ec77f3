#pragma once
// Undo and redo of the user's changes to the family, the sites and the factor sets, and of the
// loads that replace the structure or the property table. Every change runs between Begin and
// Commit and names the parts beyond the family, sites and sets it touches; the history keeps
// what the change altered, before and after, so that Undo and Redo can put either side back
// and never leave a structure row without its structure or a factor set on another scale. Only the family rows that differ are
// kept, and the oldest changes are forgotten once the history holds more than its memory bound.
// A family larger than its own bound is not copied at all: its changes cannot be undone, and
// the history starts again after each of them (copying it for every keystroke would take
// seconds and could take more memory than the machine has).

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workspace/Types.h"
#include "workspace/WorkspaceParts.h"

class DataCommon;

// What a change may alter, in total display (never the differ display's '.' marks).
struct EditState {
    std::vector<std::pair<int, SequenceRecord>> rows; // row index and record
    int seqCount = 0;
    int alignLength = 0;
    int activeCount = 0;
    int sortOrder = 0;
    std::string structSeq;
    SitesPart sites;
    FactorSetsPart factorSets{};
    // Only when the change named these parts.
    std::optional<StructurePart> structure;
    std::optional<PropertyTablePart> properties;

    static EditState Capture(DataCommon& dc, WorkspacePart parts = WorkspacePart::None);
    void Apply(DataCommon& dc) const;
    std::size_t Bytes() const;
};

class EditHistory {
public:
    static constexpr std::size_t kDefaultMemoryBound = std::size_t{256} << 20;
    static constexpr std::size_t kDefaultFamilyBound = std::size_t{256} << 20;

    // A change starts; nested Begins belong to the outermost one, their parts too.
    void Begin(DataCommon& dc, const std::string& label, WorkspacePart parts = WorkspacePart::None);
    // The change is over: it is kept when it altered anything. True when kept.
    bool Commit(DataCommon& dc);
    // The change under way failed: what it altered is put back. Nested: the outermost change
    // is put back when it ends. A family too large to keep cannot be put back.
    void Abandon(DataCommon& dc);
    bool Undo(DataCommon& dc);
    bool Redo(DataCommon& dc);
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < commands_.size(); }
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    bool Recording() const { return depth_ > 0; }
    // The parts beyond the family, sites and sets the last Undo or Redo put back.
    WorkspacePart LastStepParts() const { return lastStepParts_; }

    // A family was opened or closed, or a project loaded: nothing before it can be undone,
    // and its sites and factor sets are the saved ones.
    void Clear(DataCommon& dc);
    // The project was written: its sites and factor sets are the saved ones.
    void MarkProjectSaved(const DataCommon& dc);
    // True when the sites or the factor sets differ from the saved ones.
    bool SitesOrSetsChanged(const DataCommon& dc) const;
    // The sites and factor sets as last saved, for a settings file that drops their changes.
    void PutSavedSitesAndSets(DataCommon& dc) const;
    // The program repaired the factor sets, which were `before`: a repair of saved sets keeps
    // them saved, and one at the start of a change is not part of it.
    void AcceptRepair(const DataCommon& dc, const FactorSetsPart& before);

    void SetMemoryBound(std::size_t bytes);
    // Families whose rows take more than this are not kept, nor are their changes.
    void SetFamilyBound(std::size_t bytes) { familyBound_ = bytes; }
    std::size_t MemoryUsed() const { return bytes_; }
    std::size_t Size() const { return commands_.size(); }

private:
    struct Command {
        std::string label;
        EditState before;
        EditState after;
        std::size_t Bytes() const { return label.size() + before.Bytes() + after.Bytes(); }
    };
    // The family as last saved, taken whenever the history meets an unchanged family.
    void NoteSavedFamily(DataCommon& dc);
    // True when the family's rows take more than the family bound.
    bool TooLargeToKeep(const DataCommon& dc) const;
    void Step(DataCommon& dc, const EditState& state, std::size_t newPosition);
    // Drops every change and the saved family.
    void Forget();
    void Trim();

    std::deque<Command> commands_;
    std::size_t position_ = 0; // commands before it are done, from it on undone
    std::size_t bytes_ = 0;
    std::size_t memoryBound_ = kDefaultMemoryBound;
    std::size_t familyBound_ = kDefaultFamilyBound;
    // The saved family (rows of every protein); none when no state met so far was saved.
    std::optional<EditState> savedFamily_;
    int depth_ = 0;
    Command pending_;
    WorkspacePart pendingParts_ = WorkspacePart::None;
    WorkspacePart lastStepParts_ = WorkspacePart::None;
    bool abandoned_ = false;
    int familyChangedBefore_ = 0; // put back with the state of an abandoned change
    bool untracked_ = false; // the change under way is on a family too large to keep
    SitesPart savedSites_; // the current site is no part of what is saved
    FactorSetsPart savedSets_{};
};

// Runs a change between Begin and Commit of the workspace's history.
class EditScope {
public:
    EditScope(DataCommon& dc, const std::string& label, WorkspacePart parts = WorkspacePart::None);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    DataCommon& dc_;
};
