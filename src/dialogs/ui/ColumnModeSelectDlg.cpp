/*
 * Asks which part of the selected data a command should act on, through four radio choices.
 * ShowColumnModeSelectDialog unpacks the request, ChoiceTexts and Choices turn it into labels and
 * visibility for the base dialog, and the two transfer methods move the answer between the buttons
 * and m_choice. The result is an index into the choice list, or -1 when the dialog did not end
 * with OK.
 */
#include "dialogs/ui/ColumnModeSelectDlg.h"

#include <wx/app.h>
#include <wx/radiobut.h>

#include <cstdio>

#include "platform/ui/WxText.h"

namespace {

struct CChoiceTexts
{
    std::string item;
    std::string cell;
    std::string link;
};

// A count above 0 replaces both the first and the cell text: 3 gives "3 selected &items" and "3
// selected C&ells". One link keeps "&Link only", while 4 links give "4 links".
CChoiceTexts ChoiceTexts(const std::string& firstChoice, int selectedCount, int links)
{
    CChoiceTexts texts{firstChoice, "C&ell", "&Link only"};
    if (selectedCount > 0) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%d selected ", selectedCount);
        texts.item = std::string(prefix) + "&items";
        texts.cell = std::string(prefix) + "C&ells";
    }
    // An empty first choice would leave a button without a text: the resource's stays.
    if (texts.item.empty())
        texts.item = "&Item";
    if (links > 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%d links", links);
        texts.link = text;
    }
    return texts;
}

// The position in this list is the value of m_choice, so an unavailable choice is hidden rather
// than left out; otherwise the links choice would no longer be 3.
std::vector<CRadioChoiceDlg::CChoice> Choices(const CChoiceTexts& texts, bool cellHidden, int links)
{
    using EShown = CRadioChoiceDlg::EShown;
    // The links choice moves up into the cell's place when that is hidden.
    return {{CColumnModeSelectDlg::IDC_ITEM, CodePageToWx(texts.item)},
            {CColumnModeSelectDlg::IDC_COLUMN, "C&olumn"},
            {CColumnModeSelectDlg::IDC_CELL, CodePageToWx(texts.cell), cellHidden ? EShown::Hidden : EShown::Shown},
            {CColumnModeSelectDlg::IDC_LINK, CodePageToWx(texts.link), links <= 0 ? EShown::Hidden : EShown::Shown}};
}

} // namespace

CColumnModeSelectDlg::CColumnModeSelectDlg(const std::string& title, const std::string& group,
                                           const std::string& firstChoice, int selectedCount, bool cellHidden,
                                           int links, wxWindow* parent)
    : CRadioChoiceDlg(parent,
                      {IDD, title.empty() ? wxString("Choose data to delete") : CodePageToWx(title), IDC_GROUP,
                       group.empty() ? wxString(" Delete ") : CodePageToWx(group), kHelpTopic, false},
                      Choices(ChoiceTexts(firstChoice, selectedCount, links), cellHidden, links))
{
    // With links present the dialog starts on the links choice, the last of the four.
    if (links > 0)
        m_choice = 3;
}

bool CColumnModeSelectDlg::TransferDataToWindow()
{
    // A choice whose button is hidden falls back to the items.
    const int choice = m_choice >= 0 && m_choice < 4 && ChoiceButton(size_t(m_choice))->IsEnabled() ? m_choice : 0;
    ChoiceButton(size_t(choice))->SetValue(true);
    return true;
}

bool CColumnModeSelectDlg::TransferDataFromWindow()
{
    // If no enabled button is set, m_choice keeps its former value.
    for (size_t i = 0; i < ChoiceCount(); ++i)
        if (ChoiceButton(i)->IsEnabled() && ChoiceButton(i)->GetValue())
            m_choice = int(i);
    return true;
}

int ShowColumnModeSelectDialog(const CColumnModeRequest& request)
{
    CColumnModeSelectDlg dialog(request.title, request.group, request.typeName,
                                request.several ? request.selectedCount : 0, request.hideCell, request.links,
                                wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return dialog.ShowModal() == CColumnModeSelectDlg::IDC_OK ? dialog.m_choice : -1;
}
