// The converter of previous-format note text, one input byte a call.
#include "document/DocConvert.h"

#include <cstring>

#include "document/DocCmd.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"

namespace {

// Turns old note text with dot commands at line starts and font codes after a 0x02 byte into text
// with embedded commands, cut into blocks. ConvertPreviousFormatCard drives
// ConvertPreviousFormatChar, which does one small step a call and keeps all progress in g_state
// between calls. A recognised code only marks a command as pending; WritePending then writes it
// byte by byte before more input is read. When a block fills up, the commands in force are written
// again at the start of the next one.
constexpr int32_t kBlockFull = 102335;
// Longer words stop growing here; each further byte replaces the last one.
constexpr size_t kMaxWord = 255;
const char kPrintOn[] = "\x01P1\x02";
const char kPrintOff[] = "\x01P0\x02";
const char kPageBreak[] = "\x01PE\x02";

// The three strings hold the commands now in force and outlive the writing of them, since a new
// block may have to repeat them.
struct CConverterState
{
    std::string print = kPrintOn;
    std::string layout = kDefaultLayoutCommand;
    std::string font = kDefaultFontCommand;
    bool printPending = false, layoutPending = false, fontPending = false;
    // A pending command that a dot command or a font code asked for (not a block restart);
    // only those consume the input byte behind them.
    bool printFromText = false, layoutFromText = false, fontFromText = false;
    // Index of the next byte of the command being written, or -1 when none has been started.
    int32_t emit = -1;
    // Output length at which the current dot word began. Setting the length back to it removes the
    // word again.
    int32_t dot = -1;
    bool collecting = false;
    std::string word;
    bool wordTooLong = false;
    char previous = 0;
    bool overflowRestart = false;

    void Reset() { *this = CConverterState(); }
};

// One state serves all calls, so one card must be finished before the next is begun.
CConverterState g_state;

// 0x01 counts as a line end because the converter writes it as a carriage return.
bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\x01'; }

bool EndsWithPrintCommand(const char* out, int32_t n)
{
    return n >= 4 && out[n - 1] == '\x02' && out[n - 4] == '\x01' && out[n - 3] == 'P';
}

// Recognises only the ten-byte form, with neither first-line indent nor tab stops.
bool EndsWithLayoutCommand(const char* out, int32_t n)
{
    return n >= 10 && out[n - 1] == '\x02' && out[n - 10] == '\x01' && out[n - 9] == 'L';
}

// The font command after a font code.
void ApplyFontCode(std::string& font, char code)
{
    // The codes arrive in upper case, so 'h' in the text finds 'H' here.
    static const struct { char code; char letter; } kColors[] = {
        {'1', 'M'}, {'2', 'C'}, {'3', 'O'}, {'4', 'J'}, {'5', 'N'}, {'6', 'L'}, {'H', 'K'}};
    for (const auto& c : kColors)
        if (c.code == code) {
            FontCmdSetColorLetter(font, c.letter, false);
            return;
        }
    if (code == 'B') {
        // Bold and underline exclude each other: setting one clears the other.
        FontCmdSetAttribute(font, 'B', true);
        FontCmdSetAttribute(font, 'U', false);
    } else if (code == 'U') {
        FontCmdSetAttribute(font, 'U', true);
        FontCmdSetAttribute(font, 'B', false);
    } else {
        // Any other code puts the whole font command back to its default.
        font = kDefaultFontCommand;
    }
}

// Writes one byte of the first pending command; answers false when none is pending.
bool WritePending(char* out, const char* in, int32_t& n, int32_t& inPos)
{
    CConverterState& s = g_state;
    std::string* command = nullptr;
    bool* pending = nullptr;
    bool* fromText = nullptr;
    bool needsLineEnd = false;
    // The order is fixed as print, layout, font, and one command is finished before the next
    // starts.
    if (s.printPending) {
        command = &s.print, pending = &s.printPending, fromText = &s.printFromText;
        needsLineEnd = n > 0 && out[n - 1] != '\r';
    } else if (s.layoutPending) {
        command = &s.layout, pending = &s.layoutPending, fromText = &s.layoutFromText;
        // A layout command may follow a print command directly; otherwise it must begin a line, as
        // a print command must.
        needsLineEnd = n > 0 && out[n - 1] != '\r' && !EndsWithPrintCommand(out, n);
    } else if (s.fontPending) {
        command = &s.font, pending = &s.fontPending, fromText = &s.fontFromText;
    } else {
        return false;
    }
    // Only before the first byte of a command, so the line end cannot land in the middle of it.
    // After "a", a print command takes five calls: the line end, then four bytes.
    if (s.emit < 0 && needsLineEnd) {
        out[n++] = '\r';
        return true;
    }
    if (s.emit < 0)
        s.emit = 0;
    out[n++] = (*command)[static_cast<size_t>(s.emit++)];
    if (s.emit < static_cast<int32_t>(command->size()))
        return true;
    s.emit = -1;
    *pending = false;
    // The input byte is consumed only now, after the last command byte, so a code at the very end
    // of a card still gets its command written. A space that ended a dot word stays as text.
    if (*fromText) {
        if (command == &s.font)
            ++inPos; // the code character
        else if (IsLineEnd(in[inPos]))
            ++inPos;
    }
    *fromText = false;
    return true;
}

} // namespace

