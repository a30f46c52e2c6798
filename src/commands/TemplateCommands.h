#pragma once
// The template commands: an entry of the Template menu inserts a copy of its template at the
// current place (with Shift held it goes to the template, with Ctrl it pins the template up);
// 120 chooses a template by name.

#include <span>
#include <string>

#include "commands/CommandFrame.h"

class CBuiltMenu;

constexpr int kUndoInsertTemplate = 59;

// Inserts a copy of the template at the insertion target (never inside a form); answers the
// copy, or null when the insertion was refused.
CElementData* InsertFromTemplate(CElementData* templ);

// The Template menu entry with the command, as the user chose it; false when the entry stands
// for no template.
bool RunTemplateMenuItem(int command);
// Asks for a template by name and inserts it; false when there is none or the user cancelled.
bool ShowTemplates();

std::span<const CMainCommand> TemplateCommands();
