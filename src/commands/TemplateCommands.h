#pragma once
// The template commands: an entry of the Template menu inserts a copy of its template at the
// current place (with Shift held it goes to the template, with Ctrl it pins the template up);
// 120 chooses a template by name.

#include <span>
#include <string>

#include "commands/CommandFrame.h"

class CBuiltMenu;

constexpr int kUndoInsertTemplate = 59;

// What the template commands ask of the window side.
class ITemplateCommandHost
{
public:
    virtual ~ITemplateCommandHost() = default;
    // The Template menu as built now, or null.
    virtual const CBuiltMenu* GetTemplatesMenu() { return nullptr; }
    virtual bool IsShiftHeld() { return false; }
    virtual bool IsCtrlHeld() { return false; }
    // names holds each name followed by a carriage return; answers the chosen name's position,
    // or -1 when cancelled.
    virtual int ChooseTemplate(const std::string& prompt, const std::string& names)
    {
        (void)prompt;
        (void)names;
        return -1;
    }
};
ITemplateCommandHost& GetTemplateCommandHost();
ITemplateCommandHost* SetTemplateCommandHost(ITemplateCommandHost* host);

// Inserts a copy of the template at the insertion target (never inside a form); answers the
// copy, or null when the insertion was refused.
CElementData* InsertFromTemplate(CElementData* templ);

// The Template menu entry with the command, as the user chose it; false when the entry stands
// for no template.
bool RunTemplateMenuItem(int command);
// Asks for a template by name and inserts it; false when there is none or the user cancelled.
bool ShowTemplates();

std::span<const CMainCommand> TemplateCommands();
