#include "workspace/AlignSite.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aligner/AlignerInterface.h"
#include "formats/ImportModule.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"
#include "workspace/TotalModeScope.h"

namespace {

constexpr int kNoFamily = 1026;
constexpr int kMemoryError = 112;
constexpr int kSelectSite = 113;
constexpr int kTooManyEmpty = 114;
constexpr int kLoadLibraryError = 121;

// One entry handed to the aligner: the site's text of a protein or of the structure row.
struct Entry {
    std::string* row;  // the row it came from
    bool empty;        // the site holds only gaps in this row: it gets gaps back
    std::vector<char> block;
};

std::string gapless(const char* text)
{
    std::string residues;
    for (; *text; ++text)
        if (*text != '-') residues += *text;
    return residues;
}

// The width of the aligned texts, or -1 when the aligner's answer is unusable: texts of
// different widths, too wide for their buffers, or with residues other than those given.
int alignedWidth(const std::vector<Entry>& entries, const std::vector<std::string>& given)
{
    int width = -1;
    size_t k = 0;
    for (const Entry& entry : entries) {
        if (entry.empty) continue;
        const size_t length = strnlen(entry.block.data(), entry.block.size());
        if (length == entry.block.size()) return -1;
        if (width >= 0 && static_cast<int>(length) != width) return -1;
        width = static_cast<int>(length);
        if (gapless(entry.block.data()) != given[k++]) return -1;
    }
    return width;
}

// Replaces columns [begin, begin + oldWidth) of the row by the text, then pads the row with gaps
// so that it never becomes shorter than it was.
void splice(std::string& row, int begin, int oldWidth, const std::string& text)
{
    const size_t before = row.size();
    row.replace(begin, oldWidth, text);
    if (row.size() < before) row.append(before - row.size(), '-');
}

} // namespace

bool RunAlignerModule(char** blocks)
{
    const ImportModule module(kAlignerModule);
    const auto align = module.find<DoClustalVFn>("DoClustalV");
    return align && align(blocks) != -1;
}

namespace {

// The site's columns of a row; a row shorter than the alignment reads as gaps there.
std::string siteText(const std::string& row, int begin, int width)
{
    std::string text = begin < static_cast<int>(row.size()) ? row.substr(begin, width) : std::string();
    text.resize(width, '-');
    return text;
}

// Steps of the command that need the full residue letters: 1 when the alignment changed.
int alignAndSplice(DataCommon& common, int begin, int width, const Aligner& aligner)
{
    // The active proteins, then the structure's row, spliced in a copy of the family that
    // replaces it once every row is aligned.
    FamilyPart family = common.family();
    std::vector<std::string*> rows;
    for (int i = 0; i < family.activeCount; ++i) rows.push_back(&family.seq[i].aligned);
    if (common.structure().residueCount > 0) rows.push_back(&family.structSeq);

    std::vector<Entry> entries;
    std::vector<std::string> given;
    std::vector<char*> blocks;
    for (std::string* row : rows) {
        const std::string text = siteText(*row, begin, width);
        Entry entry{row, text.find_first_not_of('-') == std::string::npos, {}};
        if (!entry.empty) {
            entry.block.assign(kAlignerGrowth * width + 1, '\0');
            std::memcpy(entry.block.data(), text.c_str(), text.size());
            given.push_back(gapless(text.c_str()));
        }
        entries.push_back(std::move(entry));
    }
    for (Entry& entry : entries)
        if (!entry.empty) blocks.push_back(entry.block.data());
    if (blocks.size() < 2) {
        common.Message(kTooManyEmpty, "error", MsgIcon::Warning);
        return 0;
    }
    blocks.push_back(nullptr);

    if (!aligner(blocks.data())) {
        common.Message(kLoadLibraryError, "error", MsgIcon::Warning);
        return 0;
    }
    if (blocks[0][0] == '\0') {
        common.Message(kMemoryError, "error", MsgIcon::Warning);
        return 0;
    }
    const int newWidth = alignedWidth(entries, given);
    if (newWidth <= 0) {
        common.Message(kLoadLibraryError, "error", MsgIcon::Warning);
        return 0;
    }
    const int newLength = std::max(family.alignLength, family.alignLength + newWidth - width);

    for (const Entry& entry : entries) {
        entry.row->resize(std::max<size_t>(entry.row->size(), family.alignLength), '-');
        splice(*entry.row, begin, width, entry.empty ? std::string(newWidth, '-') : std::string(entry.block.data()));
    }
    // Grayed proteins keep their columns; when the site grew they get gaps at the end.
    for (int i = family.activeCount; i < family.seqCount; ++i) {
        std::string& row = family.seq[i].aligned;
        row.resize(std::max<size_t>(row.size(), family.alignLength), '-');
        row.append(std::max(newWidth - width, 0), '-');
    }
    family.alignLength = newLength;
    family.changed = 1;
    common.PutFamily(std::move(family));
    common.CutGap();
    common.SetCurrentSiteEnd(std::min(begin + newWidth, common.family().alignLength));
    return 1;
}

} // namespace

int AlignSite(DataCommon& common, const Aligner& aligner)
{
    const EditScope edit(common, "Align");
    if (common.family().seqCount <= 0) {
        common.Message(kNoFamily, "Message", MsgIcon::Warning);
        return 0;
    }
    const int current = common.sites().current;
    if (common.sites().count <= 0 || current < 0 || current >= common.sites().count ||
        common.sites().list[current].end > common.family().alignLength) {
        common.Message(kSelectSite, "Message", MsgIcon::Warning);
        return 0;
    }
    const int begin = common.sites().list[current].begin;
    const int width = common.sites().list[current].end - begin;
    if (width <= 0 || begin < 0) return 0;
    if (!common.Warning()) return 0;

    int aligned = 0;
    {
        const TotalModeScope totalMode(common);
        aligned = alignAndSplice(common, begin, width, aligner);
    }
    if (!aligned) return 0;
    common.MarkPictureStale();
    common.InvalidateAll();
    return 1;
}
