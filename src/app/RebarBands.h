#pragma once
// The rebar's bands as rows: where a dragged band lands, and the band table read back from the
// bands after the user moved them.

#include <vector>

#include "app/BarSettings.h"

// The smart-folders band's id, its pane window's control id.
constexpr int kFolderBandId = 94;

// One band in rebar order: its id (its child's control id), laid-out width and new-row bit.
struct CRebarBandState
{
    int bandId = 0;
    int width = 0;
    bool newRow = false;
};

// A laid-out row: its top and bottom and the bands in it (positions in rebar order), each with
// its left and right edge.
struct CRebarRow
{
    int top = 0;
    int bottom = 0;
    std::vector<int> bands;
    std::vector<int> lefts;
    std::vector<int> rights;
};

// Moves the band at from to where a drop at (x, y) puts it: above the first row or below the
// last a row of its own, else into the row under y before the first band whose middle lies
// right of x. The new-row bits follow, so that every other band keeps its row. Answers whether
// anything changed.
bool DropRebarBand(std::vector<CRebarBandState>& bands, const std::vector<CRebarRow>& rows, int from, int x, int y);

// The band id's four-character tag (any other id stays as it is).
std::uint32_t BandTagOfId(int bandId);

// The band table from the bands, at most the table's length: ids as tags, widths, the new-row
// bit; a band with id 0 leaves its entry; the entry after the last band ends the table.
void ReadBackBandTable(const std::vector<CRebarBandState>& bands, CBandTable& table);
