#pragma once
// The transporter: another program is made to copy its selection (Ctrl+C), the new clipboard
// content is noticed, and it is inserted where the transporter mode says: at the caret of the
// current note (0), at the end of the note (1), as new items in the selector (2), at the top
// of the root topic (3) or into the "Transported Data" topic (4).

#include <ctime>
#include <string>

class COleDataSource;
struct CAppSettings;

enum class TransporterLook { Normal, Waiting, Done };

// The desktop: the program's X11 layer, or a stand-in in tests.
class ITransporterDesktop
{
public:
    virtual ~ITransporterDesktop() = default;
    virtual unsigned long GetActiveWindow() = 0;
    virtual unsigned long GetFocusWindow() = 0;
    virtual bool IsValidWindow(unsigned long window) = 0;
    // A window of this program (the main window or one of its children).
    virtual bool IsOwnWindow(unsigned long window) = 0;
    virtual bool ActivateWindow(unsigned long window, unsigned long focus) = 0;
    virtual bool SendCopyKeys() = 0;
    // True when the clipboard got a new owner since the last call.
    virtual bool TakeClipboardChange() = 0;
};

// The windows' side of it.
class ITransporterUi
{
public:
    virtual ~ITransporterUi() = default;
    virtual void SetLook(TransporterLook /*look*/) {}
    virtual void Beep() {}
    // Copies the program's own selection (the selector's, else the Copy command).
    virtual void CopyOwnSelection() {}
    virtual void BringMainWindowToFront() {}
    virtual bool IsKeyboardInWorkspace() { return false; }
    virtual void ClearRememberedFocus() {}
    // The clipboard's content now.
    virtual COleDataSource ReadClipboard();
};

class CTransporter
{
public:
    CTransporter(ITransporterDesktop& desktop, ITransporterUi& ui, CAppSettings& settings);

    // The pointer over the icon or the hot key: the active window and its focus become the source.
    void RememberSource();
    void SetSource(unsigned long window, unsigned long focus);
    // A click on the icon.
    void StartCapture(time_t now);
    bool IsWaiting() const { return m_waiting; }
    bool HasDataArrived() const { return m_arrived; }
    // The clipboard got a new owner.
    void OnClipboardChanged();
    // Once a second: the wait ends when the data arrived (transported) or the deadline passed
    // (the message); the icon looks normal again.
    void EndCaptureWait(time_t now);
    // Inserts the data by the mode; true when something was inserted.
    bool Transport(const COleDataSource& data);

private:
    bool Refuse(const char* text);
    bool TransportIntoNote(const COleDataSource& data, int mode);
    bool TransportAsItems(const COleDataSource& data, int mode);

    ITransporterDesktop& m_desktop;
    ITransporterUi& m_ui;
    CAppSettings& m_settings;
    unsigned long m_source = 0;
    unsigned long m_sourceFocus = 0;
    bool m_waiting = false;
    bool m_arrived = false;
    time_t m_deadline = 0;
};

// The separators around text inserted at a caret: a blank when the inserted text holds no
// carriage return, else a carriage return, each only where the neighbours need one; 0 for none.
// text is the note's text after the insertion of length bytes at start.
struct CInsertionSeparators {
    char before = 0;
    char after = 0;
};
CInsertionSeparators ChooseInsertionSeparators(const std::string& text, int start, int length);
