#include "app/RebarBands.h"

#include <algorithm>

#include "foundation/CommandIds.h"

namespace {

constexpr int kPaletteBandId = 1526;
constexpr int kTicklerBandId = 1548;

bool SameBands(const std::vector<CRebarBandState>& a, const std::vector<CRebarBandState>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CRebarBandState& x, const CRebarBandState& y) {
        return x.bandId == y.bandId && x.newRow == y.newRow;
    });
}

}  // namespace

bool DropRebarBand(std::vector<CRebarBandState>& bands, const std::vector<CRebarRow>& rows, int from, int x, int y)
{
    if (from < 0 || from >= static_cast<int>(bands.size()) || rows.empty())
        return false;
    // Where the drop lands, as a band of the layout before the move: before it, or after it.
    enum class Place { Top, Bottom, Before, After } place;
    int anchor = -1;
    if (y < rows.front().top) {
        place = Place::Top;
    } else if (y >= rows.back().bottom) {
        place = Place::Bottom;
    } else {
        const CRebarRow& row = *std::find_if(rows.begin(), rows.end(), [y](const CRebarRow& r) { return y < r.bottom; });
        place = Place::After;
        for (std::size_t k = 0; k < row.bands.size(); ++k) {
            if (row.bands[k] == from)
                continue;
            if (x < (row.lefts[k] + row.rights[k]) / 2) {
                place = Place::Before;
                anchor = row.bands[k];
                break;
            }
            anchor = row.bands[k];
        }
        if (anchor < 0)
            return false;  // dropped into its own row, alone there
    }

    const std::vector<CRebarBandState> before = bands;
    std::vector<int> order;  // positions in the layout before the move
    for (int i = 0; i < static_cast<int>(bands.size()); ++i)
        if (i != from)
            order.push_back(i);
    // The band after the moved one starts the row the moved one started.
    const bool startedRow = from == 0 || bands[from].newRow;
    if (startedRow && from + 1 < static_cast<int>(bands.size()) && !bands[from + 1].newRow)
        bands[from + 1].newRow = true;

    CRebarBandState moved = bands[from];
    std::vector<CRebarBandState> result;
    for (int i : order)
        result.push_back(bands[i]);
    auto at = [&](int original) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), original) - order.begin());
    };
    switch (place) {
    case Place::Top:
        moved.newRow = false;
        if (!result.empty())
            result.front().newRow = true;
        result.insert(result.begin(), moved);
        break;
    case Place::Bottom:
        moved.newRow = true;
        result.push_back(moved);
        break;
    case Place::Before: {
        const std::size_t p = at(anchor);
        moved.newRow = result[p].newRow;
        result[p].newRow = false;
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(p), moved);
        break;
    }
    case Place::After: {
        const std::size_t p = at(anchor) + 1;
        moved.newRow = false;
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(p), moved);
        break;
    }
    }
    result.front().newRow = false;
    bands = result;
    return !SameBands(bands, before);
}

std::uint32_t BandTagOfId(int bandId)
{
    switch (bandId) {
    case kMainToolbarBandId: return kBandTagToolbar;
    case kPaletteBandId: return kBandTagPalette;
    case kFolderBandId: return kBandTagFolders;
    case kTicklerBandId: return kBandTagTickler;
    default: return static_cast<std::uint32_t>(bandId);
    }
}

void ReadBackBandTable(const std::vector<CRebarBandState>& bands, CBandTable& table)
{
    const std::size_t count = std::min(bands.size(), table.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (bands[i].bandId == 0)
            continue;
        table[i].tag = BandTagOfId(bands[i].bandId);
        table[i].width = static_cast<std::uint32_t>(std::max(0, bands[i].width));
        table[i].flags = bands[i].newRow ? kBandNewRow : 0;
    }
    if (count < table.size())
        table[count] = CBandRecord{};
}
