#pragma once
// Edit scripts: a note loaded through the repair, then a string of editing actions run on it,
// with the text checked after every action and undone to its start at the end. The edit fuzzer
// writes its inputs as scripts, so that a finding can be kept as a table case.
//
// Actions, one letter each, some with an argument:
//   t<c> type c     b Backspace     d Delete     w Ctrl+Backspace     o Insert (overwrite mode)
//   < > ^ v [ ]     Left, Right, Up, Down, Home, End; S before one holds Shift, C holds Ctrl
//                   (the line keys are the editor view's: PressKey of a machine that has one)
//   c<n>,           click at position n          s<a>,<b>,  select from a to b
//   f<i>            font change i of kFontChanges (a letter from 'a')
//   p<i>            paste fragment i of kPasteFragments (a digit)
//   T track changes on or off    A accept    J reject    z Undo    y Redo
// Positions are clamped into the text and moved off command bytes.

#include <algorithm>
#include <cstdint>
#include <string>

#include "document/DocCmd.h"
#include "document/DocEditDoubles.h"

namespace EditScript {

struct FontChange { uint32_t change; int value; };
inline const FontChange kFontChanges[] = {
    {FC_BOLD, 0}, {FC_ITALIC, 0}, {FC_UNDERLINE, 0}, {FC_STRIKEOUT, 0}, {FC_SUPERSCRIPT, 0},
    {FC_SIZE, 1}, {FC_SIZE, -1}, {FC_COLOR | FontChangePaletteIndex(3), 0},
    {FC_BACKGROUND | FontChangePaletteIndex(5), 0}, {FC_RESET | FC_COLOR, 0},
    {FC_RESET | FC_BOLD | FC_ITALIC, 0}, {FC_RESET | kAllFontAttributes, 0}, {FC_MARK_INSERTED, 0},
    {FC_TOGGLE_DELETED, 0}, {FC_RESET, 0},
};
inline constexpr int kFontChangeCount = sizeof kFontChanges / sizeof kFontChanges[0];

// What a note's clipboard text may hold: plain text, line ends, every command kind.
inline const char* const kPasteFragments[] = {
    "xy",
    "\r",
    "a\rb",
    "{F---B:-}bold{F---:-}",
    "{P1}{LC000000}para\r",
    "\r{P0}{LR000000}q",
    "{CH:x.org|x.org}",
    "{F--Y:-}in{F---:-}",
    "{F--ZX:-}out{F---:-}",
    "{F---B:}e",
};
inline constexpr int kPasteFragmentCount = sizeof kPasteFragments / sizeof kPasteFragments[0];

// Whether pos lies strictly inside a command of the text.
inline bool IsInsideCommand(const std::string& text, int32_t pos)
{
    for (size_t q = 0; q + 1 < text.size();) {
        if (text[q] != '\x01') {
            ++q;
            continue;
        }
        const size_t end = text.find('\x02', q);
        if (end == std::string::npos)
            return pos > static_cast<int32_t>(q);
        if (pos > static_cast<int32_t>(q) && pos <= static_cast<int32_t>(end))
            return true;
        q = end + 1;
    }
    return false;
}

// The nearest position at or before pos that is no command byte's inside, within the text.
inline int32_t OutsideCommand(const std::string& text, int32_t pos)
{
    pos = std::clamp<int32_t>(pos, 0, static_cast<int32_t>(text.size()) - 1);
    while (pos > 0 && IsInsideCommand(text, pos))
        --pos;
    return pos;
}

class Machine
{
public:
    Machine()
    {
        DocumentHost().editor.Install(&host);
        SetMarkupColorIndexes(7, 8);
        theDocEditSettings = CDocEditSettings();
        theOverwriteMode = false;
        theDragStepOpen = false;
        theDocUndoRedo = new doc_undo_redo(&doc);
    }
    virtual ~Machine()
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        theOverwriteMode = false;
        DocumentHost().editor.Uninstall();
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // A key the note does not take first; the note's own keys here.
    virtual void PressKey(int vk, const CDocKeyState& keys) { doc.OnKeyDown(vk, keys); }

    // Any bytes, repaired as a note's text is when it is loaded.
    void Load(const std::string& bytes, int32_t caret)
    {
        std::string text = bytes;
        int32_t anchor = -1;
        DocText::RepairDocumentText(text, nullptr, caret, anchor, true);
        doc.SetRaw(text, OutsideCommand(text, caret));
        m_start = text;
    }

    // Runs the script; answers false with the reason when a check fails.
    bool Run(const std::string& script)
    {
        for (size_t i = 0; i < script.size();) {
            const size_t at = i;
            if (!Act(script, i))
                return Fail("bad script at " + std::to_string(at));
            if (!Check())
                return Fail(m_failure + " after " + script.substr(at, i - at) + " at " + std::to_string(at));
        }
        return true;
    }

