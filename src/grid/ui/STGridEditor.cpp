// The in-place editor of the grid: a temporary field element of the cell's kind edits the cell
// in a window over it (a note editor for the text kinds, a choice for lists, a box for check
// boxes); Tab, Enter, Up and Down store and move on, Esc stores nothing.
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include "cells/CellProperty.h"
#include "database/CellLocator.h"
#include "elements/ElementsHost.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "grid/GridCellEditing.h"
#include "grid/ui/GridEditBar.h"
#include "grid/ui/STGridView.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"
#include "views/ui/DocView.h"

namespace {

constexpr int kItemPane = 2;

// Null passes through to null, so callers may hand over m_editorField.get() whether or not an
// editor is open. A null result stands for both no editor and an editor that is not a text one.
CFieldData* TextFieldOf(CElementData* field) { return field ? field->AsField() : nullptr; }

} // namespace

// The first -1 says no typed key opened the editor, the next two pick the current cell, and the
// last two say there is no click to place the caret by.
void CSTGridView::StartCellEditing() { EnterCellEditor(-1, -1, -1, -1, -1); }

// Gives the visible part of the current cell in client pixels of the grid window. It returns false
// and leaves out untouched when there is no current cell, the cell has no size, or it is scrolled
// out of view. A cell at logical x 500, 80 wide, in a 100 pixel wide window scrolled by 450 comes
// out at x 50 with width 50.
bool CSTGridView::GetCurrentCellRect(wxRect& out)
{
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column))
        return false;
    const wxRect cell = CellToRect(row - 1, column - 1);
    if (cell.width <= 0 || cell.height <= 0)
        return false;
    int x = 0, y = 0;
    CalcScrolledPosition(cell.x, cell.y, &x, &y);
    wxRect placed(x, y, cell.width, cell.height);
    const wxSize client = GetGridWindow()->GetClientSize();
    placed.Intersect(wxRect(0, 0, client.x, client.y));
    if (placed.width <= 0 || placed.height <= 0)
        return false;
    out = placed;
    return true;
}

