#pragma once
// The pages of the "E-mail" group of the Options dialog that the e-mail code answers (General,
// Receiving, Sending, Replying, Greetings, E-mail Format, E-mail Selector Grid) and Local Mail.

#include <functional>

void RegisterEMailOptionsPages();

// How the General page asks whether this program is the desktop's mail program and makes it so;
// the default-mail-program code fills them in at start-up. Unset, the page's box stays disabled.
struct CEMailDefaultProgramCalls {
    std::function<bool()> isDefault;
    std::function<void(bool on)> registerAs;
};
CEMailDefaultProgramCalls& EMailDefaultProgram();
