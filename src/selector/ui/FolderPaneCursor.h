#pragma once
// Cursors of the desktop's cursor theme by their names ("dnd-move", "grabbing").

#include <wx/cursor.h>

// The theme's cursor of that name, with its hot spot; not ok when the theme has none.
wxCursor ThemeCursor(const char* name);

#include <vector>

// The picture of the theme's cursor of that name: its size, hot spot and the alpha of every pixel
// row by row; empty when the theme has none.
struct CThemeCursorShape
{
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<unsigned char> alpha;
};
CThemeCursorShape ThemeCursorShape(const char* name);