    // Undoes everything and compares the text with the loaded one.
    bool UndoAll()
    {
        for (int guard = 0; guard < 100000 && theDocUndoRedo->Undo(); ++guard) {
        }
        if (!Check())
            return Fail(m_failure + " after undoing all");
        if (doc.GetTextRef() != m_start)
            return Fail("undoing all gives " + R(doc.GetTextRef()) + " for " + R(m_start));
        return true;
    }

    const std::string& Failure() const { return m_failure; }

    TestDoc doc;
    FixedWidthHost host;

private:
    bool Fail(const std::string& why)
    {
        m_failure = why + "; text " + R(doc.GetTextRef());
        return false;
    }

    static bool ReadNumber(const std::string& s, size_t& i, int32_t& n)
    {
        n = 0;
        size_t digits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 7)
            n = n * 10 + (s[i++] - '0'), ++digits;
        if (digits == 0 || i >= s.size() || s[i] != ',')
            return false;
        ++i;
        return true;
    }

    int32_t Position(int32_t n) const { return OutsideCommand(doc.GetTextRef(), n); }

    void Key(int vk, bool shift, bool ctrl)
    {
        const CDocKeyState keys{shift, ctrl};
        if (!doc.PreTranslateKey(vk, false, 0, keys))
            PressKey(vk, keys);
    }

    bool Act(const std::string& s, size_t& i)
    {
        const char op = s[i++];
        auto arg = [&](char& c) {
            if (i >= s.size())
                return false;
            c = s[i++];
            return true;
        };
        char c = 0;
        switch (op) {
        case 't':
            if (!arg(c))
                return false;
            doc.OnChar(static_cast<unsigned char>(c));
            return true;
        case 'b': doc.OnChar('\b'); return true;
        case 'd': Key(VK_DELETE, false, false); return true;
        case 'w': doc.DeletePreviousWord(); return true;
        case 'o': Key(VK_INSERT, false, false); return true;
        case 'S':
        case 'C': {
            if (!arg(c))
                return false;
            return CaretKey(c, op == 'S', op == 'C');
        }
        case 'c': {
            int32_t n = 0;
            if (!ReadNumber(s, i, n))
                return false;
            doc.MoveCaretTo(Position(n), true);
            return true;
        }
        case 's': {
            int32_t a = 0, b = 0;
            if (!ReadNumber(s, i, a) || !ReadNumber(s, i, b))
                return false;
            const int32_t last = static_cast<int32_t>(doc.GetTextRef().size()) - 1;
            a = Position(a), b = Position(b);
            if (a != b && std::max(a, b) <= last) {
                doc.SetAnchor(a);
                doc.SetCaret(b);
            }
            return true;
        }
        case 'f': {
            if (!arg(c) || c < 'a' || c >= 'a' + kFontChangeCount)
                return false;
            const FontChange& f = kFontChanges[c - 'a'];
            doc.ApplyFontChange(f.change, f.value, std::string(), true);
            return true;
        }
        case 'p': {
            if (!arg(c) || c < '0' || c >= '0' + kPasteFragmentCount)
                return false;
            // As the paste command does it: one undo step around the replacement.
            doc.BeginUndoStep("paste", false);
            doc.ReplaceSelection(D(kPasteFragments[c - '0']));
            doc.EndTypingStep(true);
            return true;
        }
        case 'T': doc.SetTrackChanges(!doc.GetTrackChanges()); return true;
        case 'A': doc.AcceptOrRejectTrackChanges(true); return true;
        case 'J': doc.AcceptOrRejectTrackChanges(false); return true;
        case 'z': theDocUndoRedo->Undo(); return true;
        case 'y': theDocUndoRedo->Redo(); return true;
        default: return CaretKey(op, false, false);
        }
    }

    bool CaretKey(char c, bool shift, bool ctrl)
    {
        static constexpr struct { char letter; int vk; } keys[] = {
            {'<', VK_LEFT}, {'>', VK_RIGHT}, {'^', VK_UP}, {'v', VK_DOWN}, {'[', VK_HOME}, {']', VK_END}};
        for (const auto& k : keys) {
            if (k.letter == c) {
                Key(k.vk, shift, ctrl);
                return true;
            }
        }
        return false;
    }

    bool Check()
    {
        const std::string& t = doc.GetTextRef();
        const int32_t last = static_cast<int32_t>(t.size()) - 1;
        if (t.empty() || t.back() != '\x17' || t.find('\x17') != t.size() - 1)
            return Fail0("the end marker is not alone at the end");
        if (!RepairKeeps(t))
            return Fail0("repair changes the text");
        const int32_t caret = doc.GetCaret(), anchor = doc.GetAnchor();
        if (caret < 0 || caret > last || IsInsideCommand(t, caret))
            return Fail0("caret " + std::to_string(caret) + " misplaced");
        if (anchor < -1 || anchor > last || (anchor >= 0 && IsInsideCommand(t, anchor)))
            return Fail0("anchor " + std::to_string(anchor) + " misplaced");
        return true;
    }

    bool Fail0(const std::string& why)
    {
        m_failure = why;
        return false;
    }

    std::string m_start;
    std::string m_failure;
};

} // namespace EditScript
