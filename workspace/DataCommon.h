#pragma once
// The one workspace of the program: the family, the structure row, sites, factor
// sets, the property table, the results and every setting. The family with its activities
// and structure row, the structure model, the property table, the sites, the factor sets
// (WorkspaceParts.h), the result table (ResultsPart.h), the settings (SettingsPart.h) and
// what the windows show (ViewPart.h) are parts that others read through const accessors and
// change through its methods; the remaining fields are still read and set directly.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Reports.h"
#include "factors/FactorSlot.h"
#include "struct3d/DrawingObjects.h"
#include "struct3d/StructureModel.h"
#include "workspace/EditHistory.h"
#include "workspace/ResultsPart.h"
#include "workspace/SettingsPart.h"
#include "workspace/Types.h"
#include "workspace/UserInterface.h"
#include "workspace/ViewPart.h"
#include "workspace/WorkspaceParts.h"

class DataCommon {
public:
    // Builds the workspace and loads the project "kelmor.cfg" of the current directory.
    explicit DataCommon(UserInterface& ui);
    // The same with the settings file "kelmor.cfg" of programDirectory; the process's current
    // directory is neither read nor changed.
    DataCommon(UserInterface& ui, const std::string& programDirectory);
    ~DataCommon();
    DataCommon(const DataCommon&) = delete;
    DataCommon& operator=(const DataCommon&) = delete;

    UserInterface& ui;

    // ---- Life cycle (workspace/DataCommon.cpp)
    void OpenProjectData();
    // Opens the project of the settings file `path`; the workspace's own settings file stays
    // the one that closing writes.
    void OpenProject(const std::string& path);
    // Writes the settings file unless the user discarded the changes, frees the project. Without
    // an answer from AskToSaveChanges it asks to save a changed family first (Yes / No).
    void CloseProjectData();
    // Before the family, its sites or the factor sets are left: asks Save / Discard / Cancel
    // when any of them changed. Save saves a changed family and then the project's sites and
    // factor sets with the settings file. False when the user cancelled or the save failed.
    bool AskToSaveChanges();
    // The answer to AskToSaveChanges was for one family only: the end of the run asks again.
    void ForgetCloseAnswer() { closeAnswer = CloseAnswer::NotAsked; }
    // The file reports are saved to; empty for none yet.
    void SetResultFile(const std::string& path) { resultFile = path; }
    // A family was read: the report file takes its name, keeping its own directory and
    // extension (".res" when it has none).
    void NameResultFileAfterFamily();
    // Guards the result table: 1 when work may go on (the table, if any, is dropped), 0 when
    // the user refused.
    int Warning();
    void InvalidateAll();
    void Invalidate3D();
    // The cutoff, the atom mode or the shown neighbours changed: the neighbours of the current
    // site are searched again, once, and every view shows them.
    void NeighboursChanged();
    void ChangeFocus(int view);
    // Shows a numbered text from the string table.
    MsgAnswer Message(int stringId, const std::string& caption, MsgIcon icon,
                      MsgButtons buttons = MsgButtons::Ok);

    // ---- Changes the user asks for (workspace/WorkspaceCommands.cpp)
    // Each asks first what must be asked (the loss of the result table, what goes with the
    // change), runs as one step of the edit history and returns false when refused or failed;
    // a failed read leaves everything as it was.
    // Overtypes a residue of protein `protein` (row index) in either display.
    bool TypeResidue(char letter, int column, int protein);
    // Reads the structure file interactively and lays its row on the alignment; the sites go.
    bool LoadStructure(const std::string& path);
    // Moves protein `protein` (row index) into the other group.
    bool ToggleGroup(int protein);
    // The activities of the proteins in row order; the family counts as changed when one differs.
    void SetActivities(const std::vector<double>& activities);
    // The group flags (1 active, 0 grayed) in row order; a protein whose flag changes moves
    // into that range as a group change does, and the family counts as changed.
    void SetGroups(const std::vector<int>& groups);
    // Appends the frames as sites, the last one current; false (nothing added) when they do not fit.
    bool AddSites(const std::vector<Site>& frames);
    // Replaces factor set `set` as the factor-set dialog defines or clears it.
    void DefineFactorSet(int set, const FactorSet& definition);
    bool CloseStructure();
    // Replaces the property table; every factor set loses its ready mark.
    bool OpenPropertyTable(const std::string& path);
    bool ClosePropertyTable();
    bool UndoChange();
    bool RedoChange();
    // CompactFactorSets as a repair of the program's own: it does not count as a change of
    // the user's. Returns the number of usable sets.
    int RepairFactorSets();

