#pragma once
// The note's "Bullets and Numbering" sheet: the Numbering, Multi-Level Numbering and Bulleting
// pages, run modally over parent. True on OK with the active page's answer in the request.

class wxDialog;
class wxNotebook;
class wxSizer;
class wxWindow;
struct CDocNumberingRequest;

bool RunDocNumberingSheet(wxWindow* parent, CDocNumberingRequest& request, bool centimetres);
// The OK and Cancel row of a property sheet (no Apply button). They keep their resource ids 1 and
// 2: with wxID_OK and wxID_CANCEL GTK gives them the stock mnemonics "O" and "C", which
// "&Outline numbering" and "&Continue Numbering" then share, so those keys only moved the focus.
wxSizer* NewSheetButtons(wxDialog* sheet);
enum { IDC_SHEET_OK = 1, IDC_SHEET_CANCEL = 2 };
// GTK hides the tabs that do not fit behind scroll arrows; the sheet's pages are made as wide as
// the row of all tabs instead. Call once the pages are added, before the sheet is fitted.
void ShowAllTabs(wxNotebook* book);

// Window ids of the pages' controls, as the program's dialogs number them (the pages share them).
enum {
    IDC_BULLET_NONE = 1337, // bullets 1338-1344 follow
    IDC_NUMBERING_NONE = 1341, // styles or types from 1342 follow
    IDC_BEGIN_NUMBERING = 1189,
    IDC_CONTINUE_NUMBERING = 1190,
    IDC_NUMBERING_WIDTH = 1580,
    IDC_NUMBERING_UNIT = 1581,
};
