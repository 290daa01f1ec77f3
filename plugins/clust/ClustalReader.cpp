#include "plugins/clust/ClustalReader.h"

#include <algorithm>

#include "plugins/common/Dialogs.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {

LineStream::OpenResult ClustalReader::Open(const std::string& path)
{
    alignment_.reset();
    told_ = false;
    return in.open(path);
}

void ClustalReader::Close()
{
    alignment_.reset();
    in.close();
}

bool ClustalReader::HasMagic()
{
    std::string header;
    return in.seekStart() && in.readWhole(header) && (StartsWith(header, "CLUSTAL") || StartsWith(header, "MUSCLE"));
}

const ClustalAlignment& ClustalReader::Alignment()
{
    if (!alignment_) {
        // Rows are read whole: an alignment row may be of any length.
        std::vector<std::string> lines;
        std::string line;
        if (in.seekStart())
            while (in.readWhole(line)) lines.push_back(line);
        alignment_ = ParseClustalBlocks(lines);
        const auto& rows = alignment_->rows;
        if (alignment_->error.empty() &&
            !std::all_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.size() == rows.front().size(); }))
            alignment_->error = "The sequences of the alignment are not all of the same length.";
    }
    return *alignment_;
}

bool ClustalReader::Valid()
{
    const std::string& error = Alignment().error;
    if (error.empty()) return true;
    if (!told_) ShowMessage(DisplayName(), error.c_str());
    told_ = true;
    return false;
}

bool ClustalReader::ListEntries(std::vector<std::string>& names)
{
    if (!Valid()) return false;
    names = Alignment().names;
    return true;
}

bool ClustalReader::Describe(int index, const std::string&, std::string& description)
{
    const auto& names = Alignment().names;
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    description = names[static_cast<std::size_t>(index)];
    return true;
}

// In an alignment every sequence has the first one's length.
int ClustalReader::MaxLength()
{
    if (!Valid() || Alignment().rows.empty()) return 0;
    return static_cast<int>(std::min<std::size_t>(Alignment().rows.front().size(), INT32_MAX));
}

std::string ClustalReader::EntryName(int entry)
{
    const auto& names = Alignment().names;
    if (entry < 0 || entry >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(entry)];
}

bool ClustalReader::EntrySequence(int entry, int, std::string& text)
{
    text.clear();
    const auto& rows = Alignment().rows;
    if (!Valid() || entry < 0 || entry >= static_cast<int>(rows.size())) return false;
    text = rows[static_cast<std::size_t>(entry)];
    return true;
}

} // namespace plugin
