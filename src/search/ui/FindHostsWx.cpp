/*
 * Connects the Find command to the real windows through two host objects. One supplies the initial
 * text and runs the dialog; the other reports the search options, the focus and a pending Escape.
 * Neither keeps data, so each call reads the current state.
 */
#include "search/ui/FindHostsWx.h"

#include <wx/app.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/RtfString.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "search/SearchHistory.h"
#include "search/SearchSettings.h"
#include "search/ui/FindDlg.h"
#include "views/ViewsHost.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"

namespace {

constexpr std::size_t kMaxInitialText = 80;

// Returns the nearest window of type T, from the focused one up through its parents, or null when
// there is none or nothing has the focus.
template <class T> T* FocusedAncestor()
{
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
        if (auto* found = dynamic_cast<T*>(window)) return found;
    return nullptr;
}

class CFindDialogHost final : public IFindDialogHost
{
public:
    std::string GetSelectedFindText() override
    {
        wxWindow* focus = wxWindow::FindFocus();
        if (auto* entry = dynamic_cast<wxTextEntry*>(focus)) {
            std::string text = WxToCodePage(entry->GetStringSelection());
            // An empty selection in a text field falls through to the document view around it.
            if (!text.empty()) return text;
        }
        CDocView* view = FocusedAncestor<CDocView>();
        CDocData* doc = view ? view->GetDocument() : nullptr;
        if (!doc || !doc->HasSelection()) return std::string();
        const std::string& all = doc->GetTextRef();
        const auto start = static_cast<std::size_t>(doc->GetSelectionStart());
        const auto end = static_cast<std::size_t>(doc->GetSelectionEnd());
        // A negative start turns into a huge unsigned number and is rejected here as well. An end
        // past the text is cut below: with 10 bytes of text, a selection from 6 to 14 gives 4
        // bytes.
        if (start >= all.size() || end <= start) return std::string();
        std::string text = all.substr(start, std::min(end, all.size()) - start);
        MakePlainText(text);
        // The limit applies after the conversion, so it counts plain text only: 200 bytes become
        // the first 80.
        if (text.size() > kMaxInitialText) text.resize(kMaxInitialText);
        return text;
    }
    bool RunFindDialog(const std::string& initialText) override
    {
        CFindDlg dialog(initialText, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        if (dialog.DoModal() != wxID_OK) return false;
        // Accepting with neither Text nor Caption chosen counts as no search.
        return dialog.GetChoices().text || dialog.GetChoices().caption;
    }
};

class CItemFindHost final : public IItemFindHost
{
public:
    void GetFindOptions(bool& captions, bool& texts, bool& ignoreBarriers) override
    {
        captions = SearchSettings().lookInCaption != 0;
        texts = SearchSettings().lookInText != 0;
        ignoreBarriers = GetSearchDlgSettings().passBarriers != 0;
    }
    bool AreItemViewsActive() override { return FocusedAncestor<CElementView>() || FocusedAncestor<CDocView>(); }
    // The leading colons are needed, since inside the class the plain name means this method,
    // which takes no argument.
    bool IsEscapePending() override { return ::IsEscapePending(true); }
};

} // namespace

void InstallFindHosts(bool install)
{
    // Static, so that the installed pointers stay valid after this function returns.
    static CFindDialogHost dialog;
    static CItemFindHost find;
    ElementsHost().findDialog.Install(install ? &dialog : nullptr);
    ViewsHost().itemFind.Install(install ? &find : nullptr);
}