    // ---- Settings the windows change (workspace/DataCommon.cpp)
    const SettingsPart& settings() const { return settings_; }
    // Settings a dialog changed; the caller refreshes what follows from them (the distance
    // bounds, the neighbours, the pens, the pictures), as each dialog needs.
    void PutSettings(const SettingsPart& settings) { settings_ = settings; }
    // The cell of the sequence window from the fonts; false when a font cannot be measured.
    bool MeasureFonts();
    // 0 increasing activity, 1 decreasing, 2 as in file; Sort applies it.
    void SetSortOrder(int order);
    // 0 sequences with gaps are analysed, 1 ignored.
    void SetGapMode(int mode);
    // 1 differ display, 0 total display; the rows follow at once.
    void SetDifferMode(int mode);
    // The property the status bar shows values of.
    void SetStatusProperty(int property) { settings_.statusProperty = property; }
    // 1 when structures are read with every atom, 0 with CA atoms only.
    void SetReadResidues(int allAtoms) { settings_.readResidues = allAtoms; }
    // The atoms spatial neighbours are found by: 0 all, 1 CA, 2 CA and CB.
    void SetShowAtoms(int atoms) { settings_.showAtoms = atoms; }

    // ---- What the windows show (workspace/ViewPart.h)
    const ViewPart& view() const { return view_; }
    // The window with the focus: 1 the sequence window, 3 the 3D window.
    void SetActiveView(int window) { view_.activeView = window; }
    // Residues may be overtyped without asking.
    void AllowChanges(bool allowed) { view_.changeAllowed = allowed ? 1 : 0; }
    void SetShowNeighbours(bool shown) { view_.showNeighbours = shown ? 1 : 0; }
    void SetFindPattern(std::string pattern) { view_.findPattern = std::move(pattern); }
    // The 3D picture is drawn again at its next paint; PictureDrawn once it was.
    void MarkPictureStale() { view_.stale3D = 1; }
    void PictureDrawn() { view_.stale3D = 0; }
    // The 3D view (its size, the stereo pair) is rebuilt at the next paint.
    void RequestViewRebuild() { view_.rebuildView = 1; }
    // A view state built by hand (a test's, a benchmark's).
    void PutView(const ViewPart& view) { view_ = view; }
    // Makes site `index` current; the number of sites means none.
    void SelectSite(int index);

    // ---- Settings and project files (app/Settings.cpp)
    void ReadIni(const std::string& path);
    // Returns false when the file could not be written.
    bool WriteIni(const std::string& path);
    static void GetFont(const std::string& text, LogFont& font);
    static std::string PutFont(const LogFont& font);
    void GetFactorFunction(const std::string& text, int set);
    void GetFactorProperty(const std::string& text, int set);
    std::string PutFactorFunction(int set) const;
    std::string PutFactorProperty(int set) const;
    void DelFactor();
    // Palette index of a colour: the first of entries 0..14 that equals it, else 15.
    int PaletteIndex(ColorRef colour) const;

