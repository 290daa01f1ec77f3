#pragma once
// SHA-256 of a byte string or a file, as lower-case hex, so a report can name the exact
// inputs it came from.

#include <optional>
#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);
// Nothing when the file cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& path);
