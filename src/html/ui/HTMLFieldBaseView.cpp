/*
 * Shows an HTML field in a pane with a View tab and an Edit tab above one page editor, and carries
 * commands to that editor. Commands arrive through the menu and update events, or from the field
 * through CHtmlFieldWindows, and RunCommand and UpdateCommand share them out. Edits live in the
 * editor until a save stores them in the field. A save may serve events that close this window, so
 * the mode changes, OnExitEdit and the picture switch hold the editor's alive flag and look at it
 * before they go on.
 */
#include "html/ui/HTMLFieldBaseView.h"

#include <algorithm>

#include <wx/sizer.h>

#include "commands/CommandsHost.h"
#include "foundation/ui/MenuCheck.h"
#include "document/DocStamps.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "html/HtmlEditing.h"
#include "html/ui/HtmlEditView.h"
#include "platform/ui/WxCommandId.h"

namespace {

namespace Cmd {
constexpr int Save = ID_FILE_SAVE, Copy = 57634, IncreaseFont = 1145, DecreaseFont = 1147, Indent = 1473,
              Unindent = 1474, Center = 704, Left = 712, Right = 1544, DateStamp = 713, TimeStamp = 714,
              CountStamp = 715, TextColor = ID_SET_SELECTION_COLOR, FontNameBox = ID_FONT_NAME_BOX,
              FontSizeBox = ID_FONT_SIZE_BOX, FirstBackground = 12320, WindowBackground = 12336, ReplySplit = 1555,
              Spelling = 784, ShowExternalImages = kCommandShowExternalImages, EditMode = 1482, BrowseMode = 1553,
              SaveImageAs = kCommandSaveImageAs;
} // namespace Cmd

// The size box's entries: entry i stands for HTML size i + 1.
constexpr int kSizePoints[] = {8, 10, 12, 14, 18, 24, 36};

// Pairs a menu command with the component command that the editor runs for it.
struct CComponentRow {
    int command;
    int component;
};
constexpr CComponentRow kLayoutCommands[] = {{Cmd::Indent, EditCmd::Indent}, {Cmd::Unindent, EditCmd::Unindent},
                                             {Cmd::Center, EditCmd::Center},   {Cmd::Left, EditCmd::Left},
                                             {Cmd::Right, EditCmd::Right}};

// RunCommand uses the result as a condition, with 0 for no layout command, so no row may map to a
// component whose value is 0.
int LayoutComponent(int command)
{
    for (const CComponentRow& row : kLayoutCommands)
        if (row.command == command)
            return row.component;
    return 0;
}

// The size box's entry for the document's font size (HTML size i+1 at entry i); -1 for none.
int SizeEntryOf(const CHtmlEditView& editor)
{
    // Without a site the size counts as 0 and ends as -1 too. HTML size 3 gives entry 2, the box's
    // 12 points.
    const int size = editor.GetSite() ? editor.GetSite()->GetStates().fontSize : 0;
    return size >= 1 ? size - 1 : -1;
}

// The field's questions about its window.
class CHtmlFieldWindows final : public IHtmlFieldWindows
{
public:
    // The dynamic_cast gives null both for a field without a window and for a window of another
    // class; either way the field counts as not being edited.
    bool IsEditing(CHTMLField& field) override
    {
        auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView());
        return view && view->IsEditing();
    }
    void StoreEdits(CHTMLField& field) override
    {
        if (auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView()))
            view->SaveEditor();
    }
    void SetEditMode(CHTMLField& field, bool on) override
    {
        if (auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView()))
            view->SetEditMode(on);
    }
    bool IsImageUnderCursor(CHTMLField& field) override
    {
        auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView());
        return view && view->GetEditor() && view->GetEditor()->IsImageUnderCursor();
    }
    // Empty when the field has no window of this class or that window has no editor.
    std::string GetShownCharset(CHTMLField& field) override
    {
        auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView());
        return view && view->GetEditor() ? view->GetEditor()->GetCharset() : std::string();
    }
    // CallAfter holds the command back until the event loop runs again, so a command that rebuilds
    // the editor does not do so inside the caller.
    void PostCommand(CHTMLField& field, int command) override
    {
        // Pending calls go with the window when it closes first.
        if (auto* view = dynamic_cast<CHTMLFieldBaseView*>(field.GetView()))
            view->CallAfter([view, command] { view->RunCommand(command); });
    }
};

} // namespace

void RegisterHtmlFieldViews()
{
    RegisterElementViewMaker(ET_HTML_FIELD, []() -> CElementView* { return new CHTMLFieldBaseView; });
}

