/*
 * Translates between the texts and choices of the formatting dialogs and the layout, tab and font
 * values behind them. Lengths are kept in inches with two decimals in most dialogs and converted
 * to centimetres with three decimals only for display. Input goes through ParseMeasurement and a
 * range check first; a failure fills a CDialogRefusal with the message and leaves the target
 * values alone. An attribute that differs within the selection travels as an empty text or a
 * negative number, and is handed back as mixed rather than as a value.
 */
#include "views/DocDialogValues.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "foundation/LogFont.h"
#include "foundation/UtilNumbers.h"

namespace {

constexpr double kCmPerInch = 2.54;

std::string RangeMessage(double low, double high, bool twoDecimals)
{
    return "Please enter a number between " + FormatMeasurement(low, twoDecimals) + " and " +
           FormatMeasurement(high, twoDecimals);
}

} // namespace

std::string FormatMeasurement(double value, bool twoDecimals)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, twoDecimals ? "%01.2f" : "%01.3f", value);
    return buffer;
}

// Succeeds only when the whole text is one finite number, with blanks allowed around it. "2,5" is
// read as "2.5", while "2.5 cm" is refused, and so is "1,234.5", which turns into "1.234.5". value
// may have been overwritten even when the result is false, so callers must go by the result.
bool ParseMeasurement(const std::string& text, double& value)
{
    std::string t = text;
    const char separator = GetDecimalSeparator();
    for (char& c : t)
        if (c == separator || c == ',')
            c = '.';
    const char* start = t.c_str();
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value))
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

// "1.00" becomes "2.540". Empty or unreadable text comes back unchanged, so an empty field that
// stands for mixed values stays empty.
std::string InchesTextToCentimetres(const std::string& text)
{
    double value = 0;
    if (text.empty() || !ParseMeasurement(text, value))
        return text;
    return FormatMeasurement(value * kCmPerInch, false);
}

// Two decimals are enough to undo InchesTextToCentimetres: 0.01 inch is shown as "0.025", which
// divides to 0.0098 and is rounded back to "0.01".
std::string CentimetresTextToInches(const std::string& text)
{
    double value = 0;
    if (text.empty() || !ParseMeasurement(text, value))
        return text;
    return FormatMeasurement(value / kCmPerInch, true);
}

bool LocaleUsesCentimetres()
{
    // Worked out once, on the first call; a locale set later does not change the answer.
    static const bool centimetres = [] {
        const char* name = std::setlocale(LC_MEASUREMENT, nullptr);
        // The C locale is the program's own default: inches.
        if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
            return false;
        // The result points to a byte holding a number, not to a digit character, hence the
        // comparison with 1 and not '1'.
        const char* measurement = nl_langinfo(_NL_MEASUREMENT_MEASUREMENT);
        return measurement && measurement[0] == 1;
    }();
    return centimetres;
}

bool ParsedEditAccepts(unsigned parseStyle, int character)
{
    // Control characters such as backspace must pass, or the field could not be edited.
    if (character < ' ')
        return true;
    // The character is sorted into one class, which is then matched against the classes the field
    // takes. A decimal point goes with the digits in a field that takes digits, and counts as any
    // other character elsewhere.
    unsigned kind = PES_OTHER;
    if (character >= '0' && character <= '9')
        kind = PES_DIGITS;
    else if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z'))
        kind = PES_LETTERS;
    else if (character == '.' || character == GetDecimalSeparator())
        kind = (parseStyle & PES_DIGITS) ? PES_DIGITS | PES_DECIMAL : PES_OTHER;
    else if (character == '+' || character == '-')
        kind = PES_SIGNS;
    return (kind & parseStyle) != 0;
}

// ---- Paragraph dialog --------------------------------------------------------------------------

CParagraphValues ParagraphValuesOf(CLayoutCmd& layout, bool centimetres)
{
    CParagraphValues values;
    // The exchange runs on a copy, so reading the values leaves the caller's layout as it was. The
    // last argument gives the direction: false fills the texts, true writes them into the layout.
    CLayoutCmd copy = layout;
    copy.ExchangeWithParagraphDialog(values.alignment, values.left, values.right, values.firstLine, false);
    if (centimetres)
        for (std::string* text : {&values.left, &values.right, &values.firstLine})
            *text = InchesTextToCentimetres(*text);
    return values;
}

