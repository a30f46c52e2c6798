// Format merging: fill, overwrite, assign and the common part of two formats.

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"
#include "foundation/AppUtil.h"

namespace {

bool Has(std::uint16_t word, std::uint16_t bit) { return (word & bit) != 0; }

} // namespace

// Fill adds what this type lacks, overwrite lets the other win, assign copies, and common keeps
// only what both share. Common returns true only when the types differ and all bits are dropped;
// the other modes return true, and the refused mode 3 returns false.
bool CValueType::MergeFormat(const CValueType& other, int mode)
{
    if (mode == 3) {
        ASSERT_FAILED();
        return false;
    }
    // A type that is not defined has nothing to protect and takes the other whole. The common mode
    // is excluded, since nothing is shared with an undefined type.
    if (mode == MERGE_ASSIGN || (!IsDefined() && mode != MERGE_COMMON)) {
        *this = other;
        return true;
    }
    const std::uint16_t theirs = other.m_switch.word;
    if (mode == MERGE_COMMON) {
        if (IsDefined() && (!other.IsDefined() || GetType() != other.GetType())) {
            m_switch.word = 0;
            return true;
        }
        // Each member stays only when the other has it with the same effective value.
        auto keep = [&](std::uint16_t bit, bool same) {
            if (Has(m_switch.word, bit) && !(Has(theirs, bit) && same))
                m_switch.word &= ~bit;
        };
        keep(VTS_NUMBER_FORMAT, GetNumberFormat() == other.GetNumberFormat());
        keep(VTS_DECIMAL_SEPARATOR, GetDecimalSeparator() == other.GetDecimalSeparator());
        keep(VTS_DECIMALS, GetDecimals() == other.GetDecimals());
        keep(VTS_GROUP_SIZE, GetGroupSize() == other.GetGroupSize());
        keep(VTS_THOUSANDS_SEPARATOR, GetThousandsSeparator() == other.GetThousandsSeparator());
        // The symbol is compared as stored and only while this type is a currency; the other must
        // be a currency with a symbol of its own as well.
        if (Has(m_switch.word, VTS_CURRENCY_SYMBOL) && GetNumberFormat() == NF_CURRENCY &&
            !(other.GetNumberFormat() == NF_CURRENCY && other.HasCurrencySymbol() &&
              m_currencySymbol == other.m_currencySymbol))
            m_switch.word &= ~VTS_CURRENCY_SYMBOL;
        if (IsList()) {
            if (Has(m_switch.word, VTS_SORTED) && !(IsSortedSet() && other.IsSortedSet() && GetSorted() == other.GetSorted()))
                m_switch.word &= ~VTS_SORTED;
            // Lists with different entries have no common entries: the whole list is given up, not
            // cut down to the shared ones.
            if (Has(m_switch.word, VTS_LIST_VALUES) && !ListValuesEqual(other))
                SetOwnValues(false);
            if (HasListDefault() && !(other.HasListDefault() && other.GetListDefault() == GetListDefault()))
                SetHasListDefault(false);
        }
        return false;
    }
    if (!other.IsDefined())
        return true;
    // Settings of different types do not mix: overwrite replaces the type as a whole, fill leaves
    // it untouched.
    if (GetType() != other.GetType()) {
        if (mode == MERGE_OVERWRITE)
            *this = other;
        return true;
    }
    const bool overwrite = mode == MERGE_OVERWRITE;
    // True for a setting that the other has and this type lacks, or that may be overwritten.
    // Filling a type with 2 decimals from one with 3 decimals and a group size of 3 keeps the 2
    // and takes the grouping.
    auto take = [&](std::uint16_t bit) { return Has(theirs, bit) && (overwrite || !Has(m_switch.word, bit)); };
    if (take(VTS_NUMBER_FORMAT))
        SetNumberFormat(other.GetNumberFormat());
    if (take(VTS_DECIMAL_SEPARATOR))
        SetDecimalSeparator(other.m_decimalSeparator);
    // Decimals are stored in bits 8 to 11 of the type word and the group size in bits 12 to 14:
    // 0x3200 holds 2 decimals and groups of 3.
    if (take(VTS_DECIMALS))
        SetDecimals(int((other.m_typeWord >> 8) & 0xF));
    if (take(VTS_GROUP_SIZE))
        SetGroupSize(int((other.m_typeWord >> 12) & 0x7));
    if (take(VTS_THOUSANDS_SEPARATOR))
        SetThousandsSeparator(other.m_thousandsSeparator);
    // Tested after the number format has been taken, so that a type which has just become a
    // currency gets its symbol too.
    if (take(VTS_CURRENCY_SYMBOL) && GetNumberFormat() == NF_CURRENCY)
        SetCurrencySymbol(other.m_currencySymbol);
    // A lookup list takes its entries from another column, so it receives no entries, order or
    // default here.
    if (IsList() && !IsLookup()) {
        if (other.IsSortedSet() && (overwrite || !IsSortedSet()))
            SetSorted(other.GetSorted());
        if (other.HasOwnValues() && (overwrite || !HasOwnValues())) {
            CStringList values;
            other.GetListValues(values);
            SetListValues(values, false);
        }
        if (other.HasListDefault() && (overwrite || !HasListDefault()))
            SetListDefault(other.GetListDefault());
    }
    return true;
}