    // ---- Sites (workspace/Sites.cpp)
    const SitesPart& sites() const { return sites_; }
    // Puts back sites kept aside (a step of the edit history, a failed read) or built by hand.
    void PutSites(const SitesPart& sites) { sites_ = sites; }
    void BeginInsertFragment(int column);
    void EndInsertFragment(int column);
    void DeleteFragment();
    // Drops the sites beyond the alignment; factor sets follow their site, or lose their
    // ready mark with it.
    void CutFragments();
    // Drops site `index` (the sites dialog), or every site; the factor sets follow as above.
    void DeleteSite(int index);
    // Moves the end of the current site (aligning the site changed its width).
    void SetCurrentSiteEnd(int end);
    void DropAllSites();
    // Clamps every site into the alignment (as writing them does) and refreshes the sets' copies.
    void FitSitesToAlignment();
    void GetFragments(const std::string& text);
    std::string PutFragments();
    void PrepareToDrawFrag();

    // ---- Alignment editing, search, sort and status texts (workspace/)
    // Gap editing inside the current site; target 1 = protein row `row`, other = structure row.
    void InsertGap(int column, int row, int target);
    void DeleteGap(int column, int row, int target);
    // Drops trailing columns that hold only gaps.
    void CutGap();
    // Brings the structure row and the protein rows to one length.
    void CompleteSeq();
    // Removes every gap from the structure row, before it is aligned to a new family.
    void DeleteGapFrom3D();
    // Overtypes one residue; residues changed by hand are kept in lower case.
    void CharToBuf(char ch, int column, int row);
    // 1 = differ display (residues equal to row 0 stored as '.'), 0 = total display.
    void SequMode(int mode);
    void Change(int a, int b);
    void Shift(int from, int to);
    // Where protein `a` goes in the other group's range; toggle 1 also flips its group.
    int GetPos(int a, int toggle);
    // Number of structure residues left of the column.
    int GetNumOnlyCA(int column) const;

    // A cell of the alignment; {-1, -1} when a search found nothing.
    struct CellPos {
        int column = -1;
        int row = -1;
        bool operator==(const CellPos&) const = default;
    };
    // view 3 = structure row, other = protein rows; direction 2 = backward.
    CellPos Search(int view, int direction, CellPos start);
    // 1 when `findPattern` matches protein row `row` from the column on.
    int SearchInPos(int row, int column) const;
    void Sort();
    void SortByGroup();
    void SortWithoutGroup();
    // Computes the five status-bar texts for the cell; view 1 = sequence window, 3 = 3D window.
    void SetStatus(int view, int column, int row);

    // ---- The family (workspace/Family.cpp)
    const FamilyPart& family() const { return family_; }
    // Puts back a family kept aside (a failed read) or built by hand (a test, a script, an
    // aligned site).
    void PutFamily(FamilyPart family) { family_ = std::move(family); }
    // Puts back the rows the edit history kept, with the family's size and structure row.
    void PutFamilyRows(const EditState& state);
    // Puts the records in place of the first records.size() proteins, with the number of active
    // ones: an order or grouping set aside for a while (a fold of a cross-validation).
    void PutProteins(const std::vector<SequenceRecord>& records, int activeCount);
    // The file the readers read next (a dialog's choice, a command, a project).
    void SetFamilyFile(const std::string& path) { family_.file = path; }
    // 1 when the family differs from its file, 0 when it was saved or is to be left unsaved.
    void SetFamilyChanged(int changed) { family_.changed = changed; }
    // Every protein counts as active, also one whose file marks it grayed (its group stays).
    void CountEveryProteinActive() { family_.activeCount = family_.seqCount; }
    // Lays the structure's residues on the alignment from column 0, without gaps.
    void SetStructureRow(const std::string& residues) { family_.structSeq = residues; }
    // No family: its records, size, file and changed mark go.
    void CloseFamily();

