/*
 * Opens and closes the project held in the workspace and passes setting and display changes on to
 * the windows. Opening reads the settings file first, since it names the family and property files
 * that are loaded next. Before closing, AskToSaveChanges can record the user's answer in
 * closeAnswer, and CloseProjectData uses it to decide what is written. The remaining methods guard
 * the result table, keep settings in range and order the redraws so that neighbours are found
 * before rows are coloured.
 */
#include "workspace/DataCommon.h"

#include <algorithm>
#include <filesystem>

#include "resources/StringTable.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr int kStringFamilyChanged = 111;
constexpr int kCmdSaveResults = 1031;
constexpr int kCmdResults = 1068;

} // namespace

DataCommon::DataCommon(UserInterface& userInterface) : DataCommon(userInterface, std::filesystem::current_path().string())
{
}

DataCommon::DataCommon(UserInterface& userInterface, const std::string& programDirectory) : ui(userInterface)
{
    FillPalette();
    programDir = programDirectory;
    dataDir = programDir;
    configPath = (std::filesystem::path(programDir) / "kelmor.cfg").string();
    OpenProjectData();
}

// Closing may still ask the user a question through ui, which is only a reference, so the
// interface must outlive the workspace.
DataCommon::~DataCommon()
{
    CloseProjectData();
}