void InstallHtmlFieldWindows()
{
    // Static because its address is handed to the host and must stay valid after this function
    // returns.
    static CHtmlFieldWindows windows;
    FormsHost().htmlWindows.Install(&windows);
}

// The pane and the tab bar are child windows, which wxWidgets destroys only after this body, so
// they can still be reached here. Unhooked first, they cannot call back into an object that is
// half gone. Unbinding a handler that was never bound does no harm.
CHTMLFieldBaseView::~CHTMLFieldBaseView()
{
    Unbind(wxEVT_MENU, &CHTMLFieldBaseView::OnMenu, this);
    Unbind(wxEVT_UPDATE_UI, &CHTMLFieldBaseView::OnUpdate, this);
    if (m_pane)
        m_pane->Unbind(wxEVT_SIZE, &CHTMLFieldBaseView::OnPaneSize, this);
    if (m_tabs)
        m_tabs->SetListener(nullptr);
}

void CHTMLFieldBaseView::OnPaneSize(wxSizeEvent& event)
{
    // Skip lets the pane's own handling of the size event run as well.
    event.Skip();
    PlaceEditor();
}

void CHTMLFieldBaseView::OnMenu(wxCommandEvent& event)
{
    // A command that waited for the page may have closed this window with its editor: the event
    // then goes no further.
    const std::shared_ptr<const bool> alive = m_editor ? m_editor->GetAliveFlag() : nullptr;
    // The flag is a shared copy, readable even after this window is gone, when m_editor must not
    // be touched. Without an editor RunCommand returns false at once and the event is passed on.
    if (!RunCommand(int(WxIdToCommand(event.GetId()))) && (!alive || *alive))
        event.Skip();
}

void CHTMLFieldBaseView::OnUpdate(wxUpdateUIEvent& event)
{
    if (!UpdateCommand(int(WxIdToCommand(event.GetId())), event))
        event.Skip();
}

CHTMLField* CHTMLFieldBaseView::GetField() const
{
    // The type code is what makes the static_cast valid; callers get null for no element or for
    // one of another type.
    return m_element && m_element->GetTypeCode() == ET_HTML_FIELD ? static_cast<CHTMLField*>(m_element) : nullptr;
}

// Builds the pane, then the tab bar, then the editor. Null comes back when there is no field, the
// field has no parent, or the editor cannot be made.
wxWindow* CHTMLFieldBaseView::CreateClientWindow()
{
    if (!GetField() || !GetField()->GetParent())
        return nullptr;
    LogUserAction("Creating HTML view ...");
    m_pane = new wxPanel(this, wxID_ANY);
    m_tabs = new CKVTabBar(m_pane, wxID_ANY);
    // The order of the tabs matters: OnTabSelected and the SetCurrentTab calls take index 0 as
    // View and 1 as Edit.
    m_tabs->AddTab("View");
    m_tabs->AddTab("Edit");
    m_tabs->SetListener(this);
    if (!CreateEditor()) {
        // The tab bar is a child of the pane and goes with it, so both pointers are cleared.
        m_pane->Destroy();
        m_pane = nullptr;
        m_tabs = nullptr;
        return nullptr;
    }
    // Bound only after the editor exists; its first placing was done by CreateEditor itself.
    m_pane->Bind(wxEVT_SIZE, &CHTMLFieldBaseView::OnPaneSize, this);
    Bind(wxEVT_MENU, &CHTMLFieldBaseView::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CHTMLFieldBaseView::OnUpdate, this);
    return m_pane;
}

void CHTMLFieldBaseView::PlaceEditor()
{
    if (!m_pane || !m_tabs)
        return;
    const wxSize size = m_pane->GetClientSize();
    const int bar = m_tabs->GetBarHeight();
    m_tabs->SetSize(0, 0, size.x, bar);
    // Starting at -1 with one pixel more width puts the editor's left edge out of sight and its
    // right edge on the pane's. wxSIZE_ALLOW_MINUS_ONE is needed because wxWidgets otherwise reads
    // -1 as a default, not a position. A pane of 20 under a bar of 24 gives height 0, not -4.
    if (m_editor)
        m_editor->SetSize(-1, bar, size.x + 1, std::max(0, size.y - bar), wxSIZE_ALLOW_MINUS_ONE);
}