// Opens the editor on a 1-based cell; a -1 in row or column takes the current cell for both. The
// window is placed over the current cell, not over row and column, so a caller naming a cell must
// make it current first, as OnCellDoubleClick does, or PositionCellEditor hides the window.
// Failing any check before the window exists opens nothing.
void CSTGridView::EnterCellEditor(int key, int row, int column, int x, int y)
{
    if (!m_model->IsDatabaseAlive())
        return;
    if (row == -1 || column == -1) {
        if (!GetCurrentCell(row, column))
            return;
    }
    if (row < 1 || column < 1)
        return;
    // There is one set of editor members, so an editor still open stores its text and goes before
    // they are filled again. This must precede BindCell, so that the new editor reads the cell as
    // it stands after that store.
    CloseCellEditor();
    LogUserAction("Edit Grid Cell (Enter)");
    CCellLocator cell;
    if (!m_model->BindCell(cell, row, column) || !CanEditData(GetDatabase()))
        return;
    const CCellProperty property = cell.GetPropertyConst();
    // A cell with no kind of its own is edited as plain text.
    int kind = property.GetKind();
    if (kind <= 0 || kind == FK_NONE)
        kind = FK_TEXT;
    std::unique_ptr<CElementData> field = CreateEditorField(kind);
    if (!field)
        return;
    m_editorRow = row;
    m_editorColumn = column;
    wxRect rect;
    // When the cell cannot be seen, rect stays empty and the window is still built, only hidden.
    // PositionCellEditor shows it once the cell scrolls into view.
    const bool shown = GetCurrentCellRect(rect);
    if (CFieldData* text = TextFieldOf(field.get())) {
        PrepareTextEditor(*text, property, cell.GetText(), key != -1);
        auto* view = new CDocView(GetGridWindow());
        // A cell is too small for scroll bars.
        if (GTK_IS_SCROLLED_WINDOW(view->GetHandle()))
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(view->GetHandle()), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
        view->ShowBars(false, false);
        view->SetSize(rect);
        view->AttachNote(text);
        view->SetItemBackground(RGB(255, 255, 255));
        view->SetEditMode(true);
        view->SetActiveEditor(true);
        m_editorWindow = view;
    } else if (auto* list = dynamic_cast<CComboBoxField*>(field.get())) {
        list->GetProperty() = property;
        auto* choice = new wxChoice(GetGridWindow(), wxID_ANY, rect.GetPosition(), rect.GetSize());
        // The first entry stands for no choice.
        choice->Append(wxString());
        for (int i = 0; i < property.GetListCount(); ++i)
            choice->Append(CodePageToWx(property.GetListItem(i)));
        // Entry numbers are one above list indexes because of the blank first entry: index 2 of 5
        // selects entry 3. An unresolved value or an index outside the list selects entry 0.
        // CommitCellEditor takes the one off again.
        const int chosen = property.HasValueResolved() ? property.GetListIndex() : -1;
        choice->SetSelection(chosen >= 0 && chosen < property.GetListCount() ? chosen + 1 : 0);
        m_editorWindow = choice;
    } else if (auto* check = dynamic_cast<CCheckBoxField*>(field.get())) {
        check->GetProperty() = property;
        auto* box = new wxCheckBox(GetGridWindow(), wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize());
        box->SetValue(property.GetCheck());
        box->SetBackgroundColour(*wxWHITE);
        m_editorWindow = box;
    }
    if (!m_editorWindow)
        return;
    // The field is handed over only once a window exists, so a set m_editorField means a complete
    // editor. The view keeps the pointer it got from AttachNote, which stays good because moving
    // the unique_ptr does not move the element.
    m_editorField = std::move(field);
    // The hook sees a key before the editor window acts on it, which lets OnEditorKey take the
    // keys that end the edit.
    m_editorWindow->Bind(wxEVT_CHAR_HOOK, &CSTGridView::OnEditorWindowKey, this);
    if (!shown)
        m_editorWindow->Hide();
    PositionCellEditor();
    m_editorWindow->SetFocus();
    if (auto* view = dynamic_cast<CDocView*>(m_editorWindow); view && x >= 0 && y >= 0) {
        // The click that opened the editor places its caret.
        const wxPoint at = view->ScreenToClient(GetGridWindow()->ClientToScreen(wxPoint(x, y)));
        CDocData* doc = TextFieldOf(m_editorField.get());
        // A copy is needed here, since the clicks sent below may change the text it is compared
        // with.
        const std::string before = doc->GetTextRef();
        // The press is followed by its release, so the view is not left believing that the button
        // is still down.
        for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            click.SetPosition(at);
            click.SetLeftDown(type == wxEVT_LEFT_DOWN);
            click.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(click);
        }
        // A click below the text's end would add lines to a note: the cell's text stays.
        if (doc->GetTextRef() != before) {
            doc->SetText(before, false);
            // The size becomes an int before 1 is taken off, so an empty text gives -1 and then 0
            // instead of wrapping around to a huge number.
            doc->SetCaret(std::max(0, int(before.size()) - 1));
            doc->SetAnchor(doc->GetCaret());
            view->OnUpdateView();
        }
    }
    // The key-down that opened the editor is still to be followed by its character, which arrives
    // at the grid. OnChar passes it on once and clears this flag.
    m_forwardTypedChar = key != -1;
    ElementsHost().application.Get().SetActivePane(kItemPane);
    OnEditorTextChanged();
}

