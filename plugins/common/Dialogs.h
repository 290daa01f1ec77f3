#pragma once
// The module's own windows: the sequence-choice dialog, the about box and its
// message boxes. Without a running QApplication no dialog is shown and messages
// go to the standard error stream, so batch runs and tests can drive a module.

#include <string>
#include <vector>

namespace plugin {

class FormatReader;

enum class ChoiceStyle {
    Standard, // description, file name, select/deselect all, about
    Reduced,  // list, Ok and Cancel only
};

// Runs the sequence-choice dialog for the open file. Returns -1 when no dialog can
// be shown, 0 when cancelled, 1 when accepted; `chosen` then holds the chosen
// entries in ascending file order. Odd modes allow one entry only.
int RunSequenceChoice(void* owner, int mode, ChoiceStyle style, FormatReader& reader,
                      const std::string& path, std::vector<int>& chosen);
// Shows the about box of the module; 1 for Ok, 0 when closed, -1 when impossible.
int RunAboutBox(void* owner, const char* text);

// Owner of the message boxes that follow (ignored unless it is one of our windows).
void SetMessageOwner(void* owner);
void ShowMessage(const char* caption, const char* text);

} // namespace plugin
