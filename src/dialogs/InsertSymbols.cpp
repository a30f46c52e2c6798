/*
 * Turns chosen positions in a fixed symbol table into text in the system code page, and keeps one
 * position for the next opening. An index is a place in the table, so the order of its rows
 * decides both the order of the text and what a remembered index selects.
 */
#include "dialogs/InsertSymbols.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace {

int g_remembered = 0;

} // namespace

const std::vector<CSymbolEntry>& SymbolTable()
{
    static const std::vector<CSymbolEntry> table = {
        {0x80, "Euros"},        {0xA2, "Cents"},
        {0xA3, "Pounds"},       {0xA9, "Copyright"},
        {0xAE, "Registered"},   {0x99, "Trademark"},
        {0xA7, "Section"},      {0xB6, "Paragraph marker"},
        {0xBD, "One half"},     {0xBC, "One fourth"},
        {0xBE, "Three fourths"}, {0x95, "Bullet"},
        {0xAB, "Left double angle bracket"}, {0xBB, "Right double angle bracket"},
        {0xB0, "Degrees"},      {0xBA, "Masculine ordinal"},
        {0xB1, "Plus or minus"}, {0x97, "Long dash"},
        {0x96, "Short dash"},   {0x2D, "Dash"},
        {0xAD, "Optional hyphen"}, {0x98, "Tilde"},
        {0x85, "Dots"},         {0xB7, "Dot"},
        {0x91, "Opening apostrophe"}, {0x92, "Closing apostrophe"},
        {0x93, "Opening quotation-mark"}, {0x94, "Closing quotation-mark"},
        {0xA1, "Inverted exclaim"}, {0xBF, "Inverted question"},
        {0xA0, "Short space"},
    };
    return table;
}

std::string SymbolsText(std::vector<int> chosen)
{
    // Table order, not picking order, decides the text; an index chosen twice gives its character
    // twice.
    std::sort(chosen.begin(), chosen.end());
    std::string text;
    const int count = static_cast<int>(SymbolTable().size());
    for (int index : chosen)
        if (index >= 0 && index < count)
            text += static_cast<char>(SymbolTable()[static_cast<size_t>(index)].code);
    return ConvertCodePage(text, 1252, CP_ACP);
}

int GetRememberedSymbol() { return g_remembered; }

// With 31 entries, -1 becomes 0 and 31 becomes 30, so the stored value can index the table
// directly.
void RememberSymbol(int index) { g_remembered = std::clamp(index, 0, static_cast<int>(SymbolTable().size()) - 1); }