// Checks every field before the layout is touched, so a refusal changes nothing in it. The values
// are taken by copy because their texts are rewritten as inches on the way; the caller keeps what
// was typed. The refusal names the first field that failed.
bool ApplyParagraphValues(CParagraphValues values, bool centimetres, CLayoutCmd& layout, CDialogRefusal& refusal)
{
    refusal = CDialogRefusal();
    // In state 2 alone may fields stay empty; otherwise each of the four must be given.
    if (layout.GetCommandState() != 2) {
        struct Required { bool missing; const char* message; int field; };
        const Required required[] = {
            {values.alignment < 0, "Please, set left or centered alignment", PF_ALIGNMENT},
            {values.left.empty(), "Please, specify the Left Margin value", PF_LEFT},
            {values.right.empty(), "Please, specify the Right Margin value", PF_RIGHT},
            {values.firstLine.empty(), "Please, specify the First Line Indent value", PF_FIRST_LINE},
        };
        for (const Required& r : required)
            if (r.missing) {
                refusal = {r.message, r.field};
                return false;
            }
    }
    const double upper = centimetres ? 25.375 : 9.99;
    const std::string range = RangeMessage(0, upper, !centimetres);
    struct Field { std::string* text; double low; int field; };
    // Only the first line indent may be negative, to let the first line start left of the margin.
    const Field fields[] = {
        {&values.left, 0, PF_LEFT}, {&values.right, 0, PF_RIGHT}, {&values.firstLine, -upper, PF_FIRST_LINE}};
    for (const Field& f : fields) {
        double value = 0;
        if (f.text->empty())
            continue;
        if (!ParseMeasurement(*f.text, value) || value < f.low || value > upper) {
            refusal = {range, f.field};
            return false;
        }
        // At the upper limit 25.375 cm divides to 9.9902 inches, which the cap brings back to
        // 9.99; 2.54 cm is stored as "1.00".
        if (centimetres)
            value /= kCmPerInch;
        *f.text = FormatMeasurement(std::min(value, 9.99), true);
    }
    // An empty (mixed) indent stays as it is in each paragraph.
    layout.ExchangeWithParagraphDialog(values.alignment, values.left, values.right, values.firstLine, true);
    if (!values.left.empty() && !values.firstLine.empty())
        layout.NormalizeFirstLineIndent(true);
    return true;
}

// ---- Tabulation dialog -------------------------------------------------------------------------

CTabStopList::CTabStopList(const CLayoutCmd& layout, bool centimetres) : m_centimetres(centimetres)
{
    layout.GetTabs(m_tabs);
    // Set looks for its place by walking up the positions, so the list has to be ascending from
    // the start.
    std::stable_sort(m_tabs.begin(), m_tabs.end(),
                     [](const TabDescription& a, const TabDescription& b) { return a.position < b.position; });
}

std::string CTabStopList::Shown(double inches) const
{
    return m_centimetres ? FormatMeasurement(inches * kCmPerInch, false) : FormatMeasurement(inches, true);
}

std::vector<std::string> CTabStopList::Entries() const
{
    // Entries keep the order of m_tabs, so a row number in the shown list is the index that
    // FillText and Clear expect.
    std::vector<std::string> entries;
    for (const TabDescription& tab : m_tabs)
        entries.push_back(Shown(tab.position));
    return entries;
}

std::string CTabStopList::FillText(int index) const
{
    // A blank fill is shown as an empty text, the same form in which Set hands it back; an index
    // outside the list gives an empty text too.
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || m_tabs[static_cast<size_t>(index)].fill == ' ')
        return std::string();
    return std::string(1, m_tabs[static_cast<size_t>(index)].fill);
}