// Called on opening and after each scroll or resize. An editor whose cell is out of view is
// hidden, not closed, so what was typed survives until the cell comes back or the editor is
// closed.
void CSTGridView::PositionCellEditor()
{
    if (!m_editorWindow)
        return;
    wxRect rect;
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column) || row != m_editorRow || column != m_editorColumn || !GetCurrentCellRect(rect)) {
        m_editorWindow->Hide();
        return;
    }
    // The left and top edges move in by one pixel while the right and bottom edges stay: x 100
    // with width 80 becomes x 101 with width 79, and both end at 180.
    rect.x += 1;
    rect.y += 1;
    rect.width = std::max(1, rect.width - 1);
    rect.height = std::max(1, rect.height - 1);
    // A choice cut below its natural height would clip its text, so it may reach over the row
    // beneath.
    if (auto* choice = dynamic_cast<wxChoice*>(m_editorWindow))
        rect.height = std::max(rect.height, choice->GetBestSize().y);
    m_editorWindow->SetSize(rect);
    m_editorWindow->Show();
    m_editorWindow->Raise();
}

// Stores what the editor holds but leaves the editor open; CloseCellEditor and the destructor
// discard it afterwards. Text goes through CommitTypedText like text from the edit bar, while
// lists and check boxes write a changed property themselves.
void CSTGridView::CommitCellEditor()
{
    if (!m_editorField || !m_editorWindow || !m_model->IsDatabaseAlive())
        return;
    LogUserAction("Edit Grid Cell (Exit)");
    // The cell is bound anew from the row and column remembered at opening. The grid's cursor may
    // not be used here, because it can already stand elsewhere.
    CCellLocator cell;
    if (!m_model->BindCell(cell, m_editorRow, m_editorColumn))
        return;
    if (CFieldData* text = TextFieldOf(m_editorField.get())) {
        m_model->CommitTypedText(m_editorRow, m_editorColumn, EditorCommitText(text->GetTextRef(), cell.GetPropertyConst()));
        return;
    }
    // The changes go into a copy, so that comparing it with the cell below can tell an untouched
    // editor, which then starts no group operation.
    CCellProperty value(cell.GetPropertyConst());
    if (auto* choice = dynamic_cast<wxChoice*>(m_editorWindow)) {
        // The blank entry gives -1 and no selection at all gives -2; both clear the cell's value.
        const int chosen = choice->GetSelection() - 1;
        if (chosen >= 0)
            value.SetListIndex(chosen, true);
        else
            value.SetHasValue(false);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(m_editorWindow)) {
        value.SetCheck(box->GetValue(), true);
    }
    if (value == cell.GetPropertyConst())
        return;
    // A list or check-box value is a one-cell group.
    if (!m_model->BeginGroupOperation())
        return;
    cell.SetProperty(value, MERGE_ASSIGN);
    m_model->CommitGroupOperation();
}

// Takes the editor down without storing. Each part is checked first, so it may be called with no
// editor open, as the destructor and CommitEditBarText do.
void CSTGridView::DiscardCellEditor()
{
    m_forwardTypedChar = false;
    if (m_editorWindow) {
        wxWindow* window = m_editorWindow;
        // The member is cleared before the window is hidden, so handlers that run during the
        // hiding already find no editor window.
        m_editorWindow = nullptr;
        // The window outlives this call until its scheduled destruction, and without this it could
        // still send keys to a grid that has dropped its editor or is being destroyed.
        window->Unbind(wxEVT_CHAR_HOOK, &CSTGridView::OnEditorWindowKey, this);
        // The note editor lets go of its text before the field goes.
        if (auto* view = dynamic_cast<CDocView*>(window))
            view->AttachElement(nullptr);
        // Asked before Hide, because hiding a window can take the focus from it. The grid takes
        // the focus only if the editor had it, so closing an editor does not pull it from another
        // window.
        const bool hadFocus = window->HasFocus();
        window->Hide();
        // The window may be serving the key that closes it.
        wxTheApp->ScheduleForDestruction(window);
        if (hadFocus)
            SetFocus();
    }
    m_editorField.reset();
    m_editorRow = m_editorColumn = 0;
    if (!m_model->highlightedCells.empty()) {
        m_model->highlightedCells.clear();
        GetGridWindow()->Refresh(false);
    }
}

