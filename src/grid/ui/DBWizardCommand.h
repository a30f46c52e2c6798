#pragma once
// The main window's "Database Wizard..." command (1466): the wizard, then the database it built
// inserted at the current place of the current topic.

class CMainFrame;

void InstallDatabaseWizardCommand(CMainFrame& frame);
