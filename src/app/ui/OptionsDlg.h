#pragma once
// How to add an options page
// 1. Its row in kRows of app/OptionsPages.cpp (MUST), where the tree is to show it: its number
//    (0 to 63, one no other row has), its group's number (-1 at the top level), the page class's
//    name, its dialog id, its help topic, the caption in the tree and ownCaption (the caption
//    replaces the page's title). A constant OPTIONS_PAGE_<NAME> in app/OptionsPages.h (MAY: for
//    the parts that open the dialog at the page, as ShowOptionsDialog(OPTIONS_PAGE_SPELLING)).
// 2. Its class, derived from COptionsPage below, in the ui folder of the part whose settings it
//    shows. Its constructor passes its dialog id and the page's title (MUST for the title: the
//    tree shows it where ownCaption is off). OnOK stores the values (MUST for a page that changes
//    anything; the default stores nothing). OnValidate (MAY: the default accepts; a refusal
//    shows its message, names the field with SetRefusedField and answers false). OnCancel (MAY:
//    the default does nothing, right for a page that changes nothing before OK). OnSetActive,
//    OnKillActive and OnOptionsMessage (MAY: by default nothing).
// 3. Its registration: RegisterOptionsPage(number, maker) in a Register...OptionsPage() of its
//    folder, called from the folder's window install (as InstallAppWindows in
//    app/ui/AppInstallWindows.cpp) or where its folder's commands join the main window (as
//    InstallSyncCommands) (MUST: a number without a maker is left out of the tree, and a maker
//    without a row is never shown). The maker answers null while the page cannot be
//    offered (MAY, as the Spelling page without a speller).
// tests/app/ui/OptionsPagesRegisteredTest.cpp walks the pages the program registers and the rows,
// and names the step a page misses.
//
// The Options dialog: every options page of the program in a tree on the left, the selected
// page on the right under a header band with its caption. Pages are registered by number by
// the subsystems that own them; the tree shows the registered ones in the order of the page table.

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxTreeCtrl;
struct COptionsPageRow;

// Messages the dialog passes on to every page it made.
constexpr int MSG_OPTIONS_LEVEL_CHANGED = 3033;
constexpr int MSG_OPTIONS_CHECK_CHANGED = 3034;

// A page of the Options dialog. On OK the dialog first asks every shown page to check its input
// (OnValidate: a message, the focus back on the field and false, nothing stored), then lets each
// store its values (OnOK; false still keeps the dialog open on the page). OnCancel undoes what
// the page changed at once.
class COptionsPage : public wxPanel
{
public:
    COptionsPage(wxWindow* parent, int dialogId, const wxString& title);
    const wxString& GetTitle() const { return m_title; }
    virtual void OnSetActive() {}
    virtual void OnKillActive() {}
    virtual bool OnValidate() { return true; }
    virtual bool OnOK() { return true; }
    virtual void OnCancel() {}
    // A message the dialog passes on to every page (MSG_OPTIONS_LEVEL_CHANGED).
    virtual void OnOptionsMessage(int /*message*/) {}
    // Posts the message to the dialog that holds the page, which passes it on to every page.
    void PostToDialog(int message);
    // The field a refusal names: the dialog gives it the focus once the page is shown.
    void SetRefusedField(wxWindow* field) { m_refusedField = field; }
    wxWindow* TakeRefusedField() { return std::exchange(m_refusedField, nullptr); }

protected:
    // A check box of the page with a bold label, in its own row of sizer with the pages' gap on
    // the given sides.
    wxCheckBox* AddBoldCheck(wxSizer* sizer, int id, const char* text, bool value, int sides = wxALL);

private:
    wxString m_title;
    wxWindow* m_refusedField = nullptr;
};

// Makes a page as a child of parent; null when the page cannot be offered now. An empty maker
// takes the page's registration back.
using OptionsPageMaker = std::function<COptionsPage*(wxWindow* parent)>;
void RegisterOptionsPage(int number, OptionsPageMaker maker);
// The numbers registered with a maker, from the least.
std::vector<int> GetRegisteredOptionsPages();
// A new page of the number's maker as a child of parent; null without a maker or when it makes none.
COptionsPage* MakeRegisteredOptionsPage(int number, wxWindow* parent);
// The Misc, Internet, Update and Tickler Bar pages of the application.
void RegisterApplicationOptionsPages();
// The saving pages: saving, the power-failure journal and backups, and the series backups.
void RegisterSavingOptionsPages();

class wxTextCtrl;
// Reads an integer field of a page or dialog from least to most; on failure the message is
// shown and the field's text selected.
bool ReadIntegerField(wxTextCtrl* field, int least, int most, int& value);

class CGlobalOptionsDialog : public wxDialog
{
public:
    enum { IDD = 1334, IDC_TREE = 1315, IDC_SEPARATOR = 1317, IDC_HINT = 1340, IDC_HELP = 9 };

    // Builds the tree of the registered pages; firstPage of 64 or more opens page 0.
    CGlobalOptionsDialog(wxWindow* parent, int firstPage);
    ~CGlobalOptionsDialog() override;

    // The number of the current entry; -1 when none is selected.
    int GetCurrentPage() const;
    bool SelectPage(int number);
    wxTreeCtrl* GetTree() const { return m_tree; }
    COptionsPage* GetPage(int number) const;
    wxWindow* GetHint() const;
    wxString GetHeaderText() const;
    // Gives the message to every page made, shown or not.
    void PassToPages(int message);

private:
    struct Entry;
    void AddEntries();
    void SelectEntry(Entry* entry);
    void UpdateHint();
    void OnSelChanged(wxTreeEvent& event);
    void OnOk();
    void OnCancel();
    void PaintBand();

    wxTreeCtrl* m_tree = nullptr;
    wxWindow* m_band = nullptr;
    wxWindow* m_pageArea = nullptr;
    wxStaticText* m_hint = nullptr;
    std::vector<std::unique_ptr<Entry>> m_entries;
    Entry* m_current = nullptr;
    int m_firstPage = 0;
};

// Runs the dialog at the page; answers the page current when OK was pressed, -1 after Cancel.
int ShowOptionsDialog(int page, wxWindow* parent = nullptr);
// Set while the dialog runs.
bool IsOptionsDialogOpen();

// The Options command of the main window; the dialog reopens at the page last left with OK, and
// OK writes the settings file.
class CMainFrame;
void AddOptionsCommand(CMainFrame& frame);
