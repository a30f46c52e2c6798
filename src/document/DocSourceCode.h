#pragma once
// Notes that hold C, C++ or Java source: the classes of their lines, from which typed line
// ends, braces and caret moves take the indentation of each line.

#include <cstdint>

class CElementData;

// What a line starts with.
enum : int32_t {
    SLK_STATEMENT = 0,
    SLK_IF = 2, // "if" or "else"
    SLK_FOR = 3,
    SLK_WHILE = 4,
    SLK_DO = 5,
    SLK_SWITCH = 6,
    SLK_GOTO = 7,
    SLK_BREAK = 8,
    SLK_CONTINUE = 9,
    SLK_CLASS = 10, // "class", "struct", "union"
    SLK_RETURN = 13,
    SLK_OPEN_BRACE = 15,
    SLK_CLOSE_BRACE = 16,
    SLK_ASSERT = 17,
    SLK_EMPTY = 0x1000,
    SLK_LABEL = 0x1002,
    SLK_PREPROCESSOR = 0x1003,
    SLK_LINE_COMMENT = 0x3001,
    SLK_BLOCK_COMMENT = 0x3002,
    SLK_NOT_CODE = 0x1000, // the bit of the kinds a line's indentation is never taken from
};

// How a line affects the indentation around it.
enum : int32_t {
    SLE_NONE = 0,
    SLE_KEEP_OWN = 1,
    SLE_COLUMN_0 = 2,
    SLE_COMMENT = 4,
    SLE_INDENT_NEXT = 0x1000,
    SLE_OUTDENT = 0x2000,
    SLE_LABEL = 0x3000, // one level left of its neighbours, the next line one right of it
};

struct SourceLineClass
{
    int32_t kind = SLK_STATEMENT;
    int32_t effect = SLE_NONE;
    int32_t indent = 0; // columns before the first character (a tab counts nSpacesPerTab)
    int32_t levels = 1;
    int32_t parenthesisDepth = 0;
};

// A note (not read-only) whose own caption, or the caption of the nearest topic above it that
// names a path ("\", "//" or "EXPORT:" first), ends in .c, .cpp, .h, .hpp or .java.
bool IsSourceCodeDocument(CElementData* note);
