#pragma once
// The temporary file an output is written to before it is renamed over the real one:
// ".NAME.kelmor-XXXXXX" beside NAME, locked while its writer lives, so that a temporary
// whose lock is free was left by a writer that was killed and may be removed.

#include <string>

class OutputTemporary {
public:
    // Creates the temporary for `target` (mode 0666 less the umask); check ok() and, when
    // false, errno. Stale temporaries of the same target are removed first.
    explicit OutputTemporary(const std::string& target);
    // Removes the temporary unless it was renamed over the target.
    ~OutputTemporary();
    OutputTemporary(const OutputTemporary&) = delete;
    OutputTemporary& operator=(const OutputTemporary&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Flushes the contents to disk and renames the temporary over the target; false with
    // errno set when either fails.
    bool commit();

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
};
