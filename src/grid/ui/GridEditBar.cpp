/*
 * Shows the current cell's text in a strip above the grid and, on a click, lays a temporary
 * document view over the strip to edit it. Text arrives through SetCellText and SetText, is
 * painted by OnPaint while there is no field window, and leaves as live updates posted from
 * OnFieldKey or as a commit in EndEditing. The field and its window are set up together in
 * StartEditing and given up together in Discard, where the view must let go of the field before
 * the field is freed. The height is one value for the whole process; the splitter writes it and
 * then makes its parent lay itself out again.
 */
#include "grid/ui/GridEditBar.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "cells/CellProperty.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "grid/CellTextLayout.h"
#include "grid/GridCellEditing.h"
#include "grid/ui/STGridView.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxKeys.h"
#include "views/ui/DocView.h"
#include "views/ui/WxDrawContext.h"

namespace {
// User-interface thread only.
int g_editBarHeight = 0;

// Lists, check boxes and images are not edited as text.
bool IsBarKind(int kind)
{
    return kind == FK_NONE || kind == FK_TEXT || kind == FK_NUMERIC || kind == FK_DATE || kind == FK_CURRENCY ||
           kind == FK_TIME;
}
} // namespace

int CGridEditBar::GetSharedHeight() { return g_editBarHeight; }
void CGridEditBar::SetSharedHeight(int height) { g_editBarHeight = std::max(0, height); }

CGridEditBar::CGridEditBar(wxWindow* parent, CSTGridView* grid)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_grid(grid)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGridEditBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CGridEditBar::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CGridEditBar::OnLeftDown, this);
}

CGridEditBar::~CGridEditBar() { Discard(); }

void CGridEditBar::SetCellText(const std::string& text, int kind)
{
    m_kind = kind;
    // m_lastText is the baseline IsTextChanged compares with; SetText leaves it alone, so text
    // typed elsewhere still counts as a change.
    m_text = m_lastText = text;
    if (CFieldData* field = m_field ? m_field->AsField() : nullptr) {
        std::string plain = text;
        StripCommandRuns(plain);
        field->SetText(plain, false);
        if (auto* view = dynamic_cast<CDocView*>(m_fieldWindow))
            view->OnUpdateView();
    }
    Refresh(false);
}

void CGridEditBar::SetText(const std::string& text)
{
    m_text = text;
    if (CFieldData* field = m_field ? m_field->AsField() : nullptr) {
        field->SetText(text, false);
        // The stored text ends with its end marker, so size minus one is the position just before
        // it: "abc" plus the marker has size 4 and gives caret 3.
        field->SetCaret(std::max(0, int(field->GetTextRef().size()) - 1));
        field->SetAnchor(field->GetCaret());
        if (auto* view = dynamic_cast<CDocView*>(m_fieldWindow))
            view->OnUpdateView();
    }
    Refresh(false);
}

bool CGridEditBar::GetEditedText(std::string& out) const
{
    const CFieldData* field = m_field ? const_cast<CElementData*>(m_field.get())->AsField() : nullptr;
    if (!field)
        return false;
    out = field->GetTextRef();
    // End markers belong to the field's storage and must not reach the cell.
    while (!out.empty() && out.back() == kEndMarker)
        out.pop_back();
    return true;
}

bool CGridEditBar::IsTextChanged() const
{
    std::string text;
    if (!m_fieldWindow || !GetEditedText(text))
        return false;
    // The bar edits the plain text: formatting alone is no change.
    std::string last = m_lastText;
    StripCommandRuns(text);
    StripCommandRuns(last);
    return text != last;
}

void CGridEditBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    if (!m_fieldWindow && size.y > 2) {
        CWxDrawContext context(&dc);
        CCellDrawOptions options;
        options.flags = CDO_CELL_BACKGROUND;
        options.backColor = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        DrawRichCellText(&context, RECT{0, 0, size.x, size.y}, m_text, &options);
    }
    // The frame goes on last, over the background and the text.
    wxRendererNative::Get().DrawTextCtrl(this, dc, wxRect(size), 0);
}

void CGridEditBar::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_fieldWindow) {
        const wxSize size = GetClientSize();
        // One pixel on each side stays free for the painted frame; the lower limit keeps the size
        // positive when the bar is nearly closed.
        m_fieldWindow->SetSize(1, 1, std::max(1, size.x - 2), std::max(1, size.y - 2));
    }
}

void CGridEditBar::OnLeftDown(wxMouseEvent& event)
{
    if (!m_field)
        StartEditing();
    else
        event.Skip();
}