// The commit has to come first, as the discard destroys the field and window it reads. The editor
// goes even if nothing could be stored. With no editor open this does nothing, so callers need not
// ask.
void CSTGridView::CloseCellEditor()
{
    if (!m_editorField)
        return;
    CommitCellEditor();
    DiscardCellEditor();
    GetGridWindow()->Refresh();
}

bool CSTGridView::IsEditorMultiLine() const
{
    if (!m_editorWindow)
        return false;
    if (!dynamic_cast<CDocView*>(m_editorWindow))
        return true; // a list or a check box keeps Up and Down
    // Room for more than one line means a client height above two character heights. With a height
    // of 16, a client of 30 gives 16 < 14 and is single-line, while one of 40 gives 16 < 24 and is
    // multi-line.
    const int line = m_editorWindow->GetCharHeight();
    return line < m_editorWindow->GetClientSize().y - line;
}

namespace {
// The text without command runs and end markers, and for each plain position its rich one (one
// more for the end).
std::string PlainWithMap(const std::string& rich, std::vector<int>& map)
{
    // The map has one entry more than the plain text, so it is never empty and the position after
    // the last character can be looked up too. With a command run at 0 to 3, A at 4, B at 5 and
    // the end marker at 6, the text is "AB" and the map 4, 5, 6.
    std::string plain;
    map.clear();
    for (size_t i = 0; i < rich.size(); ++i) {
        if (rich[i] == kCmdStart) {
            // A command run that is never closed ends the plain text at that point.
            const size_t close = rich.find(kCmdEnd, i);
            if (close == std::string::npos)
                break;
            i = close;
            continue;
        }
        if (rich[i] == kEndMarker)
            break;
        map.push_back(int(i));
        plain += rich[i];
    }
    size_t end = rich.find(kEndMarker);
    map.push_back(int(end == std::string::npos ? rich.size() : end));
    return plain;
}
} // namespace

// Recolours the text in the open editor and lists the referenced addresses. The list is emptied
// before any check, so a text that is no formula yields an empty one, which makes
// UpdateFormulaHighlight drop the old highlight. True means at least one reference was found.
bool CSTGridView::ColorFormulaReferences(std::vector<CLinkAddr>& out)
{
    out.clear();
    CFieldData* field = TextFieldOf(m_editorField.get());
    auto* view = dynamic_cast<CDocView*>(m_editorWindow);
    if (!field || !view)
        return false;
    std::vector<int> map;
    const std::string plain = PlainWithMap(field->GetTextRef(), map);
    if (!IsFormulaText(plain))
        return false;
    CCellLink link;
    m_model->BindCellLink(m_editorRow, m_editorColumn, link);
    const std::vector<CFormulaRange> references = FindFormulaReferences(link, plain);
    for (const CFormulaRange& found : references)
        out.push_back(found.address);
    // The references in their colours, the rest in the text's first font; caret and anchor keep
    // their plain places.
    const std::string coloured = ColourFormulaReferences(field->GetTextRef(), references, m_model->highlightColors);
    // Trailing end markers are left out of the comparison, so they alone do not cause the text to
    // be set again after each key.
    std::string current = field->GetTextRef();
    while (!current.empty() && current.back() == kEndMarker)
        current.pop_back();
    if (coloured != current) {
        // Gives the plain index of the first character at or after a rich position, stopping at
        // the end entry. With the map 4, 5, 6, rich 0 gives 0, rich 5 gives 1 and rich 9 gives 2.
        const auto plainPlace = [&map](int rich) {
            size_t place = 0;
            while (place + 1 < map.size() && map[place] < rich)
                ++place;
            return place;
        };
        // An anchor below 0 is no selection.
        const int anchorBefore = field->GetAnchor();
        const size_t caret = plainPlace(field->GetCaret()), anchor = plainPlace(anchorBefore);
        field->SetText(coloured, false);
        // New colours mean command runs of other lengths, so the old rich positions no longer fit.
        // The plain indexes are turned back through a map of the new text.
        std::vector<int> newMap;
        PlainWithMap(field->GetTextRef(), newMap);
        field->SetCaret(newMap[std::min(caret, newMap.size() - 1)]);
        field->SetAnchor(anchorBefore < 0 ? -1 : newMap[std::min(anchor, newMap.size() - 1)]);
        view->OnUpdateView();
    }
    return !references.empty();
}

