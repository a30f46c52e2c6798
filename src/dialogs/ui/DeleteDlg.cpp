#include "dialogs/ui/DeleteDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/ui/AppWindowUtil.h"
#include "attachments/RecycleBin.h"
#include "elements/ElemOptions.h"
#include "platform/ui/WxText.h"

namespace {

// The bins as lines of the choice, each with its bin as data.
class CChoiceLines final : public IRecycleBinCombo
{
public:
    explicit CChoiceLines(wxChoice& choice) : m_choice(choice) {}
    int AddLine(const std::string& text, CRecycleBin* bin) override
    {
        const int at = m_choice.Append(CodePageToWx(text), static_cast<void*>(bin));
        return at == wxNOT_FOUND ? -1 : at;
    }
    void Select(int index) override { m_choice.SetSelection(index); }
    int GetCount() const override { return int(m_choice.GetCount()); }

private:
    wxChoice& m_choice;
};

} // namespace

CDeleteDlg::CDeleteDlg(bool recycleOffered, CElementData* item, wxWindow* parent)
    : dlgMessage(parent, true), m_recycleOffered(recycleOffered), m_item(item)
{
    m_title = "Delete";
}

void CDeleteDlg::InitExtraControls()
{
    if (!m_recycleOffered)
        return;
    m_sendToBin = new wxCheckBox(this, IDC_SEND_TO_BIN, CodePageToWx("Send to &Recycle Bin"));
    m_binList = new wxChoice(this, IDC_BIN_LIST);
    CChoiceLines lines(*m_binList);
    FillRecycleBinCombo(lines, nullptr);
    // Where a bin can take the item, a plain Enter sends it there; without one the remembered
    // choice decides whether a new bin is made.
    bool binExists = false;
    for (unsigned i = 0; i < m_binList->GetCount(); ++i)
        binExists = binExists || m_binList->GetClientData(i) != nullptr;
    m_sendToBin->SetValue(binExists || GetElementOptions().sendToRecycleBin);
    (void)m_item;
    m_sendToBin->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateListState(); });
    UpdateListState();
}

void CDeleteDlg::UpdateListState()
{
    if (m_binList && m_sendToBin)
        m_binList->Enable(m_sendToBin->GetValue());
}

bool CDeleteDlg::GetExtraSize(int& width, int& height)
{
    width = height = 0;
    if (!m_recycleOffered || !m_binList || m_binList->GetCount() == 0)
        return false;
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    // The list's own best width holds its widest line and the drop-down button.
    width = std::max(m_binList->GetBestSize().x + units.x, m_sendToBin->GetBestSize().x);
    // At most five sixths of the main window (of the screen without one).
    wxWindow* main = DialogParentWindow();
    int room = main ? main->GetClientSize().x : 0;
    if (room <= 0)
        room = wxDisplay(0u).GetClientArea().width;
    width = std::min(width, room * 5 / 6);
    height = m_binList->GetBestSize().y + units.y * 10 / 8;
    return false;
}

void CDeleteDlg::PlaceExtraControls(int x, int y, int width, int /*height*/)
{
    if (!m_recycleOffered || !m_sendToBin)
        return;
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    m_sendToBin->SetSize(x, y, width, std::max(units.y, m_sendToBin->GetBestSize().y));
    m_binList->SetSize(x, y + units.y + units.y / 4, width, m_binList->GetBestSize().y);
    m_sendToBin->Show();
    m_binList->Show();
}

void CDeleteDlg::SaveExtraControls()
{
    if (!m_recycleOffered || !m_sendToBin)
        return;
    const bool on = m_sendToBin->GetValue();
    ElementOptions options = GetElementOptions();
    options.sendToRecycleBin = on;
    SetElementOptions(options);
    theAppSettings.sendToRecycleBin = on ? 1 : 0;
    const int selected = m_binList->GetSelection();
    if (selected != wxNOT_FOUND)
        SetCurrentRecycleBin(static_cast<CRecycleBin*>(m_binList->GetClientData(unsigned(selected))));
    m_sentToBin = on;
}
