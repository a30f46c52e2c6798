#pragma once
// Database Totals and Spreadsheet totals: a note of each column's figures before the database of
// the current item.

#include <span>

struct CMainCommand;

std::span<const CMainCommand> TotalsCommands();
