#pragma once
// A note whose text a test sets, and a host that lays the text out in lines of a fixed number
// of visible characters (commands take no room) and holds keys during commands on request. Free of GoogleTest,
// so that the edit fuzzer uses them too.

#include <string>
#include <vector>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocReadable.h"
#include "document/DocText.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/RtfString.h"
#include "platform/Types.h"
#include "support/TestMessageHost.h"

// Whether the load repair would leave the text as it is (so that nothing of it is lost).
inline bool RepairKeeps(const std::string& text)
{
    std::string t = text;
    int32_t caret = 0, anchor = -1;
    DocText::RepairDocumentText(t, nullptr, caret, anchor, false);
    return t == text;
}

class TestDoc : public CDocData
{
public:
    // Readable text (see D); '^' marks the caret and '~' the anchor, both taken out.
    void Set(const std::string& readable)
    {
        std::string text = D(readable);
        const size_t anchor = text.find('~');
        if (anchor != std::string::npos)
            text.erase(anchor, 1);
        const size_t caret = text.find('^');
        if (caret != std::string::npos)
            text.erase(caret, 1);
        m_strText = text;
        m_nCaret = caret == std::string::npos ? 0 : static_cast<int32_t>(caret);
        m_nAnchor = anchor == std::string::npos ? -1
                    : static_cast<int32_t>(anchor > caret && caret != std::string::npos ? anchor - 1 : anchor);
    }
    void SetRaw(const std::string& text, int32_t caret)
    {
        m_strText = text;
        m_nCaret = caret;
        m_nAnchor = -1;
    }
    std::string Text() const { return R(m_strText); }
    // The visible characters, commands left out.
    std::string Plain() const
    {
        std::string t = m_strText;
        StripCommandRuns(t);
        return R(t);
    }
    // The text with '^' at the caret (and '~' at the anchor).
    std::string Shown() const
    {
        std::string t = m_strText;
        const int32_t c = m_nCaret, a = m_nAnchor;
        if (a >= 0 && a > c)
            t.insert(static_cast<size_t>(a), 1, '~');
        t.insert(static_cast<size_t>(c), 1, '^');
        if (a >= 0 && a < c)
            t.insert(static_cast<size_t>(a), 1, '~');
        return R(t);
    }
    // The text's gap moved to pos, the text as it was.
    void MoveGapTo(size_t pos)
    {
        m_strText.insert(pos, std::string_view("x", 1));
        m_strText.erase(pos, 1);
    }
    size_t Capacity() const { return m_strText.capacity(); }
    void ShrinkToFit() { m_strText.shrink_to_fit(); }
};

class FixedWidthHost : public IDocEditHost
{
public:
    int width = 10; // visible characters a line

    CDocKeyState held; // the keys held during a command
    bool readOnly = false;
    int beeps = 0;
    std::vector<int> posted;
    int leftEditMode = 0;
    // The message box's questions, answered with answer (1 OK, 2 Cancel) while this host lives.
    int answer = 1;
    std::vector<std::string> questions;
    CTestMessageHost messages;
    FixedWidthHost()
    {
        messages.showMessage = [this](const std::string& text, unsigned) {
            questions.push_back(text);
            return answer;
        };
    }

    CDocKeyState HeldKeys() override { return held; }
    bool IsActiveElementReadOnly() override { return readOnly; }
    void Beep() override { ++beeps; }
    void PostCommand(int command) override { posted.push_back(command); }
    void LeaveEditMode(CDocData*) override { ++leftEditMode; }
    int expanded = 0, contracted = 0;
    void ExpandNoteWindow(CDocData*) override { ++expanded; }
    void ContractNoteWindow(CDocData*) override { ++contracted; }

    // Starts of the laid-out lines.
    std::vector<int32_t> LineStarts(CDocData* doc) const
    {
        const CGapText& t = doc->GetGapText();
        std::vector<int32_t> starts{0};
        int visible = 0;
        for (int32_t q = 0; q + 1 < static_cast<int32_t>(t.size());) {
            const char c = t[static_cast<size_t>(q)];
            if (c == '\x01') {
                const size_t e = t.find('\x02', static_cast<size_t>(q));
                q = e == std::string::npos ? q + 1 : static_cast<int32_t>(e) + 1;
                continue;
            }
            ++q;
            const char next = t[static_cast<size_t>(q)];
            if (c == '\r' || c == '\n' || (++visible >= width && next != '\r' && next != '\n')) {
                starts.push_back(q);
                visible = 0;
            }
        }
        if (starts.size() > 1 && starts.back() >= static_cast<int32_t>(t.size()) - 1 &&
            t.size() >= 2 && t[t.size() - 2] != '\r' && t[t.size() - 2] != '\n')
            starts.pop_back();
        return starts;
    }
    size_t LineOf(CDocData* doc, int32_t pos) const
    {
        const std::vector<int32_t> s = LineStarts(doc);
        size_t line = 0;
        while (line + 1 < s.size() && s[line + 1] <= pos)
            ++line;
        return line;
    }
    int32_t LineEndOf(CDocData* doc, size_t line) const
    {
        const std::vector<int32_t> s = LineStarts(doc);
        const int32_t last = static_cast<int32_t>(doc->GetTextRef().size()) - 1;
        return line + 1 < s.size() ? s[line + 1] - 1 : last;
    }
    int Column(CDocData* doc, int32_t pos) const
    {
        const CGapText& t = doc->GetGapText();
        int col = 0;
        for (int32_t q = LineStarts(doc)[LineOf(doc, pos)]; q < pos; ++q) {
            if (t[static_cast<size_t>(q)] == '\x01') {
                q = static_cast<int32_t>(t.find('\x02', static_cast<size_t>(q)));
                continue;
            }
            ++col;
        }
        return col;
    }
    int32_t AtColumn(CDocData* doc, size_t line, int col) const
    {
        const CGapText& t = doc->GetGapText();
        int32_t q = LineStarts(doc)[line];
        const int32_t end = LineEndOf(doc, line);
        for (int c = 0; c < col && q < end;) {
            if (t[static_cast<size_t>(q)] == '\x01') {
                q = static_cast<int32_t>(t.find('\x02', static_cast<size_t>(q))) + 1;
                continue;
            }
            ++q, ++c;
        }
        return q;
    }

    int32_t CaretLineStart(CDocData* doc) override { return LineStarts(doc)[LineOf(doc, doc->GetCaret())]; }
    int32_t CaretLineEnd(CDocData* doc) override { return LineEndOf(doc, LineOf(doc, doc->GetCaret())); }
    int32_t PositionOnLineAbove(CDocData* doc) override
    {
        const size_t line = LineOf(doc, doc->GetCaret());
        return line == 0 ? doc->GetCaret() : AtColumn(doc, line - 1, Column(doc, doc->GetCaret()));
    }
    // For the editor views' tests, which press the line keys on these lines.
    int32_t PositionOnLineBelow(CDocData* doc)
    {
        const size_t line = LineOf(doc, doc->GetCaret());
        if (line + 1 >= LineStarts(doc).size())
            return doc->GetCaret();
        return AtColumn(doc, line + 1, Column(doc, doc->GetCaret()));
    }
    bool IsCaretOnLastLine(CDocData* doc)
    {
        return LineOf(doc, doc->GetCaret()) + 1 >= LineStarts(doc).size();
    }
};
