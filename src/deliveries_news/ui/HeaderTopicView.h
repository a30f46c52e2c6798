#pragma once
// The windows of deliveries, group deliveries and e-mail filters: a topic view whose header (the
// item's settings, edited in place, without OK) stands at the left of the child area. The
// header's keys: Enter does nothing, Esc leaves edit mode, F3 is Find Next and Ctrl+F Find of
// the view; a click in it puts the item into edit mode.


#include <map>

#include <wx/scrolwin.h>

#include "views/ui/CollView.h"

class CHeaderTopicView;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// The header's window; the kinds fill it with their controls.
class CItemHeaderPanel : public wxScrolledWindow
{
public:
    CItemHeaderPanel(CHeaderTopicView* view);

    CHeaderTopicView* GetView() const { return m_view; }
    // Every control of the header calls this when it takes the focus: the view keeps its number.
    void TrackFocus(wxWindow* control, int controlId);
    // Children's keys pass here first (bound on each control made).
    void OnHeaderKey(wxKeyEvent& event);
    // Binds the keys and the focus tracking on a control and all its children.
    void WireControl(wxWindow* control, int controlId);
    // Done building: the panel's scroll area fits its controls.
    void FinishLayout();
    // The control wired with that number, null when none.
    wxWindow* FindControl(int controlId) const;

protected:
    // Controls the delivery and the e-mail filter headers share, made in parent (the panel or a
    // box in it) and wired with their numbers.
    static wxStaticText* BoldLabel(wxWindow* parent, const char* text);
    struct CNewMessageRow
    {
        const char* actionTexts[4];  // show the Todo icon, wait, do nothing, delete
        int actionIds[4];
        int hoursId;
        const char* hoursText;
        int priorityId;
    };
    // The actions for new messages, the second (wait) with its hours field, beside the priority
    // slider under its label.
    wxSizer* MakeNewMessageRow(wxWindow* parent, const CNewMessageRow& row, wxRadioButton* (&action)[4],
                               wxTextCtrl*& waitHours, wxStaticText*& priorityLabel, wxSlider*& priority);
    // "Show e-mail messages as selector grid" and the button of the grid's settings.
    wxSizer* MakeGridRow(wxCheckBox*& grid, wxButton*& settings);
    // The sound file's label, field and browse button.
    wxSizer* MakeSoundRow(const char* text, int browseId, wxTextCtrl*& sound, wxButton*& browse);
    // The slider's priority into its label; true when the slider moved to a position not shown
    // last (lastShown keeps that position across the headers of a kind).
    static bool ShowPriority(wxSlider* slider, wxStaticText* label, int& lastShown, bool fromSlider);

    CHeaderTopicView* m_view;

private:
    std::map<int, wxWindow*> m_controls;
};

class CHeaderTopicView : public CCollectionView
{
public:
    CItemHeaderPanel* GetHeaderWindow() const { return m_header; }
    int GetLastHeaderControl() const { return m_lastHeaderControl; }
    void SetLastHeaderControl(int id) { m_lastHeaderControl = id; }
    // The header shows the item's data again (a change made elsewhere).
    virtual void RefreshHeader() {}

    // The header's width follows whether an item inside is current.
    void OnUpdateView(int flags) override;

    // The width an item inside gets at least while it is current.
    static constexpr int kLeastChildWidth = 400;
    // Narrower than this the header steps aside: its scroll bars would not fit.
    static constexpr int kLeastHeaderWidth = 80;

protected:
    wxWindow* CreateClientWindow() override;
    void LayoutClient() override;
    virtual CItemHeaderPanel* MakeHeader() = 0;

private:
    // The header's share of the view's total client width.
    int HeaderWidthFor(int total) const;
    bool HoldsCurrentItem() const;

    CItemHeaderPanel* m_header = nullptr;
    int m_lastHeaderControl = 0;
};

// Find Next shows its hits in the headers of the open windows.
void InstallHeaderFindWindows();

// The help topic shown by the delivery dialogs' Help buttons (218), and the recipients' (212).
void ShowDeliveryHelp();
void ShowRecipientHelp();
