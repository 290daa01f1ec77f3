/*
 * Parses a file once per opening and answers the queries about its entries from that result.
 * Alignment() parses at the first need and keeps the outcome, errors included; Valid() shows such
 * an error once, and the list, the length and the sequences are given only when it holds. Open()
 * has to come first: it clears the kept result and opens the stream that parsing reads.
 */
#include "plugins/common/AlignmentReader.h"

#include <algorithm>
#include <cstdint>

#include "plugins/common/Dialogs.h"

namespace plugin {

LineStream::OpenResult AlignmentReader::Open(const std::string& path)
{
    alignment_.reset();
    told_ = false;
    return in.open(path);
}

void AlignmentReader::Close()
{
    alignment_.reset();
    in.close();
}

std::string AlignmentReader::FirstLine()
{
    std::string line;
    // FirstLine and Alignment both go back to the start of the file, so they can be called in
    // either order.
    if (!in.seekStart() || !in.readWhole(line)) line.clear();
    return line;
}

const ParsedAlignment& AlignmentReader::Alignment()
{
    if (!alignment_) {
        // Rows are read whole: an alignment row may be of any length.
        std::vector<std::string> lines;
        std::string line;
        if (in.seekStart())
            while (in.readWhole(line)) lines.push_back(line);
        alignment_ = Parse(lines);
        const auto& rows = alignment_->rows;
        // The parser's own error goes first. With no rows the check holds at once and front() is
        // not reached.
        if (alignment_->error.empty() &&
            !std::all_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.size() == rows.front().size(); }))
            alignment_->error = "The sequences of the alignment are not all of the same length.";
    }
    return *alignment_;
}

bool AlignmentReader::Valid()
{
    const std::string& error = Alignment().error;
    if (error.empty()) return true;
    if (!told_) ShowMessage(DisplayName(), error.c_str());
    told_ = true;
    return false;
}

bool AlignmentReader::ListEntries(std::vector<std::string>& names)
{
    if (!Valid()) return false;
    names = Alignment().names;
    return true;
}

bool AlignmentReader::Describe(int index, const std::string&, std::string& description)
{
    description = EntryName(index);
    return !description.empty();
}

// In an alignment every sequence has the first one's length.
int AlignmentReader::MaxLength()
{
    if (!Valid() || Alignment().rows.empty()) return 0;
    // The size is capped before the cast, which could otherwise turn a huge length negative.
    return static_cast<int>(std::min<std::size_t>(Alignment().rows.front().size(), INT32_MAX));
}

std::string AlignmentReader::EntryName(int entry)
{
    const auto& names = Alignment().names;
    if (entry < 0 || entry >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(entry)];
}

// The limit is ignored: the row is handed over whole.
bool AlignmentReader::EntrySequence(int entry, int, std::string& text)
{
    text.clear();
    const auto& rows = Alignment().rows;
    if (!Valid() || entry < 0 || entry >= static_cast<int>(rows.size())) return false;
    text = rows[static_cast<std::size_t>(entry)];
    return true;
}

} // namespace plugin
