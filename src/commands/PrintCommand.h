#pragma once
// The Print command of the main window (Ctrl+P, F8): the current item, the item whose context
// menu issued it, or every selected item printed through the reference item's printing
// environment, the print dialog choosing range and copies. A web page prints through its open
// browser view instead. Each run appends its steps to the
// printer trace "Printer.log" in the data folder.

#include <span>
#include <string>

struct CItemCommandState;
struct CMainCommand;

inline constexpr const char* kPrinterLogName = "Printer.log";
inline constexpr const char* kWrapToScreenHint = "Consider unchecking\nSelector | Properties | Wrap To Screen";

// True when the run printed everything and the job ended without a failure.
bool OnFilePrint();
void OnUpdateFilePrint(CItemCommandState& state);

std::span<const CMainCommand> PrintCommands();