// Decides the mode a new editor starts in and whether the Edit tab may be chosen. Filter mode and
// a read-only source both rule editing out.
bool CHTMLFieldBaseView::IsEditable() const
{
    CHTMLField* field = GetField();
    if (!field || ElementsHost().application.Get().IsFilterModeOn())
        return false;
    if (field->GetReadOnlySource() != nullptr)
        return false;
    const uint32_t external = State::ExternalInForce | State::ExternalOpen;
    // Only ExternalInForce without ExternalOpen bars editing. With both bits set, or with
    // ExternalInForce clear, the field can be edited.
    return (field->GetStateWord() & external) != State::ExternalInForce;
}

bool CHTMLFieldBaseView::CreateEditor()
{
    CHTMLField* field = GetField();
    if (!field)
        return false;
    m_editor = new CHtmlEditView(m_pane, field);
    // Other methods take a non-null m_editor as a working one, so a view that was not created is
    // destroyed and the pointer cleared.
    if (!m_editor->IsCreated()) {
        m_editor->Destroy();
        m_editor = nullptr;
        return false;
    }
    PlaceEditor();
    // The mode and the tab are set from the same value, so they agree from the start.
    m_editable = IsEditable();
    m_editor->SetBrowseMode(!m_editable);
    m_tabs->SetCurrentTab(m_editable ? 1 : 0);
    LogUserAction("Startup completed.");
    // Until this is set, SetBrowseMode and SaveEditor store nothing.
    m_created = true;
    return true;
}

// Nothing is saved here: edits to be kept must reach the field beforehand. The new editor starts
// in the mode IsEditable allows, whichever mode the old one was in.
bool CHTMLFieldBaseView::RecreateEditor()
{
    if (m_editor) {
        m_editor->Destroy();
        m_editor = nullptr;
    }
    return CreateEditor();
}

void CHTMLFieldBaseView::SetEditMode(bool edit)
{
    if (!m_editor)
        return;
    // Saving waits for the page, and an event served meanwhile may close this window.
    const std::shared_ptr<const bool> alive = m_editor->GetAliveFlag();
    // Only the step from editing to reading saves; a call that repeats the reading mode does not.
    if (!edit && !m_editor->IsBrowseMode())
        m_editor->Save();
    if (!*alive)
        return;
    m_editor->SetBrowseMode(!edit);
    if (m_tabs)
        m_tabs->SetCurrentTab(edit ? 1 : 0);
    // The page is written anew: with the filter's marks for reading, without them for editing.
    if (ElementsHost().application.Get().IsFilterModeOn())
        m_editor->Reload();
}

// Unlike SetEditMode, this leaves the tab bar alone and does not reload for the filter;
// OnTabSelected calls it when the bar already stands on View.
void CHTMLFieldBaseView::SetBrowseMode(bool browse)
{
    if (!m_editor)
        return;
    const std::shared_ptr<const bool> alive = m_editor->GetAliveFlag();
    if (browse && m_created)
        m_editor->Save();
    if (!*alive)
        return;
    m_editor->SetBrowseMode(browse);
}

bool CHTMLFieldBaseView::IsEditing() const { return m_editor && !m_editor->IsBrowseMode(); }

// Callers that go on using the window afterwards must check the alive flag themselves, as
// OnExitEdit does.
void CHTMLFieldBaseView::SaveEditor()
{
    if (m_created && m_editor)
        m_editor->Save();
}

std::string CHTMLFieldBaseView::GetCharset() const { return m_editor ? m_editor->GetCharset() : std::string(); }

void CHTMLFieldBaseView::OnTabSelected(int index)
{
    if (CHTMLField* field = GetField())
        field->MakeCurrent(false, false, 0);
    // When the field may not be edited, the Edit tab is refused and the bar goes back to View.
    if (index == 0)
        SetBrowseMode(true);
    else if (IsEditable())
        SetEditMode(true);
    else
        m_tabs->SetCurrentTab(0);
    SetViewFocus();
}

// While a load is running no second one is started, and a page that is level with its field is
// left as it is.
void CHTMLFieldBaseView::OnUpdateView(int flags)
{
    CElementView::OnUpdateView(flags);
    // The field's HTML changed from elsewhere (a merge, encryption): the page is shown again.
    if (m_editor && m_editor->GetSite() && !m_editor->GetSite()->IsLoading() && m_editor->IsBehindField())
        m_editor->Reload();
}

void CHTMLFieldBaseView::OnExitEdit()
{
    if (m_editor) {
        const std::shared_ptr<const bool> alive = m_editor->GetAliveFlag();
        SaveEditor();
        // When the save has closed the window, the base class must not be called on it either.
        if (!*alive)
            return;
    }
    CElementView::OnExitEdit();
}

void CHTMLFieldBaseView::SetViewFocus()
{
    if (m_editor && m_editor->GetSite())
        m_editor->GetSite()->UIActivateView();
    else
        CElementView::SetViewFocus();
}