    // ---- Native family file and property file (formats/)
    // 1 when the family file is a native family file that fits beside the proteins already
    // loaded (add = 1) or in place of them (add = 0); sizes it and allocates its records.
    int IsValidFile(int add);
    // Reads the file IsValidFile accepted; grayed proteins go behind the active ones.
    int FamInMem();
    // Asks for a file name and saves the family: 1 when saved or nothing to save.
    int SaveSequences();
    // Saves the family to `path` as Save Family does, in the format of its extension
    // (".aln" ClustalV, ".ssq" Pearson, anything else native); 0 when it could not be written.
    int SaveSequencesAs(const std::string& path);
    // Size of the family being read, shared by the native reader and the import modules'
    // host: set while a file is sized, read when memory is allocated and records are filled.
    struct ReadSize {
        int nLen = 0; // length to which every sequence read is padded
        int nNum = 0; // number of sequences the file delivers
        int nEnd = 0; // index one past the last new sequence
    };
    const ReadSize& readSize() const { return readSize_; }
    // Records for nNum proteins of nLen columns; pads loaded rows to nLen.
    int GetSeqMem(int add);
    void FreeSeqMem();
    const PropertyTablePart& properties() const { return properties_; }
    // The file PropertyInMemory reads next (named by the settings or a command).
    void SetPropertyFile(const std::string& path) { properties_.file = path; }
    // Puts back a property table kept aside (a step of the edit history) or built by hand.
    void PutPropertyTable(PropertyTablePart table) { properties_ = std::move(table); }
    // Replaces the property table by the contents of its file.
    // False when the file held a bad value; the properties in use then stay.
    bool PropertyInMemory();

    // ---- Plug-in host (formats/)
    // The table of family file types, in the order DoDLLLibrary tries them.
    void FillFileTypes();
    // Open dialog for families; stores the choice as the family file. 1 when a file was chosen.
    int GetSeqFileName();
    // Open (open = 1) or save dialog with `filter` ("description|pattern|..."); the
    // chosen path goes to `destination`. 1 when a file was chosen.
    int PrepareFileName(const std::string& filter, std::string& destination, int open);
    // Reads the family file through the first import module that accepts it, or the native
    // reader; add = 0 replaces the family, 1 appends to it. 1 when sequences were read;
    // a failed append leaves the family as it was.
    int DoDLLLibrary(int add);

    // ---- Structure model, mapping and view geometry (struct3d/)
    const StructurePart& structure() const { return structure_; }
    // The file StructInMemory reads next (named by a family, a project or a command).
    void SetStructureFile(const std::string& path) { structure_.file = path; }
    // The subunits (by choice entry) a read that offers no choice takes.
    void SetSubunitChoice(const std::array<int, kSubunitChoices>& choice) { structure_.branchFlags = choice; }
    // Puts back a structure model kept aside (a step of the edit history, a failed read) or
    // built by hand; the view's bounds follow its scale and the picture is drawn again.
    void PutStructure(StructurePart model);
    // Reads `structureFile`. interactive = 1 (the 3D window's load command): every subunit is
    // offered for choice, the structure row is rebuilt and failures are reported; 0 (a family
    // or project file): the subunit choice and the structure row stay as read while the row
    // still holds the file's residues; otherwise the user is asked before it is laid again.
    // 1 on success, kStructureDeclined when the user kept the row (no structure is read).
    int StructInMemory(int interactive);
    // Frees the structure's arrays; no structure is present afterwards.
    void Free3DBuf();
    // 1 when the structure's arrays are present and may be used.
    int Lock3D() const;
    // Re-sorts drawOrder by ascending depth (caZ); among equal depths the later entry first.
    void SortCA();
    // cutoffSquared and contactSquared from the radii and the current viewScale.
    void SetDistanceBounds();
    // The 3D window's load command once the file is chosen and the read dialog accepted: the
    // sites are dropped, the structure is read interactively and its row laid on the alignment.
    int Load3DStructure();
    // The 3D window's close command: frees the structure and drops the columns only it used.
    void Close3DStructure();
    // Display class of every structure residue from the sites and the current site's neighbours.
    void MakeInterTmp();
    // Marks in neighbourFlags the columns near the frame [begin, end) in space, by CA atoms,
    // CA and CB atoms, or all atoms; marks are only added, marked columns are not examined.
    void MI3D(int begin, int end);
    void MI3DCACB(int begin, int end);
    void MI3DAll(int begin, int end);
    // The search of the current atom mode (showAtoms), without the wait cursor.
    void SearchNeighbours(int begin, int end);
    // neighbourFlags = the current site and, when shown, its spatial neighbours.
    void MakeInter();
    // The simple functions over the spatial site of slot k's frame (codes 10 to 14).
    void CalcAve3(int k);
    void CalcMin3(int k);
    void CalcMax3(int k);
    void CalcMax_Min3(int k);
    void CalcSum3(int k);
    // Turns every residue and atom by the angles in degrees: about z, then y, then x;
    // refreshes the stereo arrays when the stereo view is on.
    void TurnAll(int ax, int ay, int az);
    // Multiplies every coordinate, and the view scale, by the factor.
    void Multi(double factor);
    // Moves every point by (dx, dy) view units.
    void Smesh(int dx, int dy);
    // A turn to apply at the next paint; it replaces any turn still pending.
    void RequestTurn(int ax, int ay, int az);
    // The palette's turn buttons: code 5/6 about x, 7/8 about y, 9/10 about z, by +/- turnStep.
    void PaletteTurn(int code);
    // A mouse drag by (dx, dy) pixels over a picture of width x height pixels: the whole width
    // turns by 180 degrees about y, the whole height by 30 degrees about x (upwards positive).
    // Returns true when a turn is now pending.
    bool DragTurn(int dx, int dy, int width, int height);
    // The paint's step: applies the pending turn; 0 when the arrays are absent (the turn stays pending).
    int ApplyPendingTurn();