bool CGridEditBar::StartEditing()
{
    if (m_field || !m_grid || !IsBarKind(m_kind) || GetClientSize().y < 4)
        return false;
    CDatabaseData* database = m_grid->GetDatabase();
    CElementRef guard(database);
    if (!guard.Get() || !CanEditData(database))
        return false;
    std::unique_ptr<CElementData> made = CreateEditorField(m_kind);
    CFieldData* field = made ? made->AsField() : nullptr;
    if (!field)
        return false;
    // Only the copy loses its in-text commands, as the field edits plain text. In a number or
    // currency cell a text such as "abc" then starts as "0".
    std::string plain = m_text;
    StripCommandRuns(plain);
    // A number field starts from a number or a formula.
    if ((m_kind == FK_NUMERIC || m_kind == FK_CURRENCY) && !IsFormulaText(plain) &&
        !IsNumberText(plain.c_str(), int(plain.size()), 8))
        plain = "0";
    int row = 0, column = 0;
    CCellLocator cell;
    if (m_grid->GetCurrentCell(row, column) && m_grid->GetModel().BindCell(cell, row, column))
        PrepareTextEditor(*field, cell.GetPropertyConst(), plain, false);
    else
        field->SetText(plain, false);
    // The move changes the owner, not the object, so the raw field pointer stays valid for the
    // view below.
    m_field = std::move(made);
    auto* view = new CDocView(this);
    view->ShowBars(false, false);
    const wxSize size = GetClientSize();
    view->SetSize(1, 1, std::max(1, size.x - 2), std::max(1, size.y - 2));
    view->AttachNote(field);
    view->SetItemBackground(RGB(255, 255, 255));
    view->SetEditMode(true);
    view->SetActiveEditor(true);
    // The hook sees a key before the view does, so Enter and Esc end the edit instead of reaching
    // the text.
    view->Bind(wxEVT_CHAR_HOOK, &CGridEditBar::OnFieldKey, this);
    m_fieldWindow = view;
    view->SetFocus();
    Refresh(false);
    return true;
}

void CGridEditBar::OnFieldKey(wxKeyEvent& event)
{
    const int key = WxKeyToVirtualKey(event.GetKeyCode());
    if (key == 13 || key == 27) {
        EndEditing(key == 13);
        return;
    }
    // The key has not changed the field yet, so the text is read in a posted call; if editing has
    // ended by then, GetEditedText returns false and nothing is sent.
    event.Skip();
    // The text typed so far shows in the cell's in-place editor.
    CallAfter([this] {
        std::string text;
        if (m_grid && GetEditedText(text))
            m_grid->SetEditorTextFromEditBar(text);
    });
}

void CGridEditBar::EndEditing(bool commit)
{
    std::string text;
    // The text must be copied out first, because Discard frees the field.
    const bool edited = GetEditedText(text);
    Discard();
    if (!m_grid)
        return;
    if (commit && edited)
        m_grid->CommitEditBarText(text);
    m_grid->UpdateEditBar();
    m_grid->SetFocus();
}

void CGridEditBar::Discard()
{
    if (m_fieldWindow) {
        wxWindow* window = m_fieldWindow;
        m_fieldWindow = nullptr;
        // The window lives on until its delayed destruction and must not call back into the bar
        // meanwhile.
        window->Unbind(wxEVT_CHAR_HOOK, &CGridEditBar::OnFieldKey, this);
        if (auto* view = dynamic_cast<CDocView*>(window))
            view->AttachElement(nullptr);
        window->Hide();
        // Discard can run inside this window's own key handler, so deleting the window at once
        // would free an object still in use.
        wxTheApp->ScheduleForDestruction(window);
    }
    m_field.reset();
    Refresh(false);
}

// ---- splitter --------------------------------------------------------------------------------

CGridSplitter::CGridSplitter(wxWindow* parent) : wxWindow(parent, 890, wxDefaultPosition, wxSize(-1, 3))
{
    SetCursor(wxCursor(wxCURSOR_SIZENS));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_LEFT_DOWN, &CGridSplitter::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CGridSplitter::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CGridSplitter::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_grabY = -1; });
}

void CGridSplitter::OnLeftDown(wxMouseEvent& event)
{
    // The grab offset inside the splitter keeps the bar from jumping when the drag starts.
    m_grabY = event.GetY();
    CaptureMouse();
}

void CGridSplitter::OnMotion(wxMouseEvent& event)
{
    if (m_grabY < 0 || !event.Dragging())
        return;
    // The bar's bottom follows the pointer, in the parent's client area.
    const int y = GetPosition().y + event.GetY() - m_grabY;
    // With the splitter at 40, grabbed at 1 and the pointer now at 11, the new height is 40 + 11 -
    // 1 = 50.
    CGridEditBar::SetSharedHeight(std::max(0, y));
    // The parent's size has not changed, so a made-up size event is what triggers the new layout.
    wxSizeEvent relayout(GetParent()->GetSize(), GetParent()->GetId());
    relayout.SetEventObject(GetParent());
    GetParent()->GetEventHandler()->ProcessEvent(relayout);
}

void CGridSplitter::OnLeftUp(wxMouseEvent&)
{
    // Capture may already be lost, and wx does not allow releasing a mouse that is not captured.
    if (HasCapture())
        ReleaseMouse();
    m_grabY = -1;
}
