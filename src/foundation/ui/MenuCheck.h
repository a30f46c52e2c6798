#pragma once
// Check marks set by update handlers.

class wxUpdateUIEvent;

// Whether the update's menu entry or tool can show a check mark: a menu entry made as a plain one
// cannot take one (wx stops with a failed check), every tool and checkable entry can.
bool CanShowCheck(const wxUpdateUIEvent& event);
