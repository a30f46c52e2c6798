#pragma once
// The columns of the handheld address-book layout as the handheld rows read and write them,
// and the cell helpers both converters of those rows use.

#include <array>
#include <string>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "sync/HandheldKit.h"

struct CAddressColumns {
    static constexpr int kPhones = CAddressRecord::kPhones;
    static constexpr int kCustoms = CAddressRecord::kCustoms;

    CColumnData* lastName = nullptr;
    CColumnData* firstName = nullptr;
    CColumnData* title = nullptr;
    CColumnData* company = nullptr;
    std::array<CColumnData*, kPhones> phoneTypes{};
    std::array<CColumnData*, kPhones> phones{};
    std::array<CColumnData*, 6> places{}; // address, city, state, zip code, country, note
    std::array<CColumnData*, kCustoms> customs{};
    CColumnData* privateFlag = nullptr;
    CColumnData* displayPhone = nullptr;
    CColumnData* category = nullptr;

    // Hands each slot to take(slot, caption, isList, readCode) in the layout's order, stopping at
    // the first answer that is not 0 and answering it. readCode: what reading a record answers
    // when the column is missing.
    template <class Take>
    int FindEach(Take&& take)
    {
        const auto numbered = [](const char* caption, int n) { return caption + std::to_string(n); };
        int code = 0;
        if ((code = take(lastName, "Last Name", false, -3)) || (code = take(firstName, "First Name", false, -4)) ||
            (code = take(title, "Title", false, -5)) || (code = take(company, "Company", false, -6)))
            return code;
        for (size_t n = 0; n < phones.size(); ++n)
            if ((code = take(phoneTypes[n], numbered("Phone type ", int(n) + 1), true, -7)) ||
                (code = take(phones[n], numbered("Phone ", int(n) + 1), false, -8)))
                return code;
        static const char* const placeCaptions[] = {"Address", "City", "State", "ZipCode", "Country", "Note"};
        for (size_t i = 0; i < places.size(); ++i)
            if ((code = take(places[i], placeCaptions[i], false, -9 - int(i)))) return code;
        for (size_t n = 0; n < customs.size(); ++n)
            if ((code = take(customs[n], numbered("Custom ", int(n) + 1), false, -15))) return code;
        if ((code = take(privateFlag, "Private", true, -16)) ||
            (code = take(displayPhone, "Display phone", true, -17)) || (code = take(category, "Category", true, -18)))
            return code;
        return 0;
    }
};

inline std::string CellText(const CColumnData* column, int cell)
{
    std::string text;
    column->GetCellDisplayText(cell, text, 4);
    return text;
}

inline int ListIndex(const CColumnData* column, int cell)
{
    return column->GetCellConst(cell).GetListIndex();
}

// The list value shown for index; empty (no choice) outside the list.
inline std::string ListText(const CColumnData* column, int index)
{
    const CCellProperty& format = column->GetDefaultProperty();
    return index >= 0 && index < format.GetListCount() ? format.GetListItem(index) : std::string();
}