    // ---- 3D picture (struct3d/)
    // Describes the pens and brushes of the 3D picture from style3D and background3D.
    void BrPen();
    // Forgets them; BrPen makes them again.
    void DelBrPen();
    // The CA circle of a residue with its bonds CA-N and CA-C-O: a bond to an atom behind the
    // CA lies under the circle, one to an atom level with it or nearer over it.
    void DrawChainCA(PictureCanvas& canvas, int radius, AtomPoint ca, AtomPoint n, AtomPoint c, AtomPoint o) const;
    // The side chain from the pen position at the CA; `atoms` are the residue's slots from N on.
    // mode 2 ("CA & CB") draws only the bond to CB.
    void DrawResid(PictureCanvas& canvas, char letter, const AtomPoint* atoms, int mode) const;

    // ---- Factor functions (factors/)
    // Each fills the column of slot k in factorValues (one value per sequence of the
    // family) and its missing flags, for the slot's property and frame.
    void CalcAve(int k);
    void CalcMin(int k);
    void CalcMax(int k);
    void CalcMax_Min(int k);
    void CalcSum(int k);
    // Periodicity moment; period 0..4 for codes 5..9.
    void CalcDisper(int k, int period);
    // Computes slot k through its function code; an unknown code computes nothing.
    void CalcFactor(int k);
    // Puts the first factor of the set into slot k and computes it.
    void InitCalcFactor(int set, int k);
    // Advances slot k to the set's next factor and computes it; 0 when the set is exhausted.
    int GetCalcFactor(int set, int k);
    // Number of function codes on offer: the spatial ones need a structure.
    int NumFunc() const;
    // 1 when the set can be used now; drops codes and properties that are not on offer,
    // copies the site bounds, and clears the ready mark of an unusable set.
    int IsTrueFactor(int set);
    const FactorSetsPart& factorSets() const { return factorSets_; }
    // Puts back factor sets kept aside (a step of the edit history, a failed read) or built by hand.
    void PutFactorSets(const FactorSetsPart& sets) { factorSets_ = sets; }
    // Validates the ready sets in order, deleting the unusable ones; returns how many remain.
    int CompactFactorSets();
    // Moves the ready sets to the front, keeping their order.
    void PackFactorSets();
    // Fields: the factor of each combination slot, its set, the site bounds of each set
    // for the run, and the factor columns (column of slot k at k * seqCount) with their
    // missing flags (1 = the sequence has no value).
    std::array<FactorSlot, kMaxFactors> factorSlot{}; // not "slots": Qt reserves that word
    std::array<int, kMaxFactors> slotSet{};
    std::array<int, kFactorSets> setSiteBegin{};
    std::array<int, kFactorSets> setSiteEnd{};
    std::vector<double> factorValues;
    std::vector<int> missing;

