#pragma once
// Replacing a file so that a failure never leaves it half-written: the contents go to a
// temporary file beside it, which is renamed over the target only when every byte is on disk.

#include <string>

// Returns false (and leaves the target as it was) when any step fails; `error` then says why.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error = nullptr);
