#pragma once
// The main window's calendar commands: the iCalendar import (1460) and View Calendar (722, F6).

class CMainFrame;

void InstallCalendarCommands(CMainFrame& frame);
