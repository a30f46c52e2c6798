/*
 * Offers four skill levels and applies a pick to the running main window at once, without waiting
 * for OK. The page passes each click to CSkillLevelSwitch, which reaches menus and bars through an
 * ISkillLevelHost, and Cancel has the switch restore the state from when the page was built.
 * CMainFrameSkillHost turns the host calls into calls on the frame's menu and toolbar managers.
 * The page serves both the Options dialog and a modal dialog of its own, while ApplyUserLevel sets
 * a level with no page. A level is a number from 1 to 4, one above its row index.
 */
#include "dialogs/ui/SkillLevelPage.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenuMgr.h"
#include "app/MenusInfo.h"
#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

// One row of the page: a radio button, a bold heading and a plain description, each with its own
// window id.
struct CLevelText
{
    int radio;
    const char* label;
    int nameId;
    const char* name;
    int descriptionId;
    const char* description;
};

// The order carries meaning: row i stands for level i + 1, both when the stored level is shown and
// when a click is read. A row moved here would select another level.
constexpr CLevelText kLevels[] = {
    {CSetupLevelWizard::IDC_EASY, "&Easy", 1615, "For the first steps:", 1616,
     "topics and notes, the commands you need every day, labels on the screen's areas."},
    {CSetupLevelWizard::IDC_BASIC, "&Basic", 1617, "For everyday use:", 1618,
     "adds the paragraph tools, spelling and more of the item commands."},
    {CSetupLevelWizard::IDC_STANDARD, "&Standard", 1619, "For regular users:", 1620,
     "adds sorting, summaries, e-mail and the browsing buttons."},
    {CSetupLevelWizard::IDC_ADVANCED, "&Advanced", 1621, "Everything:", 1622,
     "every menu command and toolbar button of the program."},
};

// Null without an application object, without a top window, while that window is being deleted, or
// when it is of another class. Callers pass the null on, and the host copes with it.
CMainFrame* ProgramMainFrame()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? dynamic_cast<CMainFrame*>(top) : nullptr;
}

wxStaticText* BoldText(wxWindow* parent, int id, const char* text)
{
    // Markup, so that the label is measured in bold.
    auto* label = new wxStaticText(parent, id, wxEmptyString);
    // The text is parsed as markup, so a literal "<" or "&" in it would have to be escaped.
    label->SetLabelMarkup("<b>" + wxString(text) + "</b>");
    return label;
}

} // namespace

// ---- Host ---------------------------------------------------------------------------------------

const CMenusInfo* CMainFrameSkillHost::GetMenus()
{
    // The table stays the property of the menu manager. Null means there is no frame or its menu
    // has not been built yet.
    return m_frame && m_frame->GetMenuMgr().IsBuilt() ? &m_frame->GetMenuMgr().GetTable() : nullptr;
}

void CMainFrameSkillHost::BuildMenus(const CMenusInfo& menus)
{
    if (!m_frame)
        return;
    // The bar is shown only after the menu has been built from the new table.
    m_frame->GetMenuMgr().BuildMenu(&menus);
    m_frame->ShowMenuBar();
}

void CMainFrameSkillHost::RebuildToolbars()
{
    if (m_frame)
        m_frame->GetToolBarMgr().RebuildToolbars();
}

void CMainFrameSkillHost::LayoutMainWindow()
{
    if (m_frame)
        m_frame->LayoutPanes();
}

// Without a frame the answer is a default CSkillBars.
CSkillBars CMainFrameSkillHost::GetBars()
{
    CSkillBars bars;
    if (!m_frame)
        return bars;
    const CToolBarMgr& manager = m_frame->GetToolBarMgr();
    bars.toolbar = manager.IsToolbarShown();
    bars.palette = manager.IsPaletteShown();
    bars.folders = manager.IsFolderBandShown();
    bars.tickler = manager.IsTicklerBandShown();
    return bars;
}

