// A cell's display text fitted to a width: fewer decimals, then the exponent form, then "#".

#include <cstring>

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"
#include "cells/CellText.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/FontMetrics.h"
#include "foundation/RtfString.h"
#include "views/DCPool.h"

namespace {

const std::string kFillText = "#";

// A negative width means no limit and skips the measuring. An empty width table measures every
// text as 0, so with such a table any text fits.
bool Fits(const std::string& text, int width, const CCharWidthTable& widths)
{
    return width < 0 || widths.TextWidth(text) <= width;
}

// Fits the text, else the fill.
bool FitOrFill(std::string text, std::string& out, int width, const CCharWidthTable& widths)
{
    if (Fits(text, width, widths)) {
        out = std::move(text);
        return true;
    }
    out = FillWithMarks(kFillText, width, widths);
    return false;
}

// A leading sign goes after the minus: with "$" as the sign, "-12.50" becomes "-$ 12.50" for
// CS_DOLLAR_BEFORE and "-12.50 $" for a code that puts it behind. The added sign and blank count
// in the width, so FitNumberText calls this before it measures.
std::string AddCurrencySign(std::string text, int code)
{
    const std::string& sign = CurrencySignText(code);
    if (sign.empty())
        return text;
    if (code == CS_DOLLAR_BEFORE || code == CS_EURO_BEFORE) {
        const std::size_t at = text.starts_with('-') ? 1 : 0;
        text.insert(at, sign + " ");
    } else {
        text += ' ';
        text += sign;
    }
    return text;
}

// The check-box glyph's font: the cell's font made a "Wingdings" command of the default set.
std::string CheckGlyphFont(const CCellProperty& cell)
{
    std::string font = cell.GetFontDescription();
    if (font.empty()) {
        const CDocDefaultFonts& fonts = DocumentDefaultFonts();
        font = FormatFontCommand(fonts.note, fonts.noteColor);
    }
    // The literal is split in two because F is a hex digit: "\x01F" would be read as a single
    // escape of value 0x1F.
    if (font.empty() || font.front() != kCmdStart)
        font = std::string("\x01" "F") + font + kCmdEnd;
    FontCmdSetFaceName(font, "Wingdings");
    FontCmdSetCharset(font, DEFAULT_CHARSET);
    return font;
}

} // namespace

int CCharWidthTable::TextWidth(std::string_view text) const
{
    if (!m_widths)
        return 0;
    int width = 0;
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    for (char c : text)
        width += m_widths[static_cast<unsigned char>(c)];
    return width;
}

// On failure the table is left empty, not with the widths of an earlier font. Texts then measure
// 0, so GetRichText can ignore the result and show the full text.
bool BuildCharWidths(const LOGFONT& font, CCharWidthTable& table)
{
    CDCPool& pool = TheDCPool();
    IMeasureContext* context = pool.GetMeasuringContext();
    if (!context) {
        table.Assign(nullptr);
        return false;
    }
    pool.SelectFont(context, font, 0);
    table.Assign(context->CharWidths());
    return !table.IsEmpty();
}

// Repeats the fill while the sum stays strictly below the width. With "#" 7 wide and a width of 30
// the sums 7, 14, 21 and 28 pass and 35 stops, which gives "####"; a width of exactly 28 gives
// three marks. The result holds at least one mark, even when that one is wider than the space.
std::string FillWithMarks(const std::string& fill, int width, const CCharWidthTable& widths)
{
    const std::string& marks = fill.empty() ? kFillText : fill;
    std::string out;
    int sum = 0;
    int passWidth = 0;
    for (std::size_t i = 0;; i = (i + 1) % marks.size()) {
        const int w = widths.Width(static_cast<unsigned char>(marks[i]));
        sum += w;
        passWidth += w;
        if (sum >= width)
            break;
        out += marks[i];
        if (i + 1 == marks.size()) {
            if (passWidth <= 0) // a fill of no width stops after one pass
                break;
            passWidth = 0;
        }
    }
    return out.empty() ? std::string(1, marks[0]) : out;
}

bool FitDateText(CCalDate date, std::string& out, int width, const CCharWidthTable& widths)
{
    return FitOrFill(FormatDateText(date), out, width, widths);
}

bool FitTimeText(std::time_t time, std::string& out, int width, const CCharWidthTable& widths)
{
    return FitOrFill(FormatTimeText(time), out, width, widths);
}

// An integer has no shorter form to fall back on: it is shown whole, with its grouping, or as
// marks.
bool FitIntegerText(const CCellProperty& cell, long long value, std::string& out, int width,
                    const CCharWidthTable& widths)
{
    const CValueType& type = cell.GetValueTypeObject();
    return FitOrFill(FormatFixed(double(value), type.GetDecimalSeparator(), 0, false, type.GetGroupSize(),
                                 type.GetThousandsSeparator()),
                     out, width, widths);
}

