#include "tools/ConsoleUserInterface.h"

#include <iostream>

MsgAnswer ConsoleUserInterface::messageBox(const std::string&, const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    // Without a window every message stops or spoils what the command was asked to do, but for
    // information: what an export could not hold, what an import left unmatched.
    if (echo_) std::cerr << program_ << (icon == MsgIcon::Information ? ": warning: " : ": error: ") << text << '\n';
    messages_.push_back(text);
    // The default button of each kind of box; a retry would only repeat what failed.
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
    // Without a user nothing is saved on a guess.
    case MsgButtons::SaveDiscardCancel: return MsgAnswer::Discard;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: break;
    }
    return MsgAnswer::Ok;
}

std::optional<FileDialogAnswer> ConsoleUserInterface::askFileName(const FileDialogRequest&)
{
    return std::nullopt;
}

std::optional<FontMetrics> ConsoleUserInterface::measureFont(const LogFont&)
{
    // No screen: a fixed cell size keeps the layout arithmetic of the workspace defined.
    return FontMetrics{8, 16};
}

int ConsoleUserInterface::displayHeight()
{
    return 768;
}
