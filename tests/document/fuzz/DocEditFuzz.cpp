// A note driven as a state machine: random text through the load repair, then up to 300
// editing actions; the text must stay valid after each, and undoing everything must give
// back the loaded text. A failure prints the note and the action script for a table case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <string>

#include "document/DocEditScript.h"
#include "foundation/AppUtil.h"
#include "foundation/exception_handler.h"

namespace {

constexpr size_t kMaxActions = 300;

// One action from the bytes at data[i...]; positions are bytes scaled to the text length.
std::string Action(const uint8_t* data, size_t size, size_t& i, int32_t length)
{
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    auto position = [&]() { return std::to_string(next() * (length + 8) / 256) + ","; };
    static const char kTyped[] = "ab .w\r@-\t";
    static const char kCaretKeys[] = "<>^v[]";
    const uint8_t op = next() % 22;
    switch (op) {
    case 0:
    case 1:
    case 2: return std::string("t") + kTyped[next() % (sizeof kTyped - 1)];
    case 3: return "b";
    case 4: return "d";
    case 5: return "w";
    case 6: return "o";
    case 7: return std::string(1, kCaretKeys[next() % 6]);
    case 8: return std::string("S") + kCaretKeys[next() % 6];
    case 9: return std::string("C") + kCaretKeys[next() % 6];
    case 10: return "c" + position();
    case 11:
    case 12: return "s" + position() + position();
    case 13:
    case 14: return std::string("f") + static_cast<char>('a' + next() % EditScript::kFontChangeCount);
    case 15: return std::string("p") + static_cast<char>('0' + next() % EditScript::kPasteFragmentCount);
    case 16: return "T";
    case 17: return "A";
    case 18: return "J";
    case 19: return "z";
    case 20: return "y";
    default: return "T";
    }
}

// The bytes as a C++ string literal, for a table case.
std::string Literal(const std::string& bytes)
{
    std::string out = "\"";
    bool afterEscape = false;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '?') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            afterEscape = true;
            continue;
        }
        if (afterEscape && std::isxdigit(c))
            out += "\" \"";
        out += static_cast<char>(c);
        afterEscape = false;
    }
    return out + "\"s";
}

} // namespace

// The program's crash filter would take the abort before libFuzzer, which then keeps no input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RemoveCrashFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssertLogEnabled = false;
    AssertDialogEnabled = false;
    if (size < 2)
        return 0;
    const size_t noteLength = std::min<size_t>(data[0], size - 2);
    const std::string note(reinterpret_cast<const char*>(data) + 2, noteLength);
    size_t i = 2 + noteLength;

    EditScript::Machine machine;
    machine.Load(note, data[1] % (static_cast<int32_t>(noteLength) + 1));
    std::string script;
    for (size_t n = 0; n < kMaxActions && i < size; ++n)
        script += Action(data, size, i, static_cast<int32_t>(machine.doc.GetTextRef().size()));
    if (machine.Run(script) && machine.UndoAll())
        return 0;
    std::fprintf(stderr, "note %s\ncaret %d\nscript %s\n%s\n", Literal(note).c_str(),
                 data[1] % (static_cast<int>(noteLength) + 1), Literal(script).c_str(), machine.Failure().c_str());
    std::abort();
}
