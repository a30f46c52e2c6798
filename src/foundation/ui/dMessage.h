#pragma once
// The program's own message box: an icon, a message of any length and up to five buttons whose
// captions and answers the caller chooses, laid out around the measured text. Derived boxes add
// controls between the message and the buttons through the four extra-control hooks.

#include <wx/dialog.h>

#include <functional>
#include <string>

#include "foundation/MessageLayout.h"

class wxButton;
class wxStaticBitmap;
class wxStaticText;

class dlgMessage : public wxDialog
{
public:
    enum { IDD = 216, IDC_ICON = 491, IDC_MESSAGE = 498, IDC_BUTTON1 = 466, MaxButtons = 5 };
    // Called before the box closes with the button's command id and data word; false keeps it open.
    using ButtonCallback = std::function<bool(dlgMessage& box, int commandId, int data)>;

    dlgMessage(wxWindow* parent, bool rightAligned);
    explicit dlgMessage(bool rightAligned);
    dlgMessage(int templateId, wxWindow* parent, bool rightAligned);
    ~dlgMessage() override;

    // Fills the next free slot; ignored once five buttons are there. A later default wins.
    void AddButton(const std::string& caption, int commandId, bool isDefault = false,
                   ButtonCallback callback = nullptr, int data = 0);
    // Lays the box out and shows it modally; answers the command id of the button that ended it,
    // or IdCancel (2) for Escape and the close box.
    int DoModal();

    // Hide and show again the most recently made box still alive (help errors come in front).
    static void EnterBlock();
    static void LeaveBlock();

    // Tests: called on every box once it is on screen.
    static void SetShowHook(std::function<void(dlgMessage&)> hook);
    // Presses the button with this command id as a click would; false when there is none.
    bool PressButton(int commandId);
    int GetButtonCount() const { return m_count; }
    wxButton* GetButton(int index) const;
    int GetDefaultButton() const { return m_default; }
    const CMessageBoxLayout& GetLayout() const { return m_layout; }

    std::string m_message;
    std::string m_title = "Korvane";
    int m_icon = 32514; // IDI_QUESTION; 0 for none
    bool m_keyboardAnswers = true;
    bool m_topmost = false;

protected:
    // Called once before the layout.
    virtual void InitExtraControls() {}
    // Called when a button closes the box.
    virtual void SaveExtraControls() {}
    // The area the extra controls need; true when it spans the whole content width.
    virtual bool GetExtraSize(int& width, int& height)
    {
        width = height = 0;
        return false;
    }
    virtual void PlaceExtraControls(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

private:
    struct Slot {
        wxButton* button = nullptr;
        int commandId = 0;
        std::string caption;
        ButtonCallback callback;
        int data = 0;
    };

    void Build(bool rightAligned);
    void Prepare();
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    Slot m_slots[MaxButtons];
    int m_count = 0;
    int m_default = -1;
    bool m_rightAligned = false;
    wxStaticBitmap* m_iconControl = nullptr;
    wxStaticText* m_text = nullptr;
    CMessageBoxLayout m_layout;
};

// The bitmap of a system icon id (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK) at
// 32 pixels; false for any other id.
class wxBitmap;
bool LoadSystemIcon(int iconId, wxBitmap& bitmap);
// Measures text for a box (capped by the main window's width), puts its wrapped lines into label
// and answers the size the label needs.
CMessageTextSize MeasureMessageLabel(wxWindow* box, wxStaticText* label, const std::string& text);
