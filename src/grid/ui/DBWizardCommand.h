#pragma once
// The main window's "Database Wizard..." command (1466): the wizard, then the database it built
// inserted at the current place of the current topic.

class CMainFrame;

constexpr int ID_DATABASE_WIZARD = 1466;

void InstallDatabaseWizardCommand(CMainFrame& frame);
