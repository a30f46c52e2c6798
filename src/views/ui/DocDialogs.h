#pragma once
// The note's Paragraph, Tabulation and Font dialogs. Each runs modally over parent and answers
// true on OK, with the command changed as the dialog says (attributes left empty stay mixed).

class wxWindow;
class wxTextCtrl;
class CFontCmd;
class CLayoutCmd;

bool RunParagraphDialog(wxWindow* parent, CLayoutCmd& layout, bool centimetres);
bool RunTabsDialog(wxWindow* parent, CLayoutCmd& layout, int selectedTab, bool centimetres);
bool RunFontDialog(wxWindow* parent, CFontCmd& font);
// A number field taking the character classes of the parse style (PES_*); others beep.
wxTextCtrl* NewParsedEdit(wxWindow* parent, int id, unsigned parseStyle);

// Window ids of the dialogs' fields, as the program's dialogs number them.
enum {
    IDC_DIALOG_OK = 1,
    IDC_DIALOG_CANCEL = 2,
    IDC_PARAGRAPH_LEFT = 25,
    IDC_PARAGRAPH_RIGHT = 28,
    IDC_PARAGRAPH_FIRST_LINE = 29,
    IDC_ALIGN_LEFT = 68,
    IDC_ALIGN_CENTER = 74,
    IDC_ALIGN_RIGHT = 75,
    IDC_TAB_POSITION = 1545,
    IDC_TAB_SET = 1546,
    IDC_TAB_CLEAR = 1324,
    IDC_TAB_CLEAR_ALL = 1325,
    IDC_TAB_FILL = 1551,
    IDC_TAB_UNIT = 1552,
    IDC_TAB_DEFAULT_WIDTH = 1553,
    IDC_FONT_FACE = 1136,
    IDC_FONT_STYLE = 1137,
    IDC_FONT_SIZE = 1138,
    IDC_FONT_COLOR = 1139,
    IDC_FONT_STRIKEOUT = 1040,
    IDC_FONT_UNDERLINE = 1041,
    IDC_FONT_SUPERSCRIPT = 1044,
    IDC_FONT_SUBSCRIPT = 1045,
};
