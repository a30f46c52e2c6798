// Layout commands: alignment, indents, first-line indent and tab stops.
#include "document/DocCmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"

namespace {


// Keeps a paragraph's layout as one command text and reads or edits it in place by byte position.
// Beside the text, a state per attribute tells whether its value is determined (1) or mixed (2),
// and the setters that write a value also set its state to 1. Alignment and the two indents sit at
// fixed places, while the first-line indent is an optional group that moves the tab stops behind
// it. Several paragraphs are folded into one command with CombineWith, shown and read back through
// ExchangeWithParagraphDialog, and applied with TakeDeterminedFrom, which skips what is still
// mixed.
bool IsState(int32_t s) { return s == 1 || s == 2; }

// Three digits d.dd as a number of inches.
double DigitsToInches(const std::string& text, size_t at)
{
    int hundredths = 0;
    // A byte that is not a digit counts as 0 but keeps its place, so "1x5" gives 105 hundredths,
    // or 1.05.
    for (size_t i = at; i < at + 3 && i < text.size(); ++i)
        hundredths = hundredths * 10 + (IsAsciiDigit(text[i]) ? text[i] - '0' : 0);
    return hundredths / 100.0;
}

// Hundredths of an inch of a value; the small bias keeps values read from digits exact.
int Hundredths(double inches) { return static_cast<int>(std::floor(inches * 100.0 + 1e-6)); }

// Rounds to two decimals. The callers clamp to 9.99 either way first, so the result has one digit
// before the point, which the digit writers depend on.
std::string FormatInches(double inches)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%01.2f", inches);
    return buffer;
}

// The upper bound is the largest value three digits can hold. With a low of 0, both -1 and a NaN
// become 0, and 12 becomes 9.99.
double ClampIndent(double inches, double low)
{
    if (!(inches >= low)) // also catches values that do not compare
        return low < 0 ? 0 : low;
    return std::min(inches, 9.99);
}

} // namespace

CLayoutCmd::CLayoutCmd() { StoreText(kDefaultLayoutCommand); }

CLayoutCmd::CLayoutCmd(const std::string& text) { SetText(text); }

CLayoutCmd& CLayoutCmd::operator=(const std::string& text)
{
    SetText(text);
    return *this;
}

// New text makes every attribute determined again, so mixed marks set earlier are lost.
void CLayoutCmd::SetText(const std::string& text)
{
    std::fill(std::begin(m_states), std::end(m_states), 1);
    StoreText(text);
}

// The temporary starts with all states at 1, so here the outcome rests on the text alone.
bool IsValidLayoutCommand(std::string_view text)
{
    return CLayoutCmd(std::string(text)).IsValid();
}

// Expected bytes: start, 'L', alignment letter, three digits of left indent at 3, three of right
// indent at 6, then an optional sign with three digits at 9, then tab stops of four bytes each,
// and the end byte. States of 0 or 99, which SetState accepts, make the attributes checked here
// invalid.
bool CLayoutCmd::IsValid() const
{
    const std::string& t = m_text;
    const size_t n = t.size();
    // The length test must come before any indexing; ten bytes is the shortest command, with
    // neither first-line indent nor tabs.
    if (!CDocCmd::IsValid() || n < 10 || t[1] != 'L')
        return false;
    if (!(t[2] == 'C' || t[2] == 'L' || t[2] == 'R') || !IsState(m_states[LA_ALIGNMENT]))
        return false;
    for (size_t i = 3; i <= 8; ++i)
        if (!IsAsciiDigit(t[i]))
            return false;
    if (!IsState(m_states[LA_LEFT]) || !IsState(m_states[LA_RIGHT]))
        return false;
    size_t tabs = 9;
    if (t[9] == kCmdEnd)
        return n == 10;
    // A sign at 9 marks a first-line indent, whereas a digit there begins the first tab stop.
    if (t[9] == '+' || t[9] == '-') {
        if (!IsState(m_states[LA_FIRST_LINE]) || n < 14)
            return false;
        for (size_t i = 10; i <= 12; ++i)
            if (!IsAsciiDigit(t[i]))
                return false;
        if (n == 14)
            return true;
        tabs = 13;
    }
    if (!IsState(m_states[LA_TABS]))
        return false;
    size_t p = tabs;
    // Each stop is three digits and a fill byte, and the fill is not checked. With a first-line
    // indent and n = 18, one stop fills 13 to 16 and p ends on 17, the last byte.
    while (p < n - 1) {
        if (p + 4 > n - 1)
            return false;
        if (!IsAsciiDigit(t[p]) || !IsAsciiDigit(t[p + 1]) || !IsAsciiDigit(t[p + 2]))
            return false;
        p += 4;
    }
    return p == n - 1;
}