// Repaints the grid only when the set of referenced cells changed, so typing that leaves the
// references alone costs no full paint.
bool CSTGridView::UpdateFormulaHighlight()
{
    std::vector<CLinkAddr> cells;
    ColorFormulaReferences(cells);
    if (cells == m_model->highlightedCells)
        return false;
    m_model->highlightedCells = cells;
    GetGridWindow()->Refresh(false);
    return true;
}

// Returns false when the click is not to be used for a formula, and OnButtonDown then treats it as
// an ordinary press. True means the reference is in the text and the press is spent.
bool CSTGridView::InsertCellReference(int clickedRow, int clickedColumn)
{
    CFieldData* field = TextFieldOf(m_editorField.get());
    auto* view = dynamic_cast<CDocView*>(m_editorWindow);
    if (!field || !view)
        return false;
    std::vector<int> map;
    const std::string plain = PlainWithMap(field->GetTextRef(), map);
    if (!IsFormulaText(plain))
        return false;
    // The caret's plain position: the plain characters before it.
    size_t caret = 0;
    while (caret + 1 < map.size() && map[caret] < field->GetCaret())
        ++caret;
    CCellLink link;
    m_model->BindCellLink(m_editorRow, m_editorColumn, link);
    size_t start = 0, end = 0;
    std::string reference;
    // The range planned is in plain positions: an equal start and end insert at the caret, a
    // longer range replaces what stands there.
    if (!PlanCellReference(link, plain, caret, clickedRow, clickedColumn, start, end, reference))
        return false;
    // The map's extra last entry makes a range reaching the end of the text valid here.
    const int richStart = map[start], richEnd = map[end];
    if (richEnd > richStart) {
        field->SetSelection(richStart, richEnd, false);
        field->ReplaceSelection(reference);
    } else {
        field->InsertTextAt(reference, richStart, false);
        field->SetCaret(richStart + int(reference.size()));
        field->SetAnchor(field->GetCaret());
    }
    view->OnUpdateView();
    // The press fell on the grid window, so the editor asks for the focus again to let typing go
    // on.
    view->SetFocus();
    OnEditorTextChanged();
    return true;
}

// Called after whatever may have changed the editor's text. While the edit bar is being typed in,
// its text is left alone, as it would otherwise be overwritten under the user.
void CSTGridView::OnEditorTextChanged()
{
    if (m_editorWindow)
        m_editorWindow->Refresh(false);
    UpdateFormulaHighlight();
    // The edit bar shows what the editor holds.
    if (CFieldData* text = TextFieldOf(m_editorField.get()); text && m_editBar && !m_editBar->IsEditing()) {
        std::string shown = text->GetTextRef();
        while (!shown.empty() && shown.back() == kEndMarker)
            shown.pop_back();
        m_editBar->SetText(shown);
    }
}

void CSTGridView::CellShown(int row, int column)
{
    (void)row;
    (void)column;
    UpdateEditBar();
}

void CSTGridView::UpdateEditBar()
{
    if (!m_editBar)
        return;
    int row = 0, column = 0;
    CCellLocator cell;
    if (!m_model->IsDatabaseAlive() || !GetCurrentCell(row, column) || !m_model->BindCell(cell, row, column)) {
        m_editBar->SetCellText(std::string(), 0);
        return;
    }
    // A bound cell without a kind is reported as text, which keeps it apart from the 0 passed
    // above for no cell.
    int kind = cell.GetPropertyConst().GetKind();
    if (kind <= 0)
        kind = FK_TEXT;
    m_editBar->SetCellText(cell.GetText(), kind);
}

