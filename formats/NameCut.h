#pragma once
// Names are kept to a number of bytes. A name in UTF-8 is cut only between characters,
// so that a cut name is still valid text for the reports, the CSV files and Python; a
// name in an 8-bit legacy code page (no UTF-8 character at the cut) is cut at the byte.
// Header only: the import modules, which link nothing of the core, cut names too.

#include <cstddef>
#include <string>
#include <string_view>

inline std::size_t Utf8CharacterStart(std::string_view text, std::size_t cut)
{
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    if (cut >= text.size() || !continuation(cut)) return cut;
    // Back over at most three continuation bytes to the lead byte of the character.
    std::size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && continuation(lead)) --lead;
    const auto byte = static_cast<unsigned char>(text[lead]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return (byte >= 0xC0 && lead + length > cut) ? lead : cut;
}

// At most `maxBytes` bytes of `name`.
inline std::string CutName(std::string_view name, std::size_t maxBytes)
{
    if (name.size() <= maxBytes) return std::string(name);
    return std::string(name.substr(0, Utf8CharacterStart(name, maxBytes)));
}
