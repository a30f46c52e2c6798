/*
 * Fills the markers in a note's text with the date, time, count and address, then puts the caret
 * where the caret marker stood. The element model reaches the code through one filler object
 * installed at registration. The scan runs from front to back, passes commands whole and goes on
 * behind each value, so a marker spelled inside a value stays as text. StampCount is raised once
 * for a note that used the count, however many count markers it has.
 */
#include "document/DocTemplateMarkers.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "document/DocData.h"
#include "document/DocSettings.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {

// The values are indexes into the markers table of FillNoteMarkers, so both must keep the same
// order.
enum { kDateMarker, kTimeMarker, kCountMarker, kAddressMarker };
const char* const kNoAddress = " <Address here... > ";

bool MatchesAt(const std::string& text, size_t pos, const std::string& marker, bool anyCase)
{
    // An empty marker matches nowhere; otherwise an unset one would be found at each position and
    // the fill loop would not move on.
    if (marker.empty() || pos + marker.size() > text.size())
        return false;
    for (size_t i = 0; i < marker.size(); ++i)
        if (anyCase ? LowerAscii(text[pos + i]) != LowerAscii(marker[i]) : text[pos + i] != marker[i])
            return false;
    return true;
}

// The first marker of the table that matches wholly at pos or after, outside commands (each
// passed whole); pos is left on it. -1 when none follows.
int FindNextStampMarker(const std::string& text, size_t& pos, const std::vector<std::string>& markers, bool anyCase)
{
    while (pos < text.size()) {
        if (text[pos] == kCmdStart) {
            const size_t end = text.find(kCmdEnd, pos);
            if (end == std::string::npos)
                return -1;
            pos = end + 1;
            continue;
        }
        // Where two markers match at the same position, the one earlier in the table wins.
        for (size_t m = 0; m < markers.size(); ++m)
            if (MatchesAt(text, pos, markers[m], anyCase))
                return int(m);
        ++pos;
    }
    return -1;
}

// The first address block of the item's text, shown as the user sees it.
std::string AddressOf(CElementData* source)
{
    // Without an item, or when no address block is found, the placeholder text goes in.
    if (!source)
        return kNoAddress;
    CDocData* note = source->AsDocument();
    const std::string text = note ? note->GetText(TF_WHOLE | TF_DISPLAY, -1) : source->GetText();
    std::string block;
    return ExtractAddressBlock(text, block) ? block : kNoAddress;
}

void FillNoteMarkers(CElementData& item, const CStampValues& values)
{
    CDocData* note = item.AsDocument();
    if (!note || note->GetReadOnlySource())
        return;
    const CDocSettings& s = theDocSettings;
    const std::vector<std::string> markers = {s.dateMarker, s.timeMarker, s.countMarker, s.addressMarker};
    CElementAutoLock lock(note);
    std::string count, address;
    size_t pos = 0;
    // The text is asked for again each round because the body of the loop changes it.
    for (int found; (found = FindNextStampMarker(note->GetTextRef(), pos, markers, true)) >= 0;) {
        std::string value;
        switch (found) {
        case kDateMarker: value = values.date; break;
        case kTimeMarker: value = values.time; break;
        case kCountMarker:
            // The number is read once and reused, so all count markers of a note show the same
            // one.
            if (count.empty())
                count = std::to_string(StampCount);
            value = count;
            break;
        case kAddressMarker:
            if (address.empty())
                address = AddressOf(values.item);
            value = address;
            break;
        }
        // Exactly the marker goes: tracked changes would keep it in the text as a deleted part.
        const int32_t first = int32_t(pos), last = first + int32_t(markers[size_t(found)].size()) - 1;
        note->DeleteRaw(first, last);
        note->NotifyTextChange(first, last, true);
        if (!value.empty())
            note->InsertTextAt(int32_t(pos), value);
        // Continues behind the value: a marker at 5 that takes a value of 10 characters moves pos
        // to 15.
        pos += value.size();
        note->SetCaret(int32_t(pos));
    }
    if (!count.empty())
        ++StampCount;

    // Only the caret marker's first place outside commands: one inside a command would break it.
    size_t at = 0;
    // The table has one entry, so 0 means found. Unlike the markers above, this one must match in
    // case.
    if (FindNextStampMarker(note->GetTextRef(), at, {s.caretMarker}, false) == 0) {
        const int32_t first = int32_t(at), last = int32_t(at + s.caretMarker.size()) - 1;
        note->DeleteRaw(first, last);
        note->NotifyTextChange(first, last, true);
        note->SetCaret(first);
    }
}

class CNoteMarkerFiller : public IStampBodyFiller
{
public:
    void FillBodyMarkers(CElementData& item, const CStampValues& values) override { FillNoteMarkers(item, values); }
};

} // namespace

void RegisterTemplateMarkerFiller()
{
    // Install receives a pointer, so the filler is static and lives on after this function
    // returns.
    static CNoteMarkerFiller filler;
    ElementsHost().stampBody.Install(&filler);
}
