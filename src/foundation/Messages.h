#pragma once
// The program's message box: every notice and question of the model is a CQuestion that goes
// through the installed message host. The user interface installs the real box; without it a
// message goes to the log and is answered OK when it is a plain notice, Cancel otherwise.
//
// The host shows boxes on the user-interface thread only. Ask is the entry for any thread: a
// worker's box is shown by the user-interface thread while the worker waits, and a worker that
// posts its messages gets a popup notice and no answer. SafeMessageBox, SafeAsk and the small
// questions below make a CQuestion and ask it.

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

// One question to the user: the text, the answer set, how the box looks and, with a key, a
// "Don't show me again." box whose ticked answer is kept under the key.
struct CQuestion {
    std::string text;
    std::vector<CMessageButton> buttons; // the answer set; the default is the one marked
    CMessageOptions options;
    int escapeAnswer = Msg::IdCancel; // Escape and the close box
    int style = -1;                   // the message-box style it was made from, -1 for none
    std::string dontAskKey;           // empty: always asked

    // The buttons, icon and safe answers of a message-box style word.
    static CQuestion FromStyle(const std::string& text, unsigned style);
    CQuestion& Key(const std::string& key)
    {
        dontAskKey = key;
        return *this;
    }
    int DefaultAnswer() const;
    bool HasAnswer(int id) const;
};

// What the user answered; dontAskAgain when the box's "Don't show me again." was ticked.
struct CAnswer {
    int id = Msg::IdCancel;
    bool dontAskAgain = false;
};

// Kinds of the non-modal popup notices.
enum class NoticeKind { Error = 0, Warning = 1, Information = 2 };

class IMessageHost
{
public:
    virtual ~IMessageHost() = default;

    // MAY (user-interface thread): shows the question and answers the button pressed (the
    // question's escape answer for Escape or the close box). By default it logs it and answers OK
    // for a plain notice, Cancel otherwise.
    virtual CAnswer Ask(const CQuestion& question);
    // User-interface thread. The style's buttons and icon; answers the button pressed.
    int ShowMessage(const std::string& text, unsigned style);
    // User-interface thread. Buttons of its own; answers the button pressed.
    int AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                       const CMessageOptions& options);
    // MAY (user-interface thread): shows text as a non-modal notice and returns at once; by
    // default it is logged.
    virtual void ShowNotice(NoticeKind kind, const std::string& text);
    // MAY (user-interface thread): takes every notice shown off the screen; by default nothing.
    virtual void HideNotices() {}
};


// Any thread. Answers the button pressed, or 0 when the message was posted as a notice or the
// user-interface thread did not take it up in time (callers treat 0 as no answer). With a key, an
// answer kept under it is answered without a box, and a ticked answer is kept (never Cancel of a
// set that has a Cancel button).
int Ask(const CQuestion& question);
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
// The open-prompt count: above 0 while a question or a dialog asked through this file is shown
// (the housekeeping timer does nothing meanwhile).
int GetOpenPromptCount();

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
