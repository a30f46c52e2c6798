#pragma once
// CAttachmentView: the window of an Attachment item. It shows the file as its icon with its name
// or as its picture, centred, or a text file's text in a read-only box, and carries the item's
// file commands.

#include <wx/panel.h>
#include <wx/window.h>

#include "views/ui/ElemView.h"

class CAttachmentData;
class CSelectorFileAttachment;
class CAttachmentView;
class wxTextCtrl;
class wxUpdateUIEvent;

// The text box's dialog and control.
constexpr int IDD_TEXT_ATTACHMENT = 1591;
constexpr int IDC_ATTACHMENT_TEXT = 343;
inline constexpr const char* kInvalidImageMessage = "This attachment contains invalid image.";

// Where a drawing of the measured size sits in the client rectangle: centred where it is
// smaller, at the left or top edge where it is not.
wxPoint CenteredOrigin(const wxRect& client, const wxSize& measured);

// The read-only text box that covers the view of a text file.
class CTextAttachmentDialog : public wxPanel
{
public:
    CTextAttachmentDialog(CAttachmentView& view, CAttachmentData& item);
    // Puts the file's text into the box; the box covers the dialog.
    bool OnInitDialog();
    wxTextCtrl* GetTextBox() const { return m_text; }

private:
    CAttachmentView& m_view;
    CAttachmentData& m_item;
    wxTextCtrl* m_text = nullptr;
};

class CAttachmentView : public CElementView
{
public:
    CAttachmentView() = default;
    ~CAttachmentView() override;

    CAttachmentData* GetItem() const;
    CSelectorFileAttachment* GetAttachment() const;
    CTextAttachmentDialog* GetTextDialog() const { return m_textDialog; }
    // The file drawn at the centre of area (nothing for a text file, which the box covers).
    void DrawClient(wxDC& dc, const wxRect& area) override;
    // The size the file is drawn at in dc: its picture, or its icon over its name.
    wxSize MeasureAttachment(wxDC& dc) const;
    // Opens the file in its program (a double click, "Open attachment").
    void OpenAttachment();
    bool RunCommand(int command);
    bool UpdateCommand(int command, wxUpdateUIEvent& event);

protected:
    wxWindow* CreateClientWindow() override;

private:
    void ShowNoData() const;
    void FreeAttachmentPicture();

    CTextAttachmentDialog* m_textDialog = nullptr;
};

// The view is the Attachment item's window.
void RegisterAttachmentViews();
