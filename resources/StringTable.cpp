#include "resources/StringTable.h"

#include <map>

namespace {

const std::map<int, std::string>& table()
{
    static const std::map<int, std::string> texts = {
        {111, "Family file has been changed.\n Save before closing?"},
        {112, "Memory error. Close the program and try again."},
    };
    return texts;
}

} // namespace

const std::string& StringText(int id)
{
    static const std::string empty;
    const auto& texts = table();
    auto it = texts.find(id);
    return it == texts.end() ? empty : it->second;
}