// True means that the command was taken; false lets OnMenu pass the event on. Commands that also
// work on a page being read come first, and the switch is reached only while editing.
bool CHTMLFieldBaseView::RunCommand(int command)
{
    if (!m_editor)
        return false;
    const bool editing = IsEditing();
    // Copy is tested ahead of the other mapped commands because they need edit mode, while copying
    // also works on a page being read.
    if (command == Cmd::Copy)
        return m_editor->RunMappedCommand(command);
    if (FindEditCommand(command))
        return editing && m_editor->RunMappedCommand(command);
    if (const int component = LayoutComponent(command))
        return editing && m_editor->RunComponentCommand(component);
    // Both ends of the range belong to it, and the distance from the first command is the
    // encoding's index. The editor is then made anew.
    if (command >= kFirstEncodingCommand && command <= kLastEncodingCommand) {
        m_editor->ChangeCharset(command - kFirstEncodingCommand);
        RecreateEditor();
        return true;
    }
    if (command == Cmd::ShowExternalImages)
        return ToggleExternalImages();
    if (command == Cmd::EditMode || command == Cmd::BrowseMode) {
        // The request goes to the field, not straight to this view's SetEditMode, and the command
        // counts as handled even without a field.
        if (CHTMLField* field = GetField())
            field->SetEditMode(command == Cmd::EditMode);
        return true;
    }
    if (command == Cmd::SaveImageAs) {
        m_editor->SaveImageAs();
        return true;
    }
    if (!editing)
        return false;
    switch (command) {
    case Cmd::Save: m_editor->Save(); return true;
    case Cmd::IncreaseFont:
    case Cmd::DecreaseFont: m_editor->StepFontSize(command == Cmd::IncreaseFont, SizeEntryOf(*m_editor)); return true;
    case Cmd::DateStamp:
    case Cmd::TimeStamp:
    case Cmd::CountStamp: {
        std::string text, step;
        BuildStampText(StampKindFromCommand(command), text, step);
        m_editor->InsertTextAtSelection(text);
        return true;
    }
    case Cmd::FontNameBox:
        m_editor->RunComponentCommand(EditCmd::FontName, GetAttributeBoxText(GetFontNameCombo()));
        return true;
    case Cmd::FontSizeBox: {
        // Text that is no number gives 0, and a size missing from the table matches nothing; both
        // leave the page alone. 14 stands at i = 3, so HTML size "4" is sent.
        const int size = std::atoi(GetAttributeBoxText(GetFontSizeCombo()).c_str());
        for (int i = 0; i < 7; ++i)
            if (kSizePoints[i] == size)
                m_editor->RunComponentCommand(EditCmd::FontSize, std::to_string(i + 1));
        return true;
    }
    case Cmd::TextColor: {
        const int index = CommandsHost().window.Get().GetPaletteColor();
        // An index outside the palette falls back to a system colour, so the table is not read
        // past its ends.
        if (index >= 0 && index < kPaletteColorTableSize)
            m_editor->SetTextColor(GetPaletteColor(index));
        else
            m_editor->SetTextColor(ElementsHost().application.Get().GetSystemColor(8));
        return true;
    }
    case Cmd::ReplySplit: m_editor->SplitReplyQuote(); return true;
    case Cmd::Spelling: m_editor->SpellCheck(); return true;
    default:
        // The distance from FirstBackground is the palette entry, so 12323 stands for entry 3.
        // This range is tested before WindowBackground, which lies 16 further on, so a table of
        // more than 16 entries would swallow that command.
        if (command >= Cmd::FirstBackground && command < Cmd::FirstBackground + kPaletteColorTableSize) {
            m_editor->SetBackgroundColor(GetPaletteColor(command - Cmd::FirstBackground));
            return true;
        }
        if (command == Cmd::WindowBackground) {
            m_editor->SetBackgroundColor(ElementsHost().application.Get().GetSystemColor(5));
            return true;
        }
        return false;
    }
}