// A value outside the four accepted ones is ignored and the old state stays.
void CLayoutCmd::SetState(int index, int32_t value)
{
    ASSERT(index >= 0 && index < LA_COUNT);
    if (index < 0 || index >= LA_COUNT)
        return;
    if (value == 0 || value == 1 || value == 2 || value == 99)
        m_states[index] = value;
}

// An index out of range answers 0, so IsMixed is false for it.
int32_t CLayoutCmd::GetAttributeState(int index) const
{
    return index >= 0 && index < LA_COUNT ? m_states[index] : 0;
}

bool CLayoutCmd::IsMixed(int index) const { return GetAttributeState(index) == 2; }

void CLayoutCmd::SetAlignment(char letter)
{
    ASSERT(m_text.size() >= 10);
    if (m_text.size() < 10)
        return;
    m_text[2] = letter;
    m_states[LA_ALIGNMENT] = 1;
}

std::string CLayoutCmd::GetIndentText(bool left) const
{
    const size_t at = left ? 3 : 6;
    if (m_text.size() < 10)
        return "0.00";
    return std::string{m_text[at], '.', m_text[at + 1], m_text[at + 2]};
}

double CLayoutCmd::GetLeftIndent() const { return m_text.size() < 10 ? 0 : DigitsToInches(m_text, 3); }

double CLayoutCmd::GetRightIndent() const { return m_text.size() < 10 ? 0 : DigitsToInches(m_text, 6); }

// Fills units, tenths and hundredths in that order. Dots are skipped and not used to find the
// place, so the text needs all three digits, as in "1.25", which writes 125. The state is left to
// the caller.
void CLayoutCmd::SetIndentDigits(const std::string& text, bool left)
{
    ASSERT(m_text.size() >= 10);
    if (m_text.size() < 10)
        return;
    size_t at = left ? 3 : 6;
    const size_t end = at + 3;
    for (char c : text) {
        if (at >= end)
            break;
        if (c == '.')
            continue;
        if (!IsAsciiDigit(c)) {
            ASSERT_FAILED();
            continue;
        }
        m_text[at++] = c;
    }
}

void CLayoutCmd::SetLeftIndentText(const std::string& text)
{
    SetIndentDigits(text, true);
    m_states[LA_LEFT] = 1;
}

// Going through the formatted text rounds to hundredths and guarantees three digits, so no old
// digit survives.
void CLayoutCmd::WriteIndent(double inches, bool left)
{
    SetIndentDigits(FormatInches(ClampIndent(inches, 0)), left);
    m_states[left ? LA_LEFT : LA_RIGHT] = 1;
}

void CLayoutCmd::SetLeftIndent(double inches) { WriteIndent(inches, true); }

void CLayoutCmd::SetRightIndent(double inches) { WriteIndent(inches, false); }

// The sum is clamped as well: 0.25 plus -0.50 leaves 0.00.
void CLayoutCmd::AddToLeftIndent(double inches) { WriteIndent(GetLeftIndent() + inches, true); }

bool CLayoutCmd::HasFirstLineIndent() const
{
    return m_text.size() >= 14 && (m_text[9] == '+' || m_text[9] == '-');
}

// Everything that touches tab stops must ask for this offset, since adding or removing the
// first-line group shifts them by four bytes.
size_t CLayoutCmd::TabStart() const { return HasFirstLineIndent() ? 13 : 9; }

std::string CLayoutCmd::GetFirstLineIndentText() const
{
    if (!HasFirstLineIndent())
        return "0.00";
    std::string text = std::string{m_text[10], '.', m_text[11], m_text[12]};
    return m_text[9] == '-' ? "-" + text : text;
}

double CLayoutCmd::GetFirstLineIndent() const
{
    if (!HasFirstLineIndent())
        return 0;
    const double value = DigitsToInches(m_text, 10);
    return m_text[9] == '-' ? -value : value;
}

