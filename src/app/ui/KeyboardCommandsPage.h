#pragma once
// The "Keyboard commands" page of the Options dialog (page 8): the table of letter commands.

void RegisterKeyboardCommandsPage();
