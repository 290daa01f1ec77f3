// The Stockholm import module: the alignment is parsed once per opening; every sequence
// is an entry, in the order of its first line.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "plugins/common/Dialogs.h"
#include "plugins/common/FormatReader.h"
#include "plugins/common/TextFunctions.h"
#include "plugins/stock/StockholmAlignment.h"

namespace plugin {
namespace {

class StockholmReader : public FormatReader {
public:
    const char* DisplayName() const override { return "STOCKHOLM"; }
    const char* AboutText() const override { return "Stockholm Import Filter."; }

    LineStream::OpenResult Open(const std::string& path) override
    {
        alignment_.reset();
        told_ = false;
        return in.open(path);
    }
    void Close() override
    {
        alignment_.reset();
        in.close();
    }
    bool HasMagic() override
    {
        std::string header;
        return in.seekStart() && in.readWhole(header) && StartsWith(header, "# STOCKHOLM 1.");
    }
    bool ListEntries(std::vector<std::string>& names) override
    {
        if (!Valid()) return false;
        names = Alignment().names;
        return true;
    }
    bool Describe(int index, const std::string&, std::string& description) override
    {
        description = EntryName(index);
        return !description.empty();
    }
    int MaxLength() override
    {
        if (!Valid() || Alignment().rows.empty()) return 0;
        return static_cast<int>(std::min<std::size_t>(Alignment().rows.front().size(), INT32_MAX));
    }
    std::string EntryName(int entry) override
    {
        const auto& names = Alignment().names;
        return entry >= 0 && entry < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(entry)] : std::string();
    }
    bool EntrySequence(int entry, int, std::string& text) override
    {
        const auto& rows = Alignment().rows;
        text.clear();
        if (!Valid() || entry < 0 || entry >= static_cast<int>(rows.size())) return false;
        text = rows[static_cast<std::size_t>(entry)];
        return true;
    }

private:
    const StockholmAlignment& Alignment()
    {
        if (!alignment_) {
            std::vector<std::string> lines;
            std::string line;
            if (in.seekStart())
                while (in.readWhole(line)) lines.push_back(line);
            alignment_ = ParseStockholm(lines);
        }
        return *alignment_;
    }
    // Whether the alignment was read right; shows why not once per opening.
    bool Valid()
    {
        const std::string& error = Alignment().error;
        if (error.empty()) return true;
        if (!told_) ShowMessage(DisplayName(), error.c_str());
        told_ = true;
        return false;
    }

    std::optional<StockholmAlignment> alignment_;
    bool told_ = false;
};

} // namespace

FormatReader& TheReader()
{
    static StockholmReader reader;
    return reader;
}

} // namespace plugin
