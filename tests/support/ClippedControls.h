#pragma once
// Finds the labelled controls of a window that the window cuts: a control smaller than its best
// size, one that reaches past its parent's client area, a static box whose caption is wider
// than the box, a tree item wider than its tree.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <string>
#include <vector>

// What a title bar holds beside its text: the window's icon and three buttons.
constexpr int kTitleBarRoom = 100;

namespace clipped_detail {

inline std::string Describe(wxWindow* control, const std::string& what)
{
    wxString label = control->GetLabel();
    label.Replace("\n", " ");
    return std::string(wxString(control->GetClassInfo()->GetClassName()).utf8_str()) + " \"" + std::string(label.utf8_str()) +
           "\": " + what;
}

inline std::string Sizes(const wxSize& best, const wxSize& given)
{
    return "best " + std::to_string(best.x) + "x" + std::to_string(best.y) + ", given " + std::to_string(given.x) +
           "x" + std::to_string(given.y);
}

inline bool Labelled(wxWindow* w)
{
    return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
           dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxToggleButton*>(w);
}

inline void CheckTree(wxTreeCtrl* tree, std::vector<std::string>& out)
{
    const int width = tree->GetClientSize().x;
    for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk(); item = tree->GetNextVisible(item)) {
        wxRect rect;
        if (tree->GetBoundingRect(item, rect, true) && rect.GetRight() >= width)
            out.push_back("tree item \"" + std::string(tree->GetItemText(item).utf8_str()) + "\": right edge " +
                          std::to_string(rect.GetRight()) + " past width " + std::to_string(width));
    }
}

inline void Check(wxWindow* window, std::vector<std::string>& out)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxSize given = child->GetSize();
        if (Labelled(child) && !child->GetLabel().empty()) {
            const wxSize best = child->GetBestSize();
            if (best.x > given.x || best.y > given.y)
                out.push_back(Describe(child, Sizes(best, given)));
        }
        if (auto* box = dynamic_cast<wxStaticBox*>(child); box && !box->GetLabel().empty()) {
            const int caption = box->GetTextExtent(box->GetLabelText()).x;
            if (caption > given.x)
                out.push_back(Describe(child, "caption " + std::to_string(caption) + " wider than the box " +
                                                  std::to_string(given.x)));
        }
        if (auto* tree = dynamic_cast<wxTreeCtrl*>(child))
            CheckTree(tree, out);
        const wxRect area(window->GetClientSize());
        const wxRect placed(child->GetPosition(), given);
        if (!child->GetLabel().empty() && !area.Contains(placed) && !dynamic_cast<wxStaticBox*>(window))
            out.push_back(Describe(child, "reaches past its parent's client area"));
        Check(child, out);
    }
}

} // namespace clipped_detail

// One line for each control of window (and its children) that is cut; empty when none is. A
// top-level window's title counts too: the window manager's title bar needs its text in bold
// beside the window's icon and buttons.
inline std::vector<std::string> ClippedControls(wxWindow* window)
{
    std::vector<std::string> out;
    if (window->IsTopLevel() && !window->GetLabel().empty()) {
        wxFont bold = window->GetFont();
        bold.MakeBold();
        int width = 0, height = 0;
        window->GetTextExtent(window->GetLabel(), &width, &height, nullptr, nullptr, &bold);
        const int needed = width + kTitleBarRoom;
        if (needed > window->GetSize().x)
            out.push_back("title \"" + std::string(window->GetLabel().utf8_str()) + "\" needs " +
                          std::to_string(needed) + ", window " + std::to_string(window->GetSize().x));
    }
    clipped_detail::Check(window, out);
    return out;
}

#include <wx/app.h>
#include <wx/dialog.h>

#include <functional>

// Runs what opens a modal dialog, and answers what ClippedControls finds in that dialog once it
// is on screen; the dialog is then cancelled.
inline std::vector<std::string> ClippedInModalDialog(const std::function<void()>& open)
{
    std::vector<std::string> clipped = {"no modal dialog was shown"};
    std::function<void(int)> look = [&](int tries) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
                clipped = ClippedControls(dialog);
                dialog->EndModal(wxID_CANCEL);
                return;
            }
        if (tries > 0)
            wxTheApp->CallAfter([&look, tries] { look(tries - 1); });
    };
    wxTheApp->CallAfter([&look] { look(2000); });
    open();
    return clipped;
}
