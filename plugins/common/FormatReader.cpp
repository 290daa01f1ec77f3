/*
 * Gives formats a default entry count, taken from their name listing, and shows their not-valid
 * message.
 */
#include "plugins/common/FormatReader.h"

#include "plugins/common/Dialogs.h"

namespace plugin {

int FormatReader::CountEntries()
{
    std::vector<std::string> names;
    return ListEntries(names) ? static_cast<int>(names.size()) : 0;
}

void FormatReader::ShowNotValid() const
{
    ShowMessage(DisplayName(), NotValidMessage());
}

} // namespace plugin