// Any command other than the size box refreshes the font name box, as UpdateCommand calls this for
// the whole group. Until the states are known, the boxes keep their text.
void CHTMLFieldBaseView::ShowFormatBar(int box)
{
    const CSite* site = m_editor ? m_editor->GetSite() : nullptr;
    if (!site || !site->GetStates().known)
        return;
    const CEditCommandStates& states = site->GetStates();
    if (box == Cmd::FontSizeBox) {
        wxWindow* sizes = GetFontSizeCombo();
        FillAttributeBox(sizes, {"8", "10", "12", "14", "18", "24", "36"});
        // Size 0 gives entry -1, outside the table, and empties the box; size 7 gives entry 6,
        // which is 36 points.
        const int entry = states.fontSize - 1;
        ShowAttributeBoxText(sizes, entry >= 0 && entry < 7 ? std::to_string(kSizePoints[entry]) : std::string());
    } else {
        // The page names its fonts as style text: the first family, without quotes.
        std::string face = states.fontName.substr(0, states.fontName.find(','));
        face.erase(std::remove(face.begin(), face.end(), '"'), face.end());
        // The browser's own default ("-webkit-standard") is no font of the box.
        if (face.rfind("-webkit-", 0) == 0)
            face.clear();
        ShowAttributeBoxText(GetFontNameCombo(), face);
    }
}

bool CHTMLFieldBaseView::ToggleExternalImages()
{
    CHTMLField* field = GetField();
    if (!field)
        return false;
    // Edits so far go into the field before the page is written anew under the other rule.
    const std::shared_ptr<const bool> alive = m_editor->GetAliveFlag();
    if (!m_editor->IsBrowseMode())
        m_editor->Save();
    // OnMenu holds its own copy of the flag, so this false does not make it pass the event on from
    // a closed window.
    if (!*alive)
        return false;
    // The rule is kept in the field, so it is switched and marked as a change before the new
    // editor is built from that field.
    field->SetShowExternalImages(!field->GetShowExternalImages());
    field->SetChanged(false, true);
    RecreateEditor();
    return true;
}

// The counterpart of RunCommand: true means that the state was set here, false lets OnUpdate pass
// the event on. Check marks are set only where CanShowCheck agrees.
bool CHTMLFieldBaseView::UpdateCommand(int command, wxUpdateUIEvent& event)
{
    if (!m_editor)
        return false;
    const bool editing = IsEditing();
    if (command == Cmd::ShowExternalImages) {
        const CHTMLField* field = GetField();
        event.Enable(field != nullptr);
        if (CanShowCheck(event))
            event.Check(field && field->GetShowExternalImages());
        return true;
    }
    if (command == Cmd::EditMode || command == Cmd::BrowseMode) {
        CHTMLField* field = GetField();
        event.Enable(field && field->GetReadOnlySource() == nullptr);
        // One of the two mode commands carries the mark at a time: while editing, true equals true
        // for EditMode, and false differs from true for BrowseMode.
        if (CanShowCheck(event))
            event.Check((command == Cmd::EditMode) == editing);
        return true;
    }
    bool enabled = false, checked = false;
    if (FindEditCommand(command)) {
        // Matches RunCommand, where Copy also works on a page being read.
        if (command == Cmd::Copy && !editing) {
            event.Enable(true);
            return true;
        }
        // The command is greyed out when the page is being read or the editor knows no state for
        // it; true is still returned, so the event goes no further.
        if (!editing || !m_editor->GetMappedCommandState(command, enabled, checked)) {
            event.Enable(false);
            return true;
        }
        event.Enable(enabled);
        // Only these five take a check mark; for the other mapped commands the checked value is
        // dropped.
        if ((command == 702 || command == 698 || command == 701 || command == 1542 || command == 1543) &&
            CanShowCheck(event))
            event.Check(checked);
        return true;
    }
    if (command >= kFirstEncodingCommand && command <= kLastEncodingCommand) {
        event.Enable(true);
        // A negative code page leaves the entry unchecked. The sign is tested before the cast,
        // which would turn -1 into 4294967295.
        const int32_t codePage = GetEncodingMenuCodePage(command - kFirstEncodingCommand);
        if (CanShowCheck(event))
            event.Check(codePage >= 0 && UINT(codePage) == m_editor->GetCodePage());
        return true;
    }
    switch (command) {
    case Cmd::IncreaseFont:
    case Cmd::DecreaseFont:
    case Cmd::Indent:
    case Cmd::Unindent:
    case Cmd::Center:
    case Cmd::Left:
    case Cmd::Right:
    case Cmd::DateStamp:
    case Cmd::TimeStamp:
    case Cmd::CountStamp:
    case Cmd::FontNameBox:
    case Cmd::FontSizeBox:
        event.Enable(editing);
        // The update event also serves to refresh the format bar's boxes; while the page is only
        // read they are left as they are.
        if (editing)
            ShowFormatBar(command);
        return true;
    case Cmd::TextColor:
    case Cmd::Spelling: event.Enable(editing); return true;
    case Cmd::ReplySplit: event.Enable(editing && m_editor->CanSplitReplyQuote()); return true;
    default: return false;
    }
}
