// The changes the user asks for that replace a part of the workspace or touch what the result
// table was computed from: each asks first, then runs as one step of the edit history.

#include <algorithm>
#include <string>
#include <vector>

#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"
#include "workspace/TotalModeScope.h"

namespace {

constexpr int kStringPropertiesLoaded = 110;

bool AnySetReady(const DataCommon& dc)
{
    for (const FactorSet& set : dc.factorSets())
        if (set.ready) return true;
    return false;
}

// "the 2 sites 3-7, 12-14", columns counted from 1 as the sites dialog shows them.
std::string SitesText(const DataCommon& dc)
{
    // Begin gets 1 added but end does not, because end is already one past the last column: a
    // stored 2 to 7 reads "3-7".
    std::string text = dc.sites().count == 1 ? "the site " : "the " + std::to_string(dc.sites().count) + " sites ";
    for (int i = 0; i < dc.sites().count; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(dc.sites().list[i].begin + 1) + "-" + std::to_string(dc.sites().list[i].end);
    }
    return text;
}

// One field of the proteins in row order; the family counts as changed when one differs.
template <typename Value>
void SetEveryProtein(FamilyPart& family, Value SequenceRecord::*field, const std::vector<Value>& values)
{
    // Stops at the shorter of the two lists, so surplus values are ignored and proteins without a
    // value keep theirs.
    const int count = std::min(family.seqCount, static_cast<int>(values.size()));
    for (int i = 0; i < count; ++i) {
        Value& value = family.seq[i].*field;
        // Skipping equal values keeps the family unchanged when the same list is set again.
        if (value == values[i]) continue;
        value = values[i];
        family.changed = 1;
    }
}

} // namespace

bool DataCommon::TypeResidue(char letter, int column, int protein)
{
    // The cell is checked before Warning, so a position outside the alignment returns false
    // without asking anything.
    if (protein < 0 || protein >= family_.seqCount || column < 0 || column >= family_.alignLength) return false;
    if (!Warning()) return false;
    const EditScope edit(*this, "Typing");
    {
        // The inner block ends this scope right after the edit, so the differ marks are restored
        // while the edit scope is still open.
        const TotalModeScope total(*this);
        CharToBuf(letter, column, protein);
    }
    family_.changed = 1;
    return true;
}

bool DataCommon::ToggleGroup(int protein)
{
    if (protein < 0 || protein >= family_.seqCount) return false;
    if (!Warning()) return false;
    const EditScope edit(*this, "Group change");
    // Declared after the edit scope and therefore destroyed before it: the marks are back when the
    // step closes.
    const TotalModeScope total(*this);
    // Active means standing among the first activeCount rows, not having group 1, so it must be
    // read before Shift is called and activeCount changes.
    const bool wasActive = protein < family_.activeCount;
    SequenceRecord& record = family_.seq[protein];
    record.group = record.group == 1 ? 0 : 1;
    Shift(protein, GetPos(protein, 1));
    family_.activeCount += wasActive ? -1 : 1;
    family_.changed = 1;
    return true;
}

void DataCommon::SetActivities(const std::vector<double>& activities)
{
    SetEveryProtein(family_, &SequenceRecord::activity, activities);
}

void DataCommon::SetGroups(const std::vector<int>& groups)
{
    SetEveryProtein(family_, &SequenceRecord::group, groups);
}

bool DataCommon::AddSites(const std::vector<Site>& frames)
{
    // All or nothing: when the frames don't all fit, none is added.
    if (sites_.count + static_cast<int>(frames.size()) > kMaxSites) return false;
    for (const Site& frame : frames) {
        sites_.list[sites_.count] = frame;
        // The last frame added ends up current: with 3 sites, one frame goes to slot 3, current
        // becomes 3 and count 4. An empty list leaves current as it was.
        sites_.current = sites_.count++;
    }
    return true;
}

// Replaces the whole set, its ready flag and site bounds included; an index out of range is
// ignored.
void DataCommon::DefineFactorSet(int set, const FactorSet& definition)
{
    if (set < 0 || set >= kFactorSets) return;
    factorSets_[set] = definition;
}

// Both questions come before the edit scope opens, so a refusal leaves no step behind. The second
// is asked only when there are sites to lose, and names them.
bool DataCommon::LoadStructure(const std::string& path)
{
    if (!Warning()) return false;
    if (sites_.count > 0) {
        const std::string text = "Loading the structure removes " + SitesText(*this) +
                                 (AnySetReady(*this) ? " and the factor sets defined on them" : "") +
                                 ".\nLoad the structure?";
        if (ui.messageBox("Load structure", text, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
            return false;
    }
    const EditScope edit(*this, "Load structure", WorkspacePart::Structure);
    // Load3DStructure takes no argument, so the path has to be stored first; this happens inside
    // the edit scope, where a failed load can be abandoned.
    structure_.file = path;
    ui.setWaitCursor(true);
    const int loaded = Load3DStructure();
    ui.setWaitCursor(false);
    if (!loaded) {
        // The reader has said what was wrong; the structure and sites in hand stay.
        history.Abandon(*this);
        MakeInterTmp();
    }
    return loaded != 0;
}

bool DataCommon::CloseStructure()
{
    if (!Warning()) return false;
    const EditScope edit(*this, "Close structure", WorkspacePart::Structure);
    Close3DStructure();
    return true;
}

bool DataCommon::OpenPropertyTable(const std::string& path)
{
    if (!Warning()) return false;
    const EditScope edit(*this, "Open property table", WorkspacePart::Properties);
    // Stored before PropertyInMemory, which is given no path; when it fails the step is abandoned.
    // Factor sets are dropped by DelFactor only after a successful read.
    properties_.file = path;
    if (!PropertyInMemory()) {
        history.Abandon(*this);
        return false;
    }
    if (properties_.count > 0) Message(kStringPropertiesLoaded, "Kelmor", MsgIcon::Information);
    DelFactor();
    return true;
}

bool DataCommon::ClosePropertyTable()
{
    if (!Warning()) return false;
    const EditScope edit(*this, "Close property table", WorkspacePart::Properties);
    // Count, names and values go together, since count tells how many entries of the other two are
    // in use.
    properties_.count = 0;
    properties_.names.clear();
    properties_.values.clear();
    DelFactor();
    return true;
}

bool DataCommon::UndoChange()
{
    // CanUndo comes first, so Warning is not raised when there is nothing to undo.
    if (!history.CanUndo() || !Warning()) return false;
    history.Undo(*this);
    // The history has just replaced workspace data, so the derived data is made again and the 3D
    // picture marked for redrawing; RedoChange does the same.
    MakeInterTmp();
    view_.stale3D = 1;
    return true;
}

bool DataCommon::RedoChange()
{
    if (!history.CanRedo() || !Warning()) return false;
    history.Redo(*this);
    MakeInterTmp();
    view_.stale3D = 1;
    return true;
}

int DataCommon::RepairFactorSets()
{
    // Taken before compacting, because the history needs the earlier sets to accept the repair.
    const auto before = factorSets_;
    const int usable = CompactFactorSets();
    history.AcceptRepair(*this, before);
    return usable;
}
