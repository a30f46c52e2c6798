#include "foundation/ui/StringPrompts.h"

#include <wx/app.h>

#include "foundation/HelpTopic.h"
#include "foundation/ui/dString.h"

namespace {

wxWindow* PromptParent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Shows the input with the help topic current while it is open.
bool Run(CdString& input, int helpTopic)
{
    const int previous = GetHelpTopic();
    if (helpTopic != 0)
        SetHelpTopic(helpTopic);
    const bool ok = input.DoModal() == CdString::IDC_OK;
    if (helpTopic != 0 && previous != 0)
        SetHelpTopic(previous);
    return ok;
}

} // namespace

bool AskForString(const std::string& prompt, std::string& value, int helpTopic, const char* title, bool hideInput)
{
    CdString input(prompt, value, title, hideInput, PromptParent());
    if (!Run(input, helpTopic))
        return false;
    value = input.GetString();
    return true;
}

bool AskForTwoStrings(const std::string& prompt, const std::string& firstLabel, std::string& firstValue,
                      const std::string& secondLabel, std::string& secondValue, int helpTopic, bool hideSecond)
{
    CdString input(prompt, firstLabel, firstValue, secondLabel, secondValue, PromptParent(), hideSecond);
    if (!Run(input, helpTopic))
        return false;
    firstValue = input.GetString();
    secondValue = input.GetSecondString();
    return true;
}

bool AskForStringWithHistory(const std::string& prompt, std::string& value, const std::string& history,
                             char separator, int helpTopic, const char* title)
{
    CdString input(prompt, value, history, separator, title, PromptParent());
    if (!Run(input, helpTopic))
        return false;
    value = input.GetString();
    return true;
}