bool FitNumberText(const CCellProperty& cell, double value, std::string& out, int width,
                   const CCharWidthTable& widths)
{
    // A cell without a number shows nothing. That counts as fitted only for a limited width; with
    // a negative width false comes back, which BuildCellFormatExample turns into its "Can't
    // convert" text.
    if (value == kCellNoNumber) {
        out.clear();
        return width >= 0;
    }
    const CValueType& type = cell.GetValueTypeObject();
    int decimals = type.GetDecimals();
    const char separator = type.GetDecimalSeparator();
    const int groupSize = type.GetGroupSize();
    const char groupSymbol = type.GetThousandsSeparator();
    const int format = type.GetNumberFormat();
    const int currency = format == NF_CURRENCY ? type.GetCurrencySymbol() : CS_NONE;

    if (format == NF_EXPONENTIAL) {
        // Each try is the same text padded to n characters: it is formatted once, and the
        // widest padding that fits wins.
        const std::string core = FormatExponent(value, 0);
        const int coreWidth = width < 0 ? 0 : widths.TextWidth(core);
        const int space = widths.Width(' ');
        // The padding goes in front and shrinks to nothing. A core of 8 characters gets 4 blanks
        // at n = 12 and none at n = 8; the tries below that repeat the bare core. Without a limit
        // the first, widest padding is taken.
        for (int n = type.HasDecimals() ? std::max(decimals, 6) : 12; n >= 6; --n) {
            const int pad = std::max(0, n - int(core.size()));
            if (width < 0 || widths.IsEmpty() || coreWidth + pad * space <= width) {
                out = std::string(size_t(pad), ' ') + core;
                return true;
            }
        }
        out = FillWithMarks(kFillText, width, widths);
        return false;
    }
    // A percentage is stored as a fraction: 0.25 with 2 decimals is formatted from 25 and gets its
    // "%" in the loop, before the measuring.
    const double shown = format == NF_PERCENTAGE ? value * 100 : value;
    // Each round drops one decimal. A number with 2 decimals is tried with 2, 1 and 0, then once
    // in the exponent form, and only then gives way to marks.
    for (; decimals >= 0; --decimals) {
        std::string text = FormatFixed(shown, separator, decimals, format != 0, groupSize, groupSymbol);
        if (format == NF_PERCENTAGE)
            text += '%';
        text = AddCurrencySign(std::move(text), currency);
        if (Fits(text, width, widths)) {
            out = std::move(text);
            return true;
        }
        // An amount of money is not shortened: it appears with all its decimals and its sign, or
        // as marks.
        if (format == NF_CURRENCY)
            break;
        if (decimals == 0) {
            std::string exponent = FormatExponent(value, 6);
            if (Fits(exponent, width, widths)) {
                out = std::move(exponent);
                return true;
            }
        }
    }
    out = FillWithMarks(kFillText, width, widths);
    return false;
}

// The result tells whether the value could be shown in its format within the width; out is filled
// in either case, with marks where it did not fit.
bool CCellProperty::GetRichText(std::string& out, int width) const
{
    CCharWidthTable widths;
    if (width >= 0)
        BuildCharWidths(GetFontStruct(), widths);
    out.clear();
    const bool has = HasValueType() && HasValueResolved();
    if (!has) {
        out = FormatResult(out);
        return false;
    }
    bool fitted = false;
    switch (GetValueType()) {
    // A cell of no fixed kind is formatted by what its text reads as. The first parser that
    // accepts the text wins, so the order date, time, number decides texts that more than one
    // would take. The parsers get the text without its font commands; a text that none accepts is
    // returned as stored.
    case CVT_NONE: {
        std::string plain(m_store.Text());
        StripFormatting(plain);
        CCalDate date;
        std::time_t time = 0;
        double number = 0;
        if (ParseDateText(plain, date))
            fitted = FitDateText(date, out, width, widths);
        else if (ParseTimeText(plain, time))
            fitted = FitTimeText(time, out, width, widths);
        else if (ParseNumberText(plain, number, *this))
            fitted = FitNumberText(*this, number, out, width, widths);
        else {
            out = m_store.Text();
            return true;
        }
        break;
    }
    // Text is returned whole whatever the width. It skips FormatResult because SetFontDescription
    // already writes the cell's font into the stored text.
    case CVT_TEXT: out = m_store.Text(); return true;
    case CVT_DATE: fitted = FitDateText(RawDate(), out, width, widths); break;
    case CVT_TIME: fitted = FitTimeText(RawTime(), out, width, widths); break;
    case CVT_NUMBER:
        fitted = GetNumberFormat() == NF_INTEGER
                     ? FitIntegerText(*this, TruncateToLongLong(RawNumber()), out, width, widths)
                     : FitNumberText(*this, RawNumber(), out, width, widths);
        break;
    case CVT_LIST:
        out = GetListItem(GetListIndex());
        fitted = true;
        break;
    case CVT_CHECK: {
        // The glyph in "Wingdings"; the fill keeps the cell's font, so that it shows as marks.
        std::string glyph(1, (Fmt().m_word & kCheckBit) ? '\xFE' : '\xA8');
        fitted = FitOrFill(std::move(glyph), out, width, widths);
        out = fitted ? ReplaceFontCommands(out, CheckGlyphFont(*this)) : FormatResult(out);
        return fitted;
    }
    // An image has no text to measure, so it counts as fitted and out carries at most the font.
    case CVT_IMAGE: fitted = true; break;
    default: out = FormatResult(out); return false;
    }
    out = FormatResult(out);
    return fitted;
}