void CMainFrameSkillHost::SetBars(const CSkillBars& bars)
{
    if (!m_frame)
        return;
    CToolBarMgr& manager = m_frame->GetToolBarMgr();
    // The argument order is toolbar, folders, palette, unlike the order in which GetBars fills the
    // fields.
    manager.SetShownBars(bars.toolbar, bars.folders, bars.palette);
    // Read, change one field, write back: the rest of the tickler bar's data keeps its values.
    TicklerBarData tickler = manager.GetTicklerBarData();
    tickler.m_bShowBar = bars.tickler ? 1 : 0;
    manager.SetTicklerBarData(tickler);
}

// ---- Page ---------------------------------------------------------------------------------------

CSetupLevelWizard::CSetupLevelWizard(wxWindow* parent, std::unique_ptr<ISkillLevelHost> host)
    : COptionsPage(parent, IDD, "Korvane Skill Level"),
      m_host(host ? std::move(host) : std::make_unique<CMainFrameSkillHost>(ProgramMainFrame()))
{
    // A stored level out of range is in force as Easy, also for Cancel.
    theBarSettings.complexityLevel = NormalizeSkillLevel(theBarSettings.complexityLevel);
    // Needs m_host already set and the stored level already in range.
    m_switch = std::make_unique<CSkillLevelSwitch>(*m_host);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(BoldText(this, 1626, "Choose how much of Korvane you want to see:"), 0, wxALL, 8);
    // Three columns, with gaps of 6 between rows and 12 between columns, so each pass of the loop
    // fills one row.
    auto* grid = new wxFlexGridSizer(3, 6, 12);
    for (int i = 0; i < 4; ++i) {
        const CLevelText& level = kLevels[i];
        // wxRB_GROUP on the first button opens the group and the next three join it, so one choice
        // clears the others.
        m_levels[i] = new wxRadioButton(this, level.radio, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        // Set before the text is measured below, because GetTextExtent uses the control's current
        // font.
        m_levels[i]->SetFont(m_levels[i]->GetFont().Bold());
        m_levels[i]->SetLabel(level.label);
        // GTK measures the label in the plain font: room for the bold text beside the mark.
        const wxSize plain = m_levels[i]->GetBestSize();
        // Takes the mnemonic mark out before measuring: "&Easy" gives "" before the "&" and "Easy"
        // after it, joined to "Easy". A label without "&" would come through whole.
        const int text = m_levels[i]->GetTextExtent(wxString(level.label).AfterFirst('&').Prepend(
                             wxString(level.label).BeforeFirst('&'))).x;
        m_levels[i]->SetMinSize(wxSize(std::max(plain.x, text + FromDIP(28)), plain.y));
        m_levels[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLevelClicked(); });
        grid->Add(m_levels[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(BoldText(this, level.nameId, level.name), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, level.descriptionId, level.description), 0, wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 8);
    auto* note = m_note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(new wxStaticText(this, IDC_REPLACES_NOTE, "Note: Changing levels replaces all changes made via"), 0,
              wxRIGHT, 4);
    note->Add(BoldText(this, IDC_TOOLBARS_NOTE, "Tools | Options | Toolbars"), 0, wxRIGHT, 4);
    note->Add(new wxStaticText(this, wxID_ANY, "and"), 0, wxRIGHT, 4);
    note->Add(BoldText(this, IDC_MENU_NOTE, "Tools | Options | Menu."));
    sizer->Add(note, 0, wxALL, 8);
    SetSizerAndFit(sizer);

    // Levels 1 to 4 select buttons 0 to 3, which is why the level had to be normalized first.
    // SetValue sends no radio event, so presetting neither applies a level nor marks the page as
    // changed.
    m_levels[theBarSettings.complexityLevel - 1]->SetValue(true);
}

CSetupLevelWizard::~CSetupLevelWizard() = default;

// Finds the checked button and applies its level, so the third button gives 3; with none checked
// the level would be Easy. The message goes out after Choose, so that the pages told of it find
// the new state.
void CSetupLevelWizard::OnLevelClicked()
{
    m_changed = true;
    int chosen = kSkillEasy;
    for (int i = 0; i < 4; ++i)
        if (m_levels[i]->GetValue()) {
            chosen = i + 1;
            break;
        }
    m_switch->Choose(chosen);
    // The bar and menu pages show the new level's state.
    PostToDialog(MSG_OPTIONS_LEVEL_CHANGED);
}

void CSetupLevelWizard::OnCancel()
{
    // The "after" form has two blanks before the tickler bar's "=".
    const auto trace = [this](const char* when, const char* tail) {
        // Read afresh on each call, so the two traces show the bars on either side of Restore.
        const CSkillBars bars = m_host->GetBars();
        TraceOut("%s\nMainFrame()->m_ToolBarMgr.m_bShowPalette  = %d\nMainFrame()->m_ToolBarMgr.m_bShowFolders  = %d\n"
                 "MainFrame()->m_ToolBarMgr.m_TicklerBarData.m_bShowBar%s= %d\n",
                 when, bars.palette, bars.folders, tail, bars.tickler);
    };
    trace("before", " ");
    m_switch->Restore();
    trace("after", "  ");
}

void CSetupLevelWizard::HideReplacesNote()
{
    // Hides every window in the note's row; the Layout after it lets the page close the gap.
    m_note->ShowItems(false);
    Layout();
}

// ---- Dialog -------------------------------------------------------------------------------------

CStartOptionsDialog::CStartOptionsDialog(wxWindow* parent, const std::function<COptionsPage*(wxWindow*)>& maker,
                                         int pageId, int helpTopic)
    : wxDialog(parent, IDD, "Options")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // An empty maker, or one that returns null, leaves a dialog with just the button row. The page
    // is a child window, so the dialog destroys it.
    if (maker)
        m_page = maker(this);
    if (m_page) {
        sizer->Add(m_page, 1, wxEXPAND);
        // The page's own id selects the first-start form. The note is hidden before SetSizerAndFit
        // below, so the dialog is measured without it.
        if (pageId == CSetupLevelWizard::IDD) {
            if (auto* level = dynamic_cast<CSetupLevelWizard*>(m_page))
                level->HideReplacesNote();
            SetTitle("Please choose a skill level");
        }
        m_page->Show();
    }
    sizer->Add(NewOkCancelRow(this, {.helpId = IDC_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
               wxALIGN_CENTER | wxALL, 4);
    SetSizerAndFit(sizer);
    CentreOnParent();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // A page that returns false from OnOK keeps the dialog open.
        if (!m_page || m_page->OnOK())
            EndModal(wxID_OK);
    }, wxID_OK);
    // Shared by the Cancel button and the close box, so that closing the window also undoes a
    // level that was already applied. The page is told before the modal loop ends.
    auto cancel = [this] {
        if (m_page)
            m_page->OnCancel();
        EndModal(wxID_CANCEL);
    };
    Bind(wxEVT_BUTTON, [cancel](wxCommandEvent&) { cancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [cancel](wxCloseEvent&) { cancel(); });
    // Captures the topic by value, since the constructor's parameter is gone by the time Help is
    // pressed.
    Bind(wxEVT_BUTTON, [helpTopic](wxCommandEvent&) {
        SetHelpTopic(helpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
}

bool RunSkillLevelDialog(wxWindow* parent)
{
    CStartOptionsDialog dialog(parent, [](wxWindow* owner) { return new CSetupLevelWizard(owner); },
                               CSetupLevelWizard::IDD, CSetupLevelWizard::kHelpTopic);
    return dialog.ShowModal() == wxID_OK;
}

void ApplyUserLevel(int level)
{
    // The host lives only for this call; with no main window it is built on a null frame and its
    // calls do nothing.
    CMainFrameSkillHost host(ProgramMainFrame());
    SetSkillLevel(host, level);
}

void ShowStartOptionsDialog() { RunSkillLevelDialog(ProgramMainFrame()); }

void RegisterSkillLevelPage()
{
    // The lambda passes no host, so the page builds its own on the main window.
    RegisterOptionsPage(0, [](wxWindow* parent) { return new CSetupLevelWizard(parent); });
}