// Returns the index of the stop that was added or changed, or -1. With an empty position the
// result is -1 and the refusal stays empty; a number out of range gives -1 with a message. On
// success both texts are rewritten to what was really stored.
int CTabStopList::Set(std::string& positionText, std::string& fillText, CDialogRefusal& refusal)
{
    refusal = CDialogRefusal();
    if (positionText.empty())
        return -1;
    const double low = m_centimetres ? 0.0254 : 0.01;
    const double high = m_centimetres ? 25.3746 : 9.99;
    double typed = 0;
    if (!ParseMeasurement(positionText, typed) || typed < low || typed > high) {
        refusal.message = RangeMessage(low, high, !m_centimetres);
        return -1;
    }
    // The position is rounded to hundredths of an inch and the text is made anew from the rounded
    // value. Typing 5 cm gives 1.9685 inches, stored as 1.97 and shown as "5.004".
    positionText = FormatMeasurement(m_centimetres ? typed / kCmPerInch : typed, true);
    const double position = std::atof(positionText.c_str());
    if (m_centimetres)
        positionText = FormatMeasurement(position * kCmPerInch, false);

    std::string fill = fillText;
    // Only the first character that is not a blank counts: "  .x" gives a dot. A text of blanks
    // alone is erased whole and means a blank fill.
    fill.erase(0, fill.find_first_not_of(' '));
    const char fillChar = fill.empty() ? ' ' : fill[0];
    fillText = fillChar == ' ' ? std::string() : std::string(1, fillChar);

    // Positions less than 0.005 apart are the same stop. With stops at 1.00 and 2.00, setting 2.00
    // finds the second and changes its fill only; setting 1.50 also lands on the second and
    // inserts before it, which keeps the order and returns 1.
    auto at = std::find_if(m_tabs.begin(), m_tabs.end(),
                           [&](const TabDescription& tab) { return tab.position > position - 0.005; });
    if (at != m_tabs.end() && std::fabs(at->position - position) < 0.005) {
        at->fill = fillChar;
    } else {
        // insert may move the elements, so the iterator has to be taken from its result before the
        // index is computed.
        at = m_tabs.insert(at, TabDescription{position, fillChar});
    }
    return static_cast<int>(at - m_tabs.begin());
}

void CTabStopList::Clear(int index)
{
    // An index outside the list, such as -1 from Set, is ignored.
    if (index >= 0 && index < static_cast<int>(m_tabs.size()))
        m_tabs.erase(m_tabs.begin() + index);
}

bool ReadDefaultTabWidth(const std::string& text, bool centimetres, double& inches, CDialogRefusal& refusal)
{
    refusal = CDialogRefusal();
    const double low = centimetres ? 0.25 : 0.1;
    const double high = centimetres ? 26 : 10;
    double value = 0;
    if (!ParseMeasurement(text, value) || value < low || value > high) {
        char message[128];
        std::snprintf(message, sizeof message, "Please enter a number between %g and %g.", low, high);
        refusal.message = message;
        return false;
    }
    // Not rounded to hundredths, unlike a tab position: 1 cm gives 0.3937 inches. inches is
    // written only on success.
    inches = centimetres ? value / kCmPerInch : value;
    return true;
}

std::string NumberingWidthText(double inches, bool centimetres)
{
    // Clamping comes first so that the shown text is one ReadNumberingWidth accepts: 9.99 inches
    // appear as "25.375" and 0.01 as "0.025", exactly its limits in centimetres.
    const std::string text = FormatMeasurement(std::clamp(inches, 0.01, 9.99), true);
    return centimetres ? InchesTextToCentimetres(text) : text;
}

bool ReadNumberingWidth(const std::string& text, bool centimetres, double& inches, CDialogRefusal& refusal)
{
    refusal = CDialogRefusal();
    const double low = centimetres ? 0.025 : 0.01;
    const double high = centimetres ? 25.375 : 9.99;
    double value = 0;
    // The small margin keeps a number typed exactly at a limit from failing through binary
    // rounding.
    if (!ParseMeasurement(text, value) || value < low - 1e-9 || value > high + 1e-9) {
        char message[128];
        std::snprintf(message, sizeof message, "Please enter a number between %g and %g.", low, high);
        refusal.message = message;
        return false;
    }
    // Centimetres become the inches they stand for, with the two decimals the width keeps.
    if (centimetres)
        ParseMeasurement(CentimetresTextToInches(text), value);
    inches = value;
    return true;
}

// ---- Font dialog -------------------------------------------------------------------------------

