#pragma once
// The program's message box: every notice and question of the model goes through the installed
// message host. The user interface installs the real box; without it a message goes to the log
// and is answered OK when it is a plain notice, Cancel otherwise.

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
constexpr unsigned DefButton2 = 0x100;
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr int IdHelp = 57670;
} // namespace Msg

// One button of the program's message box.
struct CMessageButton {
    std::string caption;
    int id = 0;
    bool isDefault = false;
    int helpTopic = -1; // a "&Help" button: opens this topic and keeps the box open
};

class IMessageHost
{
public:
    virtual ~IMessageHost() = default;

    // Shows text with the style's buttons and icon and answers the button pressed; callable from
    // any thread (a worker's box is shown by the user-interface thread).
    virtual int ShowMessage(const std::string& text, unsigned style);
    // A question with buttons of its own; answers the id of the button pressed.
    virtual int AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons);
};

// The installed host (never null); installing null restores the default. Answers the previous.
IMessageHost& GetMessageHost();
IMessageHost* SetMessageHost(IMessageHost* host);