// Skips the three bytes ".L " and makes exactly three digits, as SetLeftIndentText needs. "5"
// becomes "05000", cut to "050", an indent of 0.50; no digits give 0.00.
void ApplyDotLayout(CLayoutCmd& layout, const std::string& word)
{
    std::string digits = "0";
    for (size_t i = 3; i < word.size(); ++i)
        if (word[i] >= '0' && word[i] <= '9')
            digits += word[i];
    digits += "000";
    layout.SetLeftIndentText(digits.substr(0, 3));
}

// Each call writes a byte, consumes one, or does both. A full block is reported by setting
// outLength to kPreviousFormatBlock, and the caller must then set it to 0.
void ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos)
{
    CConverterState& s = g_state;
    int32_t& n = outLength;
    if (n == 0) {
        if (s.overflowRestart) {
            s.overflowRestart = false;
            // Only what differs from the default is repeated. A page break is not, or each new
            // block would start with another one.
            s.printPending = s.print == kPrintOff;
            s.layoutPending = s.layout != kDefaultLayoutCommand;
            s.fontPending = s.font != kDefaultFontCommand;
        } else if (!s.collecting && !s.printPending && !s.layoutPending && !s.fontPending) {
            s.Reset();
        }
    }
    if (WritePending(out, in, n, inPos))
        return;
    // A block is not ended inside a word, because s.dot is a position in the current block.
    if (!s.collecting && n > kBlockFull) {
        out[n] = '\0';
        n = kPreviousFormatBlock;
        s.overflowRestart = true;
        return;
    }
    char b = in[inPos];
    if (b == '\x01')
        b = '\r';
    // A print or layout command took the line end before it, so its line starts behind it.
    const bool lineStart =
        n == 0 || out[n - 1] == '\r' || EndsWithPrintCommand(out, n) || EndsWithLayoutCommand(out, n);
    // A font code counts anywhere, a dot only at the start of a line.
    if (b == '\x02' || (b == '.' && lineStart)) {
        s.collecting = true;
        s.word.clear();
        s.wordTooLong = false;
    }
    if (s.collecting) {
        if (s.word.size() >= kMaxWord) {
            if (!s.wordTooLong)
                ASSERT_FAILED(); // once a word
            s.wordTooLong = true;
            s.word.back() = UpperChar(b);
        } else {
            s.word += UpperChar(b);
        }
        const char first = s.word[0];
        switch (s.word.size()) {
        case 1:
            if (first == '\x02') {
                ++inPos;
                s.previous = b;
                return;
            }
            // The bytes of a dot word are written as ordinary text until the word proves to be a
            // command, so a false start needs no repair.
            s.dot = n;
            break;
        case 2:
            if (first == '\x02') {
                // The code character is not consumed here; WritePending steps over it after the
                // font command.
                ApplyFontCode(s.font, s.word[1]);
                s.fontPending = s.fontFromText = true;
                s.collecting = false;
                return;
            }
            // The test for '\0' is needed because strchr also finds the terminator of its string.
            if (s.word[1] == '\0' || std::strchr("EILP", s.word[1]) == nullptr)
                s.collecting = false;
            break;
        case 3:
            if (s.word[1] == 'L') {
                if (b != ' ')
                    s.collecting = false;
                break;
            }
            s.collecting = false;
            if (IsLineEnd(b) || b == ' ') {
                // Takes back the dot and the letter already written.
                n = s.dot;
                s.print = s.word[1] == 'E' ? kPageBreak : s.word[1] == 'I' ? kPrintOff : kPrintOn;
                s.printPending = s.printFromText = true;
                return;
            }
            break;
        default:
            // The indent runs on while digits and dots come. For ".L 5" and a line end, the line
            // end stops it, four written bytes are taken back and the layout command replaces
            // them.
            if ((b >= '0' && b <= '9') || b == '.')
                break;
            s.collecting = false;
            n = s.dot;
            {
                CLayoutCmd layout(s.layout);
                // The last byte of the word is the one that ended it and is left out.
                ApplyDotLayout(layout, s.word.substr(0, s.word.size() - 1));
                s.layout = layout.GetText();
            }
            s.layoutPending = s.layoutFromText = true;
            return;
        }
    }
    out[n++] = b;
    ++inPos;
    s.previous = b;
}

// Returns at least one block; an empty card gives a single empty one.
std::vector<std::string> ConvertPreviousFormatCard(const std::string& card)
{
    std::vector<std::string> blocks;
    // One byte more than a block.
    std::vector<char> out(static_cast<size_t>(kPreviousFormatBlock) + 1);
    int32_t n = 0;
    int32_t inPos = 0;
    g_state.Reset();
    const int32_t length = static_cast<int32_t>(card.size());
    // Each call either writes a byte or consumes one; a bound keeps a fault from looping.
    for (int64_t guard = 0; inPos < length && guard < 8 * static_cast<int64_t>(length) + 1024; ++guard) {
        ConvertPreviousFormatChar(out.data(), card.c_str(), n, inPos);
        if (n == kPreviousFormatBlock) {
            // The real length was overwritten by the full-block mark, so the terminator in the
            // buffer gives the end of the text.
            blocks.emplace_back(out.data());
            n = 0;
        }
    }
    blocks.emplace_back(out.data(), static_cast<size_t>(n));
    g_state.Reset();
    return blocks;
}
