#pragma once
// The program's message box: every notice and question of the model goes through the installed
// message host. The user interface installs the real box; without it a message goes to the log
// and is answered OK when it is a plain notice, Cancel otherwise.
//
// The host shows boxes on the user-interface thread only. SafeMessageBox and SafeAsk are the
// entries for any thread: a worker's box is shown by the user-interface thread while the worker
// waits, and a worker that posts its messages gets a popup notice and no answer.

#include <functional>
#include <string>
#include <vector>

// Message-box styles and answers (the system's values).
namespace Msg {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconStop = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefButton2 = 0x100;
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr int IdHelp = 57670;
// The system icons by resource id.
constexpr int IdiHand = 32513;
constexpr int IdiQuestion = 32514;
constexpr int IdiExclamation = 32515;
constexpr int IdiAsterisk = 32516;
} // namespace Msg

// One button of the program's message box.
struct CMessageButton {
    std::string caption;
    int id = 0;
    bool isDefault = false;
    int helpTopic = -1; // a "&Help" button: opens this topic and keeps the box open
};

// How a question with buttons of its own looks.
struct CMessageOptions {
    int icon = Msg::IdiQuestion; // a system icon id; 0 for none
    std::string title = "Korvane";
    bool rightAligned = true;
    bool keyboardAnswers = true; // false: no button takes the focus or answers Enter
    bool topmost = false;
};

// Kinds of the non-modal popup notices.
enum class NoticeKind { Error = 0, Warning = 1, Information = 2 };

class IMessageHost
{
public:
    virtual ~IMessageHost() = default;

    // User-interface thread. Shows text with the style's buttons and icon and answers the button
    // pressed (IdCancel for Escape or the close box).
    virtual int ShowMessage(const std::string& text, unsigned style);
    // User-interface thread. A question with buttons of its own; answers the id of the button
    // pressed, IdCancel for Escape or the close box.
    virtual int AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                               const CMessageOptions& options);
    // User-interface thread. Shows text as a non-modal notice and returns at once.
    virtual void ShowNotice(NoticeKind kind, const std::string& text);
    // User-interface thread. Takes every notice shown off the screen.
    virtual void HideNotices() {}
};

// The installed host (never null); installing null restores the default. Answers the previous.
IMessageHost& GetMessageHost();
IMessageHost* SetMessageHost(IMessageHost* host);

// Any thread. Answers the button pressed, or 0 when the message was posted as a notice or the
// user-interface thread did not take it up in time (callers treat 0 as no answer).
int SafeMessageBox(const std::string& text, unsigned style);
int SafeAsk(const std::string& text, const std::vector<CMessageButton>& buttons,
            const CMessageOptions& options = {});
// Any thread: runs show, which opens a dialog of its own, on the user-interface thread with the
// same bound; answers its result, or 0 when it was not taken up in time. text names it in the log.
int AskOnUiThread(const std::string& text, const std::function<int()>& show);
// True on a worker whose messages are posted as notices.
bool IsPostingThread();
// How long a worker waits for the user-interface thread to take up its message (ms); tests
// shorten it. Once shown, the box is waited for until the user answers.
void SetMessageWaitLimit(int milliseconds);

// The popup notices; from a worker they are posted to the user-interface thread.
void ShowPopupError(const std::string& text);
void ShowPopupWarning(const std::string& text);
void ShowPopupInfo(const std::string& text);
// Hides the popup notices, after those already posted.
void HidePopupNotices();

// The small questions every command asks.
// Yes (6) and No (2) buttons, right-aligned, Yes the default unless noIsDefault; a help topic
// adds "&Help". True for Yes.
bool AskYesNo(const std::string& text, int icon, bool noIsDefault = false, int helpTopic = 0);
// Answers 1 for OK (also at once once okToAll is set), 2 for Skip, Escape or the close box, 7 for
// the extra button. OK to All sets okToAll.
int AskOkSkipOkToAll(const std::string& text, bool& okToAll, const char* okToAllText = nullptr,
                     const char* extraText = nullptr, int helpTopic = 0, bool mnemonics = true);
// 6 Replace, 7 Link Together, 2 Cancel.
int AskReplaceLinkChain();