// Builds a sign and three digits, then replaces, inserts or erases the group at 9. A zero value is
// stored as no group at all. The digits fill from the units on, so "-0.25" becomes -025.
void CLayoutCmd::SetFirstLineIndentText(const std::string& text)
{
    ASSERT(m_text.size() >= 10);
    if (m_text.size() < 10)
        return;
    char buffer[4] = {'+', '0', '0', '0'};
    size_t place = 1;
    bool first = true;
    bool nonZero = false;
    for (char c : text) {
        if (place >= 4)
            break;
        if ((c == '+' || c == '-')) {
            if (first)
                buffer[0] = c;
            else
                ASSERT_FAILED();
        } else if (IsAsciiDigit(c)) {
            buffer[place++] = c;
            nonZero = nonZero || c != '0';
        } else if (c != '.') {
            ASSERT_FAILED();
        }
        first = false;
    }
    const bool present = HasFirstLineIndent();
    if (nonZero) {
        if (present)
            m_text.replace(9, 4, buffer, 4);
        else
            m_text.insert(9, buffer, 4);
    } else if (present) {
        // Also reached for "-0.00", which a tiny negative value such as -0.004 formats to; the tab
        // stops move back from 13 to 9.
        m_text.erase(9, 4);
    }
    m_states[LA_FIRST_LINE] = 1;
}

void CLayoutCmd::SetFirstLineIndent(double inches)
{
    if (!(inches >= -9.99))
        inches = inches < 0 ? -9.99 : 0; // below the range, or not comparable
    inches = std::min(inches, 9.99);
    SetFirstLineIndentText(FormatInches(inches));
}

// The digits stay in the text; only the states say that they no longer hold for the whole
// selection.
void CLayoutCmd::MarkIndentsMixed()
{
    m_states[LA_LEFT] = m_states[LA_RIGHT] = m_states[LA_FIRST_LINE] = 2;
}

int CLayoutCmd::GetTabs(CTabArray& tabs) const
{
    tabs.clear();
    const size_t start = TabStart();
    // Keeps the unsigned subtraction below from wrapping on a text that is too short.
    if (m_text.size() < start + 1)
        return 0;
    // The one byte taken off is the end byte: 18 bytes with stops from 9 give (18 - 9 - 1) / 4 = 2
    // stops.
    const size_t count = (m_text.size() - start - 1) / 4;
    tabs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = start + 4 * i;
        tabs[i].position = DigitsToInches(m_text, at);
        tabs[i].fill = m_text[at + 3];
    }
    return static_cast<int>(count);
}

// Replaces all stops and keeps what stands before them. Stops stay in the caller's order,
// duplicates included; positions that are not above 0 and below 10, or do not compare, are
// dropped.
void CLayoutCmd::SetTabs(const CTabArray& tabs)
{
    ASSERT(m_text.size() >= 10);
    if (m_text.size() < 10)
        return;
    std::string stops;
    for (const TabDescription& tab : tabs) {
        if (!(tab.position > 0 && tab.position < 10))
            continue;
        const int hundredths = Hundredths(tab.position);
        // A position such as 0.005 passes the range test above but floors to 0 hundredths, and a
        // value a hair under 10 can reach 1000, which would need a fourth digit.
        if (hundredths <= 0 || hundredths > 999)
            continue;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", hundredths);
        char fill = tab.fill;
        if (fill == '\0' || fill == kCmdStart || fill == kCmdEnd || fill == kEndMarker)
            fill = ' '; // a fill byte may not end or open a command
        stops += digits;
        stops += fill;
    }
    m_text = m_text.substr(0, TabStart()) + stops + kCmdEnd;
    m_states[LA_TABS] = 1;
}

