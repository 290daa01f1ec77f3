#pragma once
// Writing an output so that nothing already on disk is destroyed. A regular file (or the
// target of a symlink, the link staying) is replaced through a temporary file beside it,
// renamed over it only when every byte is on disk; an existing file keeps its mode and
// owner, a new one follows the umask. Devices and FIFOs are written into as streams, never
// replaced. "-" is standard output. A failure leaves no temporary file behind, and
// temporaries left by a killed writer are removed by the next write to the same file.
//
// Every function that fails returns false with the system's reason in `error` (such as
// "No such file or directory"); the caller names the file and what it is.

#include <string>
#include <string_view>

enum class OutputMode { Replace, Append };

// Whether the path names standard output ("-").
bool IsStandardOutput(const std::string& path);

// For checking outputs before the work that fills them: true when `path` can take the
// output, that is, its directory exists and accepts a new file (Replace, or Append of a
// file not there yet), an existing file or device is writable, and it is no directory.
// Writes nothing.
bool CheckOutputPath(const std::string& path, OutputMode mode = OutputMode::Replace, std::string* error = nullptr);

// Replaces the output's contents; the old contents stay whole when this fails.
bool WriteOutputFile(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Appends to the output (creating a file not there yet) with a single write, never reading
// what is there: a failed write of a regular file is cut back to its old length, and a new
// file that could not be written is removed.
bool AppendOutputFile(const std::string& path, std::string_view contents, std::string* error = nullptr);