namespace {

// Ties a check box to its attribute and its command. The position in the table is the index into
// the dialog's checks, and both directions of the exchange use it, so reordering the rows would
// move the boxes to other attributes.
struct CheckBox { int index; int command; };
constexpr CheckBox kCheckBoxes[FCB_COUNT] = {
    {FA_STRIKEOUT, ID_STRIKEOUT}, {FA_UNDERLINE, ID_UNDERLINE}, {FA_SUPERSCRIPT, ID_SUPERSCRIPT},
    {FA_SUBSCRIPT, ID_SUBSCRIPT}};

bool Mixed(const CFontCmd& font, int index) { return font.GetState(index) == FS_MIXED; }

} // namespace

// A mixed attribute is skipped, which leaves its field at the initial value of CFontDialogValues.
CFontDialogValues FontDialogValuesOf(const CFontCmd& font)
{
    CFontDialogValues values;
    const std::string& text = font.GetText();
    if (!Mixed(font, FA_FACE))
        values.face = font.GetState(FA_FACE) == FS_DEFAULT ? std::string(theDefaultFont.lfFaceName)
                                                           : FontCmdGetFaceName(text);
    // Bold and italic share one number: 0 neither, 1 italic, 2 bold, 3 both. If either is mixed,
    // no such number fits and the style is left alone.
    if (!Mixed(font, FA_BOLD) && !Mixed(font, FA_ITALIC))
        values.style = (font.IsCommandChecked(ID_BOLD) ? 2 : 0) + (font.IsCommandChecked(ID_ITALIC) ? 1 : 0);
    if (!Mixed(font, FA_SIZE))
        values.size = std::to_string(FontCmdGetSize(text));
    switch (font.GetState(FA_COLOR)) {
    case FS_MIXED: break;
    case FS_SET: values.colour = font.GetColorIndex(); break;
    default:
        // An attribute at its default has no colour index of its own, so the palette is searched
        // for the default text colour. Without a match the field keeps its initial value; with
        // several the last one wins.
        for (int i = 0; i < kPaletteSize; ++i)
            if (GetPaletteColor(i) == theDefaultTextColor)
                values.colour = i;
        break;
    }
    // Each box gets -1 for mixed, otherwise 0 or 1.
    for (int i = 0; i < FCB_COUNT; ++i)
        values.checks[i] = Mixed(font, kCheckBoxes[i].index) ? -1 : font.IsCommandChecked(kCheckBoxes[i].command);
    return values;
}

void ApplyFontDialogValues(const CFontDialogValues& values, CFontCmd& font)
{
    // Nine characters hold at most 999999999, so strtol cannot overflow even a 32-bit long.
    const std::string size = values.size.substr(0, 9);
    char* end = nullptr;
    const long points = std::strtol(size.c_str(), &end, 10);
    // Leading digits are enough, so "12pt" sets 12; an empty text, "abc", "0" or a negative size
    // makes the size mixed.
    if (end != size.c_str() && points > 0)
        font.SetAttribute(FA_SIZE, points);
    else
        font.SetAttributeMixed(FA_SIZE);
    if (values.colour >= 0 && values.colour < kPaletteSize)
        font.SetAttribute(FA_COLOR, values.colour);
    else
        font.SetAttributeMixed(FA_COLOR);
    for (int i = 0; i < FCB_COUNT; ++i) {
        if (values.checks[i] < 0)
            font.SetAttributeMixed(kCheckBoxes[i].index);
        else
            font.SetAttribute(kCheckBoxes[i].index, values.checks[i]);
    }
    // A negative style makes both attributes mixed; otherwise both are set, so style 2 turns bold
    // on and italic off.
    if (values.style < 0) {
        font.SetAttributeMixed(FA_BOLD);
        font.SetAttributeMixed(FA_ITALIC);
    } else {
        font.SetAttribute(FA_BOLD, (values.style & 2) != 0);
        font.SetAttribute(FA_ITALIC, (values.style & 1) != 0);
    }
    // The name is cut to leave room for the terminating zero within LF_FACESIZE characters.
    if (values.face.empty())
        font.SetAttributeMixed(FA_FACE);
    else
        font.SetAttribute(FA_FACE, values.face.substr(0, LF_FACESIZE - 1));
}
