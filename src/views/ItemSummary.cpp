#include "views/ItemSummary.h"

#include <cstdio>
#include <cstring>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"

namespace {

constexpr char kEndMarker = 0x17;
const std::string kBoldOn = std::string("\x01") + "F---B:-" + "\x02";
const std::string kBoldOff = std::string("\x01") + "F---:-" + "\x02";

// The body as the summary reads it: no line feeds, runs of carriage returns as one.
std::string SummaryBody(CElementData* item)
{
    std::string body = item->AsDocument() ? item->AsDocument()->GetBodyText() : item->GetText();
    if (!body.empty() && body.back() == kEndMarker)
        body.pop_back();
    std::string out;
    out.reserve(body.size());
    for (char c : body) {
        if (c == '\n')
            continue;
        if (c == '\r' && !out.empty() && out.back() == '\r')
            continue;
        out += c;
    }
    if (!out.empty() && out.front() == '\r')
        out.erase(0, 1);
    return out;
}

std::string LayoutText(int level)
{
    CLayoutCmd layout;
    if (level > 0)
        layout.SetLeftIndent(level * 0.5);
    return layout.GetText();
}

// Appends text before the note's end marker.
void AppendToNote(CDocData* note, const std::string& text)
{
    const std::string& current = note->GetTextRef();
    int32_t at = int32_t(current.size());
    if (at > 0 && current.back() == kEndMarker)
        --at;
    note->InsertTextAt(at, text);
    note->SetChanged(true, true);
}

// The target when it has room for length more characters, else a new note after it.
CDocData* NoteWithRoom(CDocData* target, size_t length, int& counter)
{
    if (target->GetTextRef().size() + length <= kSummaryNoteRoom)
        return target;
    CCollectionData* parent = target->GetParent();
    if (!parent)
        return target;
    auto* next = new CDocData;
    // The new note takes the user's attributes of the full one (colours, caption look), not its text.
    constexpr uint32_t userAttributes = Attr::BackgroundMask | Attr::CaptionPosMask | Attr::CaptionColorMask |
                                        Attr::Bold | Attr::Italic | Attr::Underline | Attr::Strikeout;
    next->SetAttributesRaw((next->GetAttributes() & ~userAttributes) | (target->GetAttributes() & userAttributes));
    next->SetCaption("Summary" + std::to_string(counter));
    if (parent->InsertChild(target->GetIndexInParent(), next) != INSERT_OK) {
        delete next;
        return target;
    }
    ++counter;
    return next;
}

void Append(CDocData*& target, const std::string& text, int& counter)
{
    target = NoteWithRoom(target, text.size(), counter);
    AppendToNote(target, text);
}

// Case-insensitive search from a position; npos when absent.
size_t FindMarker(const std::string& text, const std::string& marker, size_t from)
{
    if (marker.empty() || from >= text.size())
        return std::string::npos;
    const char* hit = FindNoCase(marker.c_str(), text.c_str() + from);
    return hit ? size_t(hit - text.c_str()) : std::string::npos;
}

size_t LineStartAt(const std::string& body, size_t pos)
{
    if (pos == 0)
        return 0;
    const size_t previous = body.rfind('\r', pos - 1);
    return previous == std::string::npos ? 0 : previous + 1;
}

void WriteCaptionLine(CElementData* item, CDocData*& target, const CSummarySettings& s, int level, int& counter)
{
    std::string caption = item->GetDisplayCaption(-1, false);
    if (s.byMarker) {
        const size_t at = s.marker.empty() ? std::string::npos : caption.find(s.marker);
        if (at == std::string::npos)
            return;
        caption.erase(0, s.includeMarker ? at : at + s.marker.size());
    }
    Append(target, LayoutText(level) + kBoldOn + caption + kBoldOff + "\r", counter);
}

void WriteBodyLines(CElementData* item, CDocData*& target, const CSummarySettings& s, int level, int& counter)
{
    const std::string body = SummaryBody(item);
    if (body.empty())
        return;
    const std::string layout = LayoutText(level);
    size_t cursor = 0;
    while (cursor < body.size()) {
        if (s.byMarker) {
            cursor = FindMarker(body, s.marker, cursor);
            if (cursor == std::string::npos)
                return;
        }
        for (int skip = 1; skip < s.lineFrom; ++skip) {
            const size_t end = body.find('\r', cursor);
            if (end == std::string::npos)
                return;
            cursor = end + 1;
        }
        if (s.lineThru >= s.lineFrom) {
            for (int n = 0; n <= s.lineThru - s.lineFrom && cursor < body.size(); ++n) {
                const size_t lineStart = LineStartAt(body, cursor);
                size_t end = body.find('\r', cursor);
                if (end == std::string::npos)
                    end = body.size();
                std::string line = body.substr(lineStart, end - lineStart);
                if (!s.includeMarker) {
                    const size_t at = FindMarker(line, s.marker, 0);
                    if (at != std::string::npos)
                        line.erase(at, s.marker.size());
                }
                Append(target, layout + line + "\r", counter);
                cursor = end + 1;
            }
        }
        if (!s.byMarker)
            return;
    }
}

} // namespace

int WriteSummary(CElementData* item, CDocData*& target, const CSummarySettings& settings, int level, int& counter)
{
    StepStatusProgress(1);
    if (settings.doCaptions)
        WriteCaptionLine(item, target, settings, level, counter);
    if (settings.doBodyText)
        WriteBodyLines(item, target, settings, level, counter);
    CCollectionData* topic = item->AsCollection();
    if (topic && level < settings.maxIndentLevel)
        for (int i = topic->GetLastVisibleChild(1); i >= 0; i = topic->GetPrevVisibleChild(i, 1))
            if (CElementData* child = topic->GetChild(i, 1); child && child != target)
                WriteSummary(child, target, settings, level + 1, counter);
    return 1;
}

void WriteSummaryOutline(CElementData* item, std::string& out, const CSummarySettings& settings, int level)
{
    out.append(size_t(level) * kOutlineIndent, ' ');
    CCollectionData* topic = item->AsCollection();
    if (topic)
        out += "* ";
    const std::string caption = item->GetDisplayCaption(-1, false);
    out += caption.empty() ? "<empty>" : caption;
    out += '\r';
    if (topic && level < settings.maxIndentLevel)
        for (int i = topic->GetLastVisibleChild(1); i >= 0; i = topic->GetPrevVisibleChild(i, 1))
            if (CElementData* child = topic->GetChild(i, 1))
                WriteSummaryOutline(child, out, settings, level + 1);
}

std::string InsertSeconds(const std::string& time, int seconds)
{
    char text[8];
    std::snprintf(text, sizeof text, ":%02d", seconds % 60);
    size_t at = time.find('m');
    if (at == std::string::npos || at == 0)
        at = time.find('M');
    if (at == std::string::npos || at == 0)
        return time + text;
    std::string out = time;
    out.insert(at - 1, text);
    return out;
}

CStampValues MakeStampValues(CElementData* item, bool longDate, bool showSeconds, std::time_t now)
{
    CStampValues values;
    values.item = item;
    std::tm local{};
    CCalDate date;
    if (localtime_r(&now, &local))
        date = CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    values.date = FormatDate(date, longDate);
    values.time = FormatTimeOfDay(now);
    if (showSeconds)
        values.time = InsertSeconds(values.time, local.tm_sec);
    return values;
}
