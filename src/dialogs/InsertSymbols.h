#pragma once
// The symbol picker's table: 31 characters of the Windows-1252 code page with their names, and
// the text a choice of them gives in the system code page.

#include <string>
#include <vector>

struct CSymbolEntry
{
    unsigned char code; // Windows-1252
    const char* name;
};

const std::vector<CSymbolEntry>& SymbolTable();
// The characters of the chosen entries in list order (indexes outside the table are skipped).
std::string SymbolsText(std::vector<int> chosen);
// The entry selected when the picker opens, kept between openings.
int GetRememberedSymbol();
void RememberSymbol(int index); // clamped to the table
