#pragma once
// "Item Properties": a modeless palette of check boxes, each standing for a command of the main
// window. It shows the command's check and enabled state for the current item, follows the
// item at idle time, and a click runs the command. At most one palette is open.

#include <string>
#include <vector>

#include "foundation/ui/FixPosDialog.h"
#include "foundation/CommandIds.h"

class CElementData;

class CPropertiesDlg : public CFixPosDialog
{
public:
    enum { IDD = 1590 };
    enum Kind { Check, Radio, Button };

    struct CEntry {
        int control;
        const char* label;
        int command;
        const char* prompt;
        int group; // 0 the item, 1 "Caption T&ype", 2 "&File", 3 "&Database/Spreadsheet", 4 "&E-Mail"
        Kind kind;
    };
    // The command map in the dialog's order.
    static const std::vector<CEntry>& Entries();

    // Opens the palette over the window that answers the commands, or brings the open one to the
    // top.
    static CPropertiesDlg* Open(wxWindow* commandWindow);
    static CPropertiesDlg* GetOpen() { return s_open; }

    // "Item properties", then the item's caption (cut to 40) and " +" for several items.
    static std::string TitleFor(CElementData* item, bool several);

    // Every control takes the state its command answers now; the title follows the item.
    void UpdateControls();

private:
    explicit CPropertiesDlg(wxWindow* commandWindow);
    ~CPropertiesDlg() override;

    void OnControl(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxWindow* m_commandWindow;
    static CPropertiesDlg* s_open;
};