bool CCellProperty::MergeFormat(const CCellProperty& other, int mode)
{
    if (mode == 3) {
        ASSERT_FAILED();
        return false;
    }
    // A property without any part becomes a copy of the other, value included, even in the common
    // mode. A common format over several cells can thus start from an empty property that the
    // first cell fills and the later ones narrow.
    if (mode == MERGE_ASSIGN || Fmt().m_switch.word == 0) {
        *this = other;
        return mode != MERGE_COMMON;
    }
    static const std::uint32_t kFirstAttributes[] = {PS_ALIGNMENT, PS_ATTR_A, PS_ATTR_B, PS_ATTR_WORD, PS_ATTR_C, PS_ATTR_D};
    static const std::uint32_t kLastAttributes[] = {PS_ATTR_WORD2, PS_ATTR_E};
    const std::uint32_t theirs = other.Fmt().m_switch.word;

    if (mode == MERGE_COMMON) {
        // The two attribute words live in the rare parts and are compared as whole words; the
        // other attributes are bit fields of the property word and are compared under their masks.
        auto common = [&](std::uint32_t bit) {
            if (!(Fmt().m_switch.word & bit))
                return;
            bool same = (theirs & bit) != 0;
            if (same && bit == PS_ATTR_WORD)
                same = GetAttrWord() == other.GetAttrWord();
            else if (same && bit == PS_ATTR_WORD2)
                same = GetAttrWord2() == other.GetAttrWord2();
            else if (same)
                same = (Fmt().m_word & AttributeMaskOf(bit)) == (other.Fmt().m_word & AttributeMaskOf(bit));
            if (!same)
                Fmt().m_switch.word &= ~bit;
        };
        for (std::uint32_t bit : kFirstAttributes)
            common(bit);
        Fmt().m_valueType.MergeFormat(other.Fmt().m_valueType, MERGE_COMMON);
        // When the types have nothing in common, the value goes with the type, as it could not be
        // read without it.
        if (!Fmt().m_valueType.IsDefined()) {
            Fmt().m_switch.word &= ~PS_VALUE_TYPE;
            Fmt().m_valueType.m_switch.word = 0;
            SetHasValue(false);
        }
        // Values are compared by their text, after the types have been merged. A value stays only
        // when both cells have one and the texts are the same.
        if (HasValueResolved() && !(other.HasValueResolved() && GetText(1) == other.GetText(1)))
            SetHasValue(false);
        for (std::uint32_t bit : kLastAttributes)
            common(bit);
        if (IsImageCell() && !(other.HasImageZoom() && HasImageZoom() && GetImageZoom() == other.GetImageZoom()))
            Fmt().m_switch.word &= ~PS_IMAGE_ZOOM;
        return false;
    }

    if (theirs == 0)
        return true;
    const bool overwrite = mode == MERGE_OVERWRITE;
    auto takeAttribute = [&](std::uint32_t bit) {
        if (!(theirs & bit) || (!overwrite && (Fmt().m_switch.word & bit)))
            return;
        if (bit == PS_ATTR_WORD)
            SetAttrWord(other.GetAttrWord());
        else if (bit == PS_ATTR_WORD2)
            SetAttrWord2(other.GetAttrWord2());
        else
            SetAttributeBits(bit, other.Fmt().m_word);
    };
    for (std::uint32_t bit : kFirstAttributes)
        takeAttribute(bit);
    // Worked out before ApplyValueType, which may clear or convert this cell's value and so change
    // the answer.
    const bool takeValue = other.HasValueResolved() && (overwrite || !HasValueResolved());
    // When the value is not taken over, ApplyValueType carries this cell's own value into the new
    // type through its text.
    if (other.HasValueType() && (overwrite || !HasValueType()))
        ApplyValueType(other.Fmt().m_valueType, takeValue);
    if (takeValue) {
        // The value arrives as the other's text; the font stays this cell's own.
        const bool hadFont = HasFontDescription();
        // Saved before SetText, which may bring in the font of the incoming text; the font and its
        // switch bit are both put back afterwards.
        const std::string font = GetFontDescription();
        SetText(other.GetText(1), false);
        if (Fmt().m_rare)
            Fmt().m_rare->font = font;
        SetHasFontDescription(hadFont);
        const int type = GetValueType();
        // Cells of these two types carry the font inside the stored text, so the text is rewritten
        // with the restored font.
        if (type == CVT_NONE || type == CVT_TEXT)
            m_store.SetText(FormatResult(std::string(m_store.Text())));
    }
    for (std::uint32_t bit : kLastAttributes)
        takeAttribute(bit);
    if (other.HasImageZoom() && (overwrite || !HasImageZoom()))
        SetImageZoom(other.GetImageZoom());
    return true;
}
