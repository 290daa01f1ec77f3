#pragma once
// Answers the file choices of a Qt user interface while it lives, without showing a file
// dialog: a real dialog's readiness depends on timing, a test's answer must not.

#include <optional>
#include <string>

#include "app/QtUserInterface.h"

class PickFile {
public:
    // Chooses path for every request; with no path every request is cancelled.
    PickFile(QtUserInterface& ui, std::optional<std::string> path) : ui_(ui)
    {
        ui_.onChooseFile = [this, path = std::move(path)](const FileDialogRequest& request)
            -> std::optional<FileDialogAnswer> {
            ++seen_;
            lastRequest = request;
            if (!path) return std::nullopt;
            return FileDialogAnswer{*path, request.filterIndex};
        };
    }
    ~PickFile() { ui_.onChooseFile = nullptr; }
    PickFile(const PickFile&) = delete;
    PickFile& operator=(const PickFile&) = delete;

    // How many file choices were asked.
    int seen() const { return seen_; }
    FileDialogRequest lastRequest;

private:
    QtUserInterface& ui_;
    int seen_ = 0;
};
