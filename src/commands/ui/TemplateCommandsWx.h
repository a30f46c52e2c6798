#pragma once
// The window side of the template commands: the main window's Template menu, the held keys and
// the template chooser that the program registers.

#include <string>

class CMainFrame;

using TemplateChooser = int (*)(const std::string& prompt, const std::string& names);
void SetTemplateChooser(TemplateChooser chooser);

void InstallTemplateCommandsUi(CMainFrame& frame);