void DataCommon::FillPalette()
{
    settings_.palette = {0x000000, 0x800000, 0x008000, 0x808000, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
               0x000080, 0x800080, 0x008080, 0x808080, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

MsgAnswer DataCommon::Message(int stringId, const std::string& caption, MsgIcon icon, MsgButtons buttons)
{
    return ui.messageBox(caption, StringText(stringId), icon, buttons);
}

// Nothing is saved here: the family in memory is replaced, so a caller that wants to keep changes
// must ask before calling. File names and counts are emptied before ReadIni so that entries of the
// former project do not survive into the new one.
void DataCommon::OpenProjectData()
{
    family_.file.clear();
    structure_.file.clear();
    properties_.file.clear();
    resultFile.clear();
    structure_.name.clear();
    view_.findPattern.clear();
    results_.count = 0;
    sites_.current = 0;
    structure_.residueCount = 0;
    properties_.count = 0;
    family_.seqCount = 0;
    family_.alignLength = 0;
    family_.activeCount = 0;

    ReadIni(configPath);
    family_.file = InputPath(family_.file);
    properties_.file = InputPath(properties_.file);
    view_.showNeighbours = 0;

    // The settings supply the fonts, so measuring has to follow ReadIni. Without a cell size the
    // frame is closed and neither the family nor the properties are loaded.
    if (!MeasureFonts() || !ui.measureFont(settings_.nameFont)) {
        Message(kStringMemoryError, "ERROR", MsgIcon::Warning);
        ui.closeFrame();
        return;
    }
    view_.viewCentre = ui.displayHeight() / 3;

    properties_.names.clear();
    properties_.values.clear();
    for (auto& record : family_.seq) record = SequenceRecord{};
    family_.structSeq.clear();
    Free3DBuf();

    // A family file that is missing leaves the workspace empty without a word; one that
    // is not a native file is reported by the reader.
    ui.setWaitCursor(true);
    // The order matters: IsValidFile sizes the family and allocates its records, FamInMem fills
    // them, and only then is there an alignment length to clamp the sites to.
    if (IsValidFile(0) && FamInMem()) FitSitesToAlignment();
    PropertyInMemory();
    BrPen();
    ui.setWaitCursor(false);

    family_.changed = 0;
    history.Clear(*this);
    resultFile = std::filesystem::path(family_.file).filename().replace_extension("res").string();
    // An empty family name would otherwise leave ".res" as the report name, since
    // replace_extension adds the extension even to an empty path.
    if (family_.file.empty()) resultFile.clear();
}

void DataCommon::OpenProject(const std::string& path)
{
    const std::string ownSettings = configPath;
    // OpenProjectData reads whatever configPath names, so the path is swapped just for the call.
    configPath = path;
    OpenProjectData();
    configPath = ownSettings;
}

void DataCommon::NameResultFileAfterFamily()
{
    std::filesystem::path result(resultFile);
    const std::string extension = result.has_extension() ? result.extension().string() : ".res";
    // With resultFile "out/old.txt" and family "/d/globin.aln" the result is "out/globin.txt"; an
    // empty resultFile gives "globin.res".
    result.replace_filename(std::filesystem::path(family_.file).stem().string() + extension);
    resultFile = result.string();
}

std::string DataCommon::InputPath(const std::string& name) const
{
    const std::filesystem::path path(name);
    if (name.empty() || inputDir.empty() || path.is_absolute()) return name;
    // Normalising works on the text alone: "../fam/a" in inputDir "/p/run" becomes "/p/fam/a",
    // whether or not it exists.
    return (std::filesystem::path(inputDir) / path).lexically_normal().string();
}

std::string DataCommon::StructurePath() const
{
    const std::filesystem::path named(structure_.file);
    if (named.empty() || named.is_absolute()) return structure_.file;
    if (!family_.file.empty()) {
        const std::filesystem::path beside = std::filesystem::path(family_.file).parent_path() / named;
        // The overload with an error code returns false instead of throwing when the path cannot
        // be examined, and the search then falls back to inputDir.
        std::error_code error;
        if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    }
    return InputPath(structure_.file);
}

void DataCommon::CloseProjectData()
{
    // The settings are written only when the family is unchanged or has just been saved.
    bool writeSettings = closeAnswer != CloseAnswer::Discard;
    // The question is asked only when no answer is recorded. Both No and a failed or cancelled
    // save leave the settings file untouched.
    if (closeAnswer == CloseAnswer::NotAsked && family_.changed == 1)
        writeSettings = Message(kStringFamilyChanged, "Kelmor", MsgIcon::Warning, MsgButtons::YesNo) ==
                            MsgAnswer::Yes &&
                        SaveSequences();
    if (writeSettings) {
        // Another project's settings may have been read, but closing writes to the program's own
        // file.
        configPath = (std::filesystem::path(programDir) / "kelmor.cfg").string();
        if (closeAnswer == CloseAnswer::DiscardSitesAndSets) {
            // Every other setting is kept; the sites and sets are written as last saved.
            const SitesPart sites = sites_;
            const FactorSetsPart sets = factorSets_;
            // This overwrites the live sites and sets with the last saved ones for WriteIni, so
            // the copies taken above are put back afterwards.
            history.PutSavedSitesAndSets(*this);
            WriteIni(configPath);
            sites_ = sites;
            factorSets_ = sets;
        } else {
            WriteIni(configPath);
        }
    }
    // An answer holds for one closing; if it stayed, the next project would be closed without a
    // question.
    closeAnswer = CloseAnswer::NotAsked;
    properties_.names.clear();
    properties_.values.clear();
    properties_.count = 0;
    FreeSeqMem();
    DelBrPen();
}

bool DataCommon::AskToSaveChanges()
{
    const bool family = family_.changed == 1;
    const bool project = history.SitesOrSetsChanged(*this);
    if (!family && !project) {
        // Recording Keep even with nothing changed spares the user a second question in
        // CloseProjectData.
        closeAnswer = CloseAnswer::Keep;
        return true;
    }
    const std::string text = family && project ? "The family, its sites or factor sets have been changed."
                             : family           ? "The family has been changed."
                                                : "The sites or factor sets have been changed.";
    switch (ui.messageBox("Kelmor", text + "\nSave the changes?", MsgIcon::Warning, MsgButtons::SaveDiscardCancel)) {
    case MsgAnswer::Discard:
        // With both changed, Discard covers everything and no settings are written. With only
        // sites or sets changed, the other settings are still saved.
        closeAnswer = family ? CloseAnswer::Discard : CloseAnswer::DiscardSitesAndSets;
        return true;
    case MsgAnswer::Save: break;
    default: return false;
    }
    // The family is saved first. When either save fails, closeAnswer stays as it was and the
    // caller must not go on; a family already saved remains saved.
    if (family && !SaveSequences()) return false;
    if (project && !WriteIni((std::filesystem::path(programDir) / "kelmor.cfg").string())) {
        ui.messageBox("Kelmor", "The sites and factor sets could not be written to kelmor.cfg.", MsgIcon::Warning,
                      MsgButtons::Ok);
        return false;
    }
    closeAnswer = CloseAnswer::Keep;
    return true;
}

int DataCommon::Warning()
{
    if (results_.count == 0) return 1;
    // Any answer other than Ok, such as a closed box, counts as a refusal and keeps the table.
    if (ui.messageBox("Kelmor", "Table of results will be lost", MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return 0;
    ui.changeMenu(MenuChange::Gray, kCmdSaveResults);
    ui.changeMenu(MenuChange::Gray, kCmdResults);
    DropResults();
    return 1;
}

bool DataCommon::MeasureFonts()
{
    const auto metrics = ui.measureFont(settings_.seqFont);
    // A failed measurement leaves the previous cell size in place.
    if (!metrics) return false;
    view_.charHeight = metrics->charHeight;
    view_.charWidth = metrics->charWidth;
    view_.lineHeight = view_.charHeight + 4;
    return true;
}

void DataCommon::SetSortOrder(int order)
{
    settings_.sortOrder = std::clamp(order, 0, 2);
}

void DataCommon::SetGapMode(int mode)
{
    settings_.gapMode = mode == 0 ? 0 : 1;
}

void DataCommon::SetDifferMode(int mode)
{
    settings_.differMode = mode;
    SequMode(mode);
}

void DataCommon::SelectSite(int index)
{
    // The upper bound is count, not count - 1, because count stands for no current site: with 3
    // sites, 7 becomes 3 and -1 becomes 0.
    sites_.current = std::clamp(index, 0, sites_.count);
}

void DataCommon::InvalidateAll()
{
    const bool shown3D = settings_.drawNonActive3D || ui.focusOn3D();
    // The rows' colours show the neighbours, so these are found first, whichever window
    // shows them. A drag shows only the CA trace; the classes wait for its end.
    if (!ui.dragIn3D()) MakeInterTmp();
    PrepareToDrawFrag();
    ui.redrawSequenceView();
    ui.redrawStructureStrip();
    if (shown3D) ui.redraw3D();
}

void DataCommon::NeighboursChanged()
{
    MakeInterTmp();
    // Invalidate3D may skip the redraw when the 3D window lacks the focus, so the mark makes its
    // next paint rebuild the picture.
    view_.stale3D = 1;
    PrepareToDrawFrag();
    ui.redrawSequenceView();
    ui.redrawStructureStrip();
    Invalidate3D();
}

void DataCommon::Invalidate3D()
{
    if (settings_.drawNonActive3D || ui.focusOn3D()) ui.redraw3D();
}

void DataCommon::ChangeFocus(int view)
{
    ui.changeFocus(view);
}

// Steps and pages stop at 0 and max: from 95 with page 10 and max 100, code 3 gives 100. The thumb
// position is returned unclamped, so the caller must pass one in range, and an unknown code leaves
// the position alone.
int scroll(int code, int thumb, int pos, int max, int page)
{
    switch (code) {
    case 0: return std::max(pos - 1, 0);
    case 1: return std::min(pos + 1, max);
    case 2: return std::max(pos - page, 0);
    case 3: return std::min(pos + page, max);
    case 4: return thumb;
    default: return pos;
    }
}
