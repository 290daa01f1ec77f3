// The Stockholm import module.

#include "plugins/common/AlignmentReader.h"
#include "plugins/common/TextFunctions.h"
#include "plugins/stock/StockholmAlignment.h"

namespace plugin {
namespace {

class StockholmReader : public AlignmentReader {
public:
    const char* DisplayName() const override { return "STOCKHOLM"; }
    const char* AboutText() const override { return "Stockholm Import Filter."; }
    // The prefix stops after "1.", so a header with any minor version is accepted.
    bool HasMagic() override { return StartsWith(FirstLine(), "# STOCKHOLM 1."); }

protected:
    ParsedAlignment Parse(const std::vector<std::string>& lines) const override { return ParseStockholm(lines); }
};

} // namespace

FormatReader& TheReader()
{
    // Built on the first call; each later call returns the same object, so whatever state the
    // reader holds carries over between calls.
    static StockholmReader reader;
    return reader;
}

} // namespace plugin
