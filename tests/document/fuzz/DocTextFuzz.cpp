// Random bytes through the document-text scanners, the command parsers, the repair and the
// tidying. A repaired text must keep the text invariants and repair again to itself.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/DocCmd.h"
#include "document/DocText.h"
#include "document/DocTextSummary.h"
#include "foundation/AppUtil.h"

namespace {

// Calls abort directly, unlike assert, so the check also holds in builds that define NDEBUG, and
// libFuzzer keeps the input that failed.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Invariants of a repaired text: one end marker at the end, no 0x00, every command closed,
// valid for its kind, and placed where its kind may stand.
void CheckInvariants(const std::string& text)
{
    Check(!text.empty() && text.back() == '\x17');
    // The end marker is left out of the walk, so an 0x17 met inside the loop is a second one and
    // fails.
    const size_t body = text.size() - 1;
    for (size_t i = 0; i < body;) {
        const char c = text[i];
        // Commands are stepped over whole further down, so an 0x02 met here closes nothing.
        Check(c != '\0' && c != '\x17' && c != '\x02');
        if (c != '\x01') {
            ++i;
            continue;
        }
        // The view stops before the end marker, so an unclosed command cannot count it as its own.
        // A length above zero also guarantees that the loop moves on.
        const int32_t length = CommandLength(std::string_view(text).substr(i, body - i));
        Check(length > 0);
        const std::string cmd = text.substr(i, length);
        Check(cmd.back() == '\x02');
        switch (cmd[1]) {
        case 'C': Check(IsValidCommentCommand(cmd)); break;
        case 'F': Check(IsValidFontCommand(cmd)); break;
        case 'L': Check(IsValidLayoutCommand(cmd)); break;
        case 'P': Check(IsValidPrintCommand(cmd)); break;
        default: Check(false); // attachments need a list
        }
        i += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssertLogEnabled = false;
    AssertDialogEnabled = false;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int32_t n = static_cast<int32_t>(size);
    // Gives -1 to n, one step outside the text at the front and the position behind the last
    // character: with n 5 the remainder 0 to 6 becomes -1 to 5. The results of the searches below
    // are dropped; the calls only have to return for such positions.
    const int32_t pos = size ? data[0] % (n + 2) - 1 : 0;

    using namespace DocText;
    for (char kind : {'A', 'C', 'F', 'L', 'P', 'T', '\x02', 'Q'}) {
        FindCommand(input, kind);
        FindCommandInRange(input, pos, kind, n / 2);
        FindFirstCommand(input, kind);
        FindLastCommand(input, kind);
        FindCommandForward(input, kind, pos, -1);
        FindCommandBackward(input, kind, n, '?', pos);
        IsCommandOfKind(input, pos, kind, 'H');
        // PositionForInsertion is called only within the text, and for 'P' only at a paragraph
        // start. The range is tested first, so input[pos - 1] is not read for pos 0 or -1.
        if (pos >= 0 && pos <= n && (kind != 'P' || pos == 0 || input[pos - 1] == '\r'))
            PositionForInsertion(input, pos, kind);
    }
    FindCommandStartBackward(input, n, 0);
    BackOverCommands(input, pos);
    CommandLengthAt(input, pos);
    GetCommandAt(input, pos);
    IsCommandSelected(input, pos, n, 0);
    CommandLength(input);

    CFontCmd font(input);
    CLayoutCmd layout(input);
    CPrintCmd print(input);
    CTabArray tabs;
    if (layout.IsValid())
        layout.GetTabs(tabs);
    if (IsValidCommentCommand(input)) {
        CCommentCmd comment(input);
        comment.GetDisplayText(true);
        comment.GetField(data[0] % 20);
    }

    // The caption taken from the text: within its room, never a line break or a command byte.
    CTextSummaryRules rules;
    // The low three bits of the second byte switch the rules independently, for example 5 sets
    // skipNonAlpha and quote. The size test comes first because an input may have a single byte.
    rules.skipNonAlpha = size > 1 && (data[1] & 1);
    rules.numeric = size > 1 && (data[1] & 2);
    rules.quote = size > 1 && (data[1] & 4);
    const size_t room = size ? data[0] % 64 : 0;
    const std::string summary = TextSummary(input, room, rules);
    // The room includes one place that is not filled: room 10 allows nine characters, and room 0
    // is treated like 1, so the caption must be empty.
    Check(summary.size() < std::max<size_t>(room, 1));
    Check(summary.find_first_of(std::string("\r\n\x01\x02", 4)) == std::string::npos);

    std::string removed = input;
    RemoveAllCommands(removed);
    std::string one = input;
    RemoveCommandAt(one, pos);

    std::string text = input;
    int32_t caret = pos;
    int32_t anchor = size > 1 ? data[1] % (n + 1) - 1 : -1;
    RepairDocumentText(text, nullptr, caret, anchor, true);
    CheckInvariants(text);
    // Only the upper limit is checked, since both positions may go in as -1; this is why the calls
    // below raise the caret to 0 first.
    Check(caret <= static_cast<int32_t>(text.size()) && anchor <= static_cast<int32_t>(text.size()));

    // The second repair starts from another caret and no anchor, so an equal text also shows that
    // the result does not hang on where they stood.
    std::string again = text;
    int32_t c2 = 0, a2 = -1;
    RepairDocumentText(again, nullptr, c2, a2, true);
    Check(again == text);

    CFontCmd range;
    GetFontOfRange(text, range, std::max(caret, 0), static_cast<int32_t>(text.size()) - 1);
    int32_t compactCaret = std::max(caret, 0);
    // Compacting shortens the text and moves the caret with it; afterwards the caret must still be
    // in front of the end marker or on it, hence the strict comparison.
    CompactCommandText(text, compactCaret);
    CheckInvariants(text);
    Check(compactCaret >= 0 && compactCaret < static_cast<int32_t>(text.size()));
    MakeFontsExplicit(text, "10", "Arial", kMaxDocumentLength);
    return 0;
}
