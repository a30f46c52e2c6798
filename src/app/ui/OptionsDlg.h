#pragma once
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
