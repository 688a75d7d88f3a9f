#pragma once
// A message box that a command asks its front end to show once it has
// returned: the GUI shows it as a box with the buttons Yes and Cancel, the
// batch tool prints it (errors on standard error). The workbench itself
// never shows anything.

#include "workbench/SegCommandSupport.h"

#include <string>

struct CommandMessage {
    enum class Kind { None, Information, Critical };
    Kind kind = Kind::None;
    std::string title;
    std::string text;
};

// A segmentation command's report with the message box it asks for.
struct MessageCommandResult : SegCommandResult {
    CommandMessage message;

    void inform(const std::string& title, const std::string& text)
    {
        message = {CommandMessage::Kind::Information, title, text};
    }
    void alert(const std::string& title, const std::string& text)
    {
        message = {CommandMessage::Kind::Critical, title, text};
    }
};