// Folds another paragraph's layout into this one. The text here stays as it is; an attribute
// becomes mixed when the values or the states differ, and one that is mixed never turns determined
// again.
void CLayoutCmd::CombineWith(const CLayoutCmd& other)
{
    auto differs = [&](int index, bool valuesDiffer) {
        if (valuesDiffer || m_states[index] != other.m_states[index])
            m_states[index] = 2;
    };
    differs(LA_LEFT, GetIndentText(true) != other.GetIndentText(true));
    differs(LA_RIGHT, GetIndentText(false) != other.GetIndentText(false));
    differs(LA_ALIGNMENT, IsLeftAligned() != other.IsLeftAligned() ||
                              IsCentered() != other.IsCentered() ||
                              IsRightAligned() != other.IsRightAligned());
    differs(LA_FIRST_LINE, GetFirstLineIndentText() != other.GetFirstLineIndentText());
    CTabArray mine, theirs;
    GetTabs(mine);
    other.GetTabs(theirs);
    // Cutting each text at its own TabStart keeps a difference in first-line indent from counting
    // as a difference in tabs.
    const std::string myStops = m_text.size() > TabStart() ? m_text.substr(TabStart()) : "";
    const std::string otherStops =
        other.m_text.size() > other.TabStart() ? other.m_text.substr(other.TabStart()) : "";
    differs(LA_TABS, mine.size() != theirs.size() || myStops != otherStops);
}

// The counterpart of CombineWith: copies the attributes the other command does not mark mixed and
// leaves the rest of this one alone.
void CLayoutCmd::TakeDeterminedFrom(const CLayoutCmd& other)
{
    if (m_text.size() < 10 || other.m_text.size() < 10)
        return;
    if (!other.IsMixed(LA_ALIGNMENT))
        SetAlignment(other.m_text[2]);
    if (!other.IsMixed(LA_LEFT)) {
        m_text.replace(3, 3, other.m_text, 3, 3);
        m_states[LA_LEFT] = 1;
    }
    if (!other.IsMixed(LA_RIGHT)) {
        m_text.replace(6, 3, other.m_text, 6, 3);
        m_states[LA_RIGHT] = 1;
    }
    if (!other.IsMixed(LA_FIRST_LINE))
        SetFirstLineIndentText(other.GetFirstLineIndentText());
    if (!other.IsMixed(LA_TABS)) {
        // The stops go through an array because they may begin at 9 in one command and at 13 in
        // the other.
        CTabArray tabs;
        other.GetTabs(tabs);
        SetTabs(tabs);
    }
}

// Acts when a negative first-line indent would reach left of zero. With left 0.25 and first -0.50,
// moveLeft raises the left indent to 0.50; otherwise the first-line indent shrinks to -0.25.
void CLayoutCmd::NormalizeFirstLineIndent(bool moveLeft)
{
    const double first = GetFirstLineIndent();
    const double left = GetLeftIndent();
    if (first >= 0 || left + first >= 0)
        return;
    if (moveLeft)
        SetLeftIndent(-first);
    else
        SetFirstLineIndent(-left);
}

// Carries values in both directions, with alignment -1 and empty strings standing for mixed. Tab
// stops take no part.
void CLayoutCmd::ExchangeWithParagraphDialog(int& alignment, std::string& left, std::string& right,
                                             std::string& firstLine, bool toCommand)
{
    if (!toCommand) {
        if (IsMixed(LA_ALIGNMENT))
            alignment = -1;
        else
            alignment = IsCentered() ? 1 : IsRightAligned() ? 2 : 0;
        left = IsMixed(LA_LEFT) ? std::string() : GetIndentText(true);
        right = IsMixed(LA_RIGHT) ? std::string() : GetIndentText(false);
        firstLine = IsMixed(LA_FIRST_LINE) ? std::string() : GetFirstLineIndentText();
        return;
    }
    switch (alignment) {
    case 0: SetLeftAligned(); break;
    case 1: SetCentered(); break;
    case 2: SetRightAligned(); break;
    // An alignment outside 0 to 2 marks the attribute mixed and keeps the old letter, so a later
    // TakeDeterminedFrom passes over it.
    default: m_states[LA_ALIGNMENT] = 2; break;
    }
    if (left.empty()) {
        m_states[LA_LEFT] = 2;
    } else {
        SetIndentDigits(left, true);
        m_states[LA_LEFT] = 1;
    }
    if (right.empty()) {
        m_states[LA_RIGHT] = 2;
    } else {
        SetIndentDigits(right, false);
        m_states[LA_RIGHT] = 1;
    }
    if (firstLine.empty())
        m_states[LA_FIRST_LINE] = 2;
    else
        SetFirstLineIndentText(firstLine);
}
