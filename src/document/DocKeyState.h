#pragma once
// The modifier keys and the left mouse button held at an editing call. The view reads them
// from its input event and hands them in; the note never asks for them.

struct CDocKeyState
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool leftButton = false;

    // Shift or a held button extends the selection from its anchor.
    bool ExtendsSelection() const { return shift || leftButton; }
};
