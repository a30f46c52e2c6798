#pragma once
// What the note's Paragraph, Tabulation and Font dialogs show and give back, without a window:
// measurements in inches or centimetres, the characters a number field takes, the checks on
// OK with their messages, the tab-stop list, and the font dialog's fields.

#include <string>
#include <vector>

#include "document/DocCmd.h"

// Measurement texts: inches "%01.2f", centimetres "%01.3f"; 2.54 cm to the inch.
std::string FormatMeasurement(double value, bool twoDecimals);
std::string InchesTextToCentimetres(const std::string& text); // empty stays empty
std::string CentimetresTextToInches(const std::string& text);
// Reads a measurement typed with the point or the user's decimal separator; false when the
// text holds no number.
bool ParseMeasurement(const std::string& text, double& value);
// Whether the user's locale measures in centimetres (read once).
bool LocaleUsesCentimetres();

// Character classes of a number field: 1 digits, 2 letters, 4 other printable characters,
// 8 the decimal point (with bit 1 only), 16 the signs. Control characters always pass.
enum : unsigned { PES_DIGITS = 1, PES_LETTERS = 2, PES_OTHER = 4, PES_DECIMAL = 8, PES_SIGNS = 16 };
bool ParsedEditAccepts(unsigned parseStyle, int character);

// A refused OK: the message and the field that takes the focus.
struct CDialogRefusal
{
    std::string message;
    int field = -1;
};

// The Paragraph dialog: alignment -1 none, 0 left, 1 centre, 2 right; the indents as shown.
enum { PF_ALIGNMENT, PF_LEFT, PF_RIGHT, PF_FIRST_LINE };
struct CParagraphValues
{
    int alignment = -1;
    std::string left, right, firstLine;
};
CParagraphValues ParagraphValuesOf(CLayoutCmd& layout, bool centimetres);
// Checks the values and writes them into the layout; false with the refusal.
bool ApplyParagraphValues(CParagraphValues values, bool centimetres, CLayoutCmd& layout, CDialogRefusal& refusal);

// The Tabulation dialog's list of stops, sorted by position, with the texts it lists.
class CTabStopList
{
public:
    CTabStopList(const CLayoutCmd& layout, bool centimetres);

    const CTabArray& Tabs() const { return m_tabs; }
    std::vector<std::string> Entries() const; // the positions as listed
    // Set: adds the stop or changes the fill of one at that position; answers its index, or -1
    // with the refusal. positionText is rewritten as the dialog shows it.
    int Set(std::string& positionText, std::string& fillText, CDialogRefusal& refusal);
    void Clear(int index);
    void ClearAll() { m_tabs.clear(); }
    // The fill text shown for a stop (empty for a blank).
    std::string FillText(int index) const;
    void WriteTo(CLayoutCmd& layout) const { layout.SetTabs(m_tabs); }

private:
    std::string Shown(double inches) const;
    CTabArray m_tabs;
    bool m_centimetres;
};

// The default tab width exchanged with the dialog: shown in the unit, kept in inches.
bool ReadDefaultTabWidth(const std::string& text, bool centimetres, double& inches, CDialogRefusal& refusal);

// The indentation width of the numbering pages: shown clamped into 0.01-9.99 inches, in the
// unit; read back within 0.01-9.99 inches (0.025-25.375 cm), else refused with the range message.
std::string NumberingWidthText(double inches, bool centimetres);
bool ReadNumberingWidth(const std::string& text, bool centimetres, double& inches, CDialogRefusal& refusal);

// The Font dialog: empty or -1 where nothing is selected (a mixed attribute); checks -1 for the
// undetermined state.
enum { FCB_STRIKEOUT, FCB_UNDERLINE, FCB_SUPERSCRIPT, FCB_SUBSCRIPT, FCB_COUNT };
struct CFontDialogValues
{
    std::string face;
    int style = -1; // 0 regular, 1 italic, 2 bold, 3 bold italic
    std::string size;
    int colour = -1; // palette index
    int checks[FCB_COUNT] = {-1, -1, -1, -1};
};
CFontDialogValues FontDialogValuesOf(const CFontCmd& font);
void ApplyFontDialogValues(const CFontDialogValues& values, CFontCmd& font);
