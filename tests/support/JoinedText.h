#pragma once
// Text joined piece by piece. GCC 12 takes `"literal" + std::string` for an overlapping
// copy inside libstdc++ and warns (a false alarm, GCC bug 105329); appending never does.

#include <string>

template <typename... Pieces>
std::string Joined(const Pieces&... pieces)
{
    std::string text;
    (text += ... += pieces);
    return text;
}