// The way back from OnEditorTextChanged: the bar's text replaces the editor's and the caret goes
// to the end. Without a text editor open it does nothing.
void CSTGridView::SetEditorTextFromEditBar(const std::string& text)
{
    CFieldData* field = TextFieldOf(m_editorField.get());
    if (!field)
        return;
    field->SetText(text, false);
    field->SetCaret(std::max(0, int(field->GetTextRef().size()) - 1));
    field->SetAnchor(field->GetCaret());
    if (auto* view = dynamic_cast<CDocView*>(m_editorWindow))
        view->OnUpdateView();
}

bool CSTGridView::CommitEditBarText(const std::string& text)
{
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column) || !CanEditData(GetDatabase()))
        return false;
    // An open editor of the same cell would store its older text over it.
    DiscardCellEditor();
    CCellLocator cell;
    if (!m_model->BindCell(cell, row, column))
        return false;
    return m_model->CommitTypedText(row, column, EditorCommitText(text, cell.GetPropertyConst()));
}

// Takes the cell as arguments because OnSelectCell calls it for the cell being left. Only a
// changed bar text is stored, so merely walking over cells rewrites none of them.
void CSTGridView::CommitEditBarToCell(int row, int column)
{
    if (!m_editBar || row < 1 || column < 1 || !m_model->IsDatabaseAlive() || !CanEditData(GetDatabase()))
        return;
    std::string text;
    CCellLocator cell;
    if (m_editBar->IsTextChanged() && m_editBar->GetEditedText(text) && m_model->BindCell(cell, row, column))
        m_model->CommitTypedText(row, column, EditorCommitText(text, cell.GetPropertyConst()));
}

// True means the key is used up. Any key not taken goes on to the editor window, such as ordinary
// typing.
bool CSTGridView::OnEditorKey(int key, bool ctrl, bool shift)
{
    if (!m_editorField)
        return false;
    const bool list = dynamic_cast<wxChoice*>(m_editorWindow) != nullptr;
    const EEditorKey action = DecideEditorKey(key, ctrl, shift, list, IsEditorMultiLine());
    if (action == EEditorKey::NotTaken)
        return false;
    if (action == EEditorKey::Cancel) {
        DiscardCellEditor();
    } else {
        // The text is stored while the editor still stands on its cell; only then may the cursor
        // move. A negative move closes the editor and stays on the cell.
        CloseCellEditor();
        const int move = EditorKeyMove(action);
        if (move >= 0)
            m_model->MoveToNeighbourCell(move);
    }
    m_model->SyncCurrentCellFromDatabase();
    SetFocus();
    return true;
}

void CSTGridView::OnEditorWindowKey(wxKeyEvent& event)
{
    const int key = WxKeyToVirtualKey(event.GetKeyCode());
    if (OnEditorKey(key, event.ControlDown(), event.ShiftDown()))
        return;
    event.Skip();
    // At this point the key has not reached the editor yet, so the text is read after the event
    // has been served.
    CallAfter([this] { OnEditorTextChanged(); });
}

void CSTGridView::OnChar(wxKeyEvent& event)
{
    // The character of the key that opened the editor is the editor's first.
    if (m_forwardTypedChar && m_editorWindow) {
        // Cleared before forwarding, so exactly one character is passed on.
        m_forwardTypedChar = false;
        // A copy is sent so that it can name the editor as its source. The original is not
        // skipped, which keeps the grid from acting on the same character.
        wxKeyEvent typed(event);
        typed.SetEventObject(m_editorWindow);
        m_editorWindow->GetEventHandler()->ProcessEvent(typed);
        OnEditorTextChanged();
        return;
    }
    event.Skip();
}

