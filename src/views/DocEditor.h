#pragma once
// The caret keys of a note in its editor view: Home and End, the line and the page keys move
// the caret by the line geometry of the view's layout through the note's caret primitives;
// the character and word keys and the other keys are the note's own.

#include <cstdint>

#include "document/DocKeyState.h"

class CDocData;
class CDocLayout;

class CDocEditor
{
public:
    explicit CDocEditor(CDocLayout& layout); // edits the note the layout shows
    virtual ~CDocEditor() = default;
    CDocEditor(const CDocEditor&) = delete;
    CDocEditor& operator=(const CDocEditor&) = delete;

    // False for a key that is neither a caret key nor one of the note's.
    bool OnKeyDown(int virtualKey, const CDocKeyState& keys);

    // The page moves that first bring the caret to the first visible line.
    void ScrollPageForward();
    void ScrollPageBack();

protected:
    // Line geometry of the caret; tests lay out lines of their own.
    virtual bool MakeCaretLineVisible();
    virtual void HideCaret();
    virtual int32_t CaretLineStart();
    virtual int32_t CaretLineEnd();        // the line's last position (its line end or the end marker)
    virtual int32_t PositionOnLineAbove(); // the caret's position when on the first line
    virtual int32_t PositionOnLineBelow(); // the caret's position when on the last line
    virtual bool IsCaretOnLastLine();
    virtual int32_t PositionPageUp();
    virtual int32_t PositionPageDown();
    virtual void CaretToFirstVisibleLine();

    CDocData& Note() const;

private:
    bool ResizeArmed() const;
    void KeyHome(const CDocKeyState& keys);
    void KeyEnd(const CDocKeyState& keys);
    void KeyUp(const CDocKeyState& keys);
    void KeyDown(const CDocKeyState& keys);

    CDocLayout& m_layout;
};