    // ---- The result table (workspace/Results.cpp)
    const ResultsPart& results() const { return results_; }
    // Puts back a table kept aside (before searches of its own, a table of the Python module).
    void PutResults(ResultsPart table) { results_ = std::move(table); }
    // A run's kept fits, best first, with the equivalents of each, into the allocated table,
    // and the steps it counted.
    void KeepRunTable(const std::vector<ResultRecord>& records, EquivalentFits equivalents, std::int64_t steps);
    // Why the last run's table is partial; empty when it went through.
    void SetRunNote(std::string note) { results_.runNote = std::move(note); }
    void SetPermutationTest(PermutationSummary summary) { results_.permutationTest = std::move(summary); }
    void SetNestedValidation(NestedValidationSummary summary) { results_.nestedValidation = summary; }
    // The frames of the result selected in the viewer; empty hides them.
    void SetHighlightedFrames(std::vector<Site> frames) { results_.highlightedFrames = std::move(frames); }
    // The table is lost: no result is kept and none is highlighted.
    void DropResults();

    // ---- Analysis run, result details and reports (analysis/)
    // A run is InitCalc, then MainCalc once per combination until it returns 0, then
    // OutFromCalc; the result table outlives the run.
    // Allocates the result table (once) and the arrays of a run; 1 when all are in place.
    int GetMemoryForRes();
    // 1 when the result table and the arrays of a run are in place.
    int LockMemoryForRes() const;
    void FreeMemoryForRes();
    // Starts a run at the first combination; text receives its set numbers, or the reason
    // why the run cannot start (then 0 is returned).
    int InitCalc(std::string& text);
    // One step: fits the combination in hand, keeps it when significant and moves to the
    // next one, whose set numbers are appended to text. 0 when the search is complete.
    int MainCalc(std::string& text);
    void OutFromCalc();
    // The parts of a step. BuildRegressionRows fills rowCount, dRealAct and regX from the
    // active sequences with a value for each of the first k slots; FitRegression fits them
    // into dFisher, dTrust and the coefficient arrays and returns 1 for a significant fit;
    // NextCombination advances the slots like an odometer and returns 0 after the last.
    void BuildRegressionRows(int k);
    int FitRegression(int k);
    // FitFingerprint of the rows BuildRegressionRows filled.
    std::uint64_t FingerprintOfRows(int k) const;
    int NextCombination();
    // Recomputes result r of the table (factor columns, rows, regression); returns its
    // number of factors minus one, or -1 when there is no such result.
    int Prepare1Res(int r);
    // Figures and texts of the result set up by Prepare1Res. The correlation value is
    // 1 − SSE/SST over its rows, the residual mean square SSE over the residual degrees
    // of freedom.
    double CorrelationValue() const;
    double ResidualMeanSquare() const;
    std::string GetEquation(int last) const;
    std::string GetCorr() const;
    // R = √R², the multiple correlation coefficient, as GetCorr formats.
    std::string GetMultipleCorrelation() const;
    std::string GetVariance() const;
    std::string GetFactors(int slot) const;
    // A factor as its columns, function and property: "[3-7] Average for site, Volume".
    std::string FactorDescription(const FactorSlot& slot) const;
    // Regression line of one factor with every other factor at its mean.
    void GetShortEqu(double& b0, double& b1, int slot) const;
    // The two reports, headed by the name of the report file they go to: the result table
    // with the inputs of the run, and the result set up by Prepare1Res. The statistics of
    // the table report set up each of its results in turn.
    std::string TableReport(const std::string& reportPath, const TableReportOptions& options,
                            const std::tm& now);
    std::string OneResultReport(const std::string& reportPath, const OneResultReportOptions& options,
                                const std::tm& now);

    // ---- Fields
    std::vector<int> residueClass;   // per structure residue: its drawing class (sized by MakeInterTmp)
    std::vector<int> neighbourFlags; // per column: non-zero = spatial neighbour of the current site (sized by MakeInter)

    // Undo and redo of changes to the family, the sites and the factor sets.
    EditHistory history;
    // The user's answer to AskToSaveChanges, until the project is closed. Discard drops what
    // the question named: a changed family leaves the settings file as it was (as No to saving
    // the family does); changed sites or sets alone are written as last saved, with every
    // other setting as it is.
    enum class CloseAnswer { NotAsked, Keep, Discard, DiscardSitesAndSets } closeAnswer = CloseAnswer::NotAsked;

    std::string programDir; // current directory at start-up
    std::string dataDir;    // directory of file dialogs and saves
    std::string configPath; // settings file in use
    std::string resultFile;
    // The directory relative names of input files are taken in (a project's own directory);
    // empty for the current directory.
    std::string inputDir;
    // A name of an input file as it is opened: a relative one taken in inputDir.
    std::string InputPath(const std::string& name) const;
    // The structure file as the reader opens it: a relative name beside the family file first,
    // so that a family travels together with its structure, else as any input.
    std::string StructurePath() const;

    // Colour runs of the alignment columns, closed by {alignLength, 1}; the list grows
    // with the alignment so no colouring is ever cut short.
    std::vector<Segment> segments;
    int segmentCount = 0;
    int displaySwitched = 0;

    // ---- Fields of the plug-in host (formats/)
    int fileTypeCount = 0;
    std::array<std::string, 8> fileTypeName;
    std::array<std::string, 8> fileTypeModule; // module file name, "NULL" for the native format
    int familyFilterIndex = 0;                 // filter of the family open dialog, kept for the run
    int pluginChoiceMode = 0;                  // InitGetSeq mode: 0 the user chooses, 2 every entry

    // ---- Fields of the structure view (struct3d/)
    StructureReadNotes structureNotes; // what the last read left out
    double cutoffSquared = 0.0;  // (cutoffRadius * viewScale)^2
    double contactSquared = 0.0; // (12 * viewScale)^2

    // ---- Fields of the 3D picture (struct3d/)
    DrawingObjects drawingObjects; // made by BrPen

    // ---- Work areas of a run and of Prepare1Res (analysis/); refilled by each use, they are
    // no state of the workspace that a change or its undo would have to keep.
    int iNumFactor = 0;     // factor sets taking part in the run
    int iCurNumberFactor = 0; // factors of the combination in hand, minus one
    // The regression in hand: its rows, fit and statistics (index 0 of the coefficient
    // arrays is the intercept). Columns of regX start at multiples of seqCount.
    int rowCount = 0;
    std::vector<double> dRealAct;
    std::vector<double> regX;
    std::vector<double> fitted;
    std::array<double, kMaxFactors + 1> coef{};
    std::array<double, kMaxFactors + 1> coefLow{};
    std::array<double, kMaxFactors + 1> coefHigh{};
    std::array<double, kMaxFactors + 1> student{};
    std::array<double, kMaxFactors + 1> coefConfidence{};
    double dFisher = 0.0;
    double dTrust = 0.0;
    ResultRecord res; // the result set up by Prepare1Res

private:
    // End of the current site when `column` lies inside it, else 0. The end is cut to the
    // alignment: a site left longer by a shortened alignment must not reach past the rows.
    int EditableSiteEnd(int column);

    FamilyPart family_;
    ReadSize readSize_;
    StructurePart structure_;
    PropertyTablePart properties_;
    SitesPart sites_;
    FactorSetsPart factorSets_{};
    ResultsPart results_;
    SettingsPart settings_;
    ViewPart view_;

    // Removes the sites for which `removed(index)` holds; no site is current afterwards.
    void RemoveSites(const std::function<bool(int)>& removed);
    void FillPalette();
    int ReadFamily(int add);
};

// New scroll position for the scroll handlers of both views.
int scroll(int code, int thumb, int pos, int max, int page);
