#include "foundation/Messages.h"

#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/HostSlot.h"
#include "platform/UiBridge.h"

namespace {

CHostSlot<IMessageHost> g_host("foundation: messages");

// A minute, as the assertion dialog waits: long enough for a busy user-interface thread, short
// enough that a worker the user-interface thread is waiting for gets free again.
std::atomic<int> g_waitLimitMs{60000};

// Runs show on the user-interface thread; answers its result, or 0 when it was not taken up.
template <class Show>
int ShowOnUiThread(const std::string& text, Show show)
{
    if (IsUiThread())
        return show();
    int answer = 0;
    if (!PostToUiThreadAndWait([&] { answer = show(); }, g_waitLimitMs.load())) {
        std::string line = "Message not shown, the user-interface thread did not answer: " + text + "\n";
        WriteLogText(line);
        return 0;
    }
    return answer;
}

NoticeKind NoticeKindOf(unsigned style)
{
    const unsigned icon = style & Msg::IconMask;
    if (style == 0 || icon == Msg::IconStop)
        return NoticeKind::Error;
    if (style == 2 || icon == Msg::IconInformation)
        return NoticeKind::Information;
    return NoticeKind::Warning;
}

void PostNotice(NoticeKind kind, const std::string& text)
{
    PostToUiThread([kind, text] { GetMessageHost().ShowNotice(kind, text); });
}

} // namespace

int IMessageHost::ShowMessage(const std::string& text, unsigned style)
{
    std::string line = "Message: " + text + "\n";
    WriteLogText(line);
    return (style & Msg::ButtonMask) == Msg::Ok ? Msg::IdOk : Msg::IdCancel;
}

int IMessageHost::AskWithButtons(const std::string& text, const std::vector<CMessageButton>& /*buttons*/,
                                 const CMessageOptions& /*options*/)
{
    std::string line = "Question: " + text + "\n";
    WriteLogText(line);
    return Msg::IdCancel;
}

void IMessageHost::ShowNotice(NoticeKind /*kind*/, const std::string& text)
{
    std::string line = "Notice: " + text + "\n";
    WriteLogText(line);
}

IMessageHost& GetMessageHost() { return g_host.Get(); }
IMessageHost* SetMessageHost(IMessageHost* host) { return g_host.Install(host); }

bool IsPostingThread()
{
    auto* worker = dynamic_cast<ThKvw*>(GetThreadContext());
    return worker && worker->m_postMessages && !IsUiThread();
}

void SetMessageWaitLimit(int milliseconds) { g_waitLimitMs = milliseconds; }

int SafeMessageBox(const std::string& text, unsigned style)
{
    if (IsPostingThread() && GetUiPoster()) {
        PostNotice(NoticeKindOf(style), text);
        return 0;
    }
    return ShowOnUiThread(text, [&] { return GetMessageHost().ShowMessage(text, style); });
}

int SafeAsk(const std::string& text, const std::vector<CMessageButton>& buttons, const CMessageOptions& options)
{
    if (IsPostingThread() && GetUiPoster()) {
        PostNotice(NoticeKind::Warning, text);
        return 0;
    }
    return ShowOnUiThread(text, [&] { return GetMessageHost().AskWithButtons(text, buttons, options); });
}

int AskOnUiThread(const std::string& text, const std::function<int()>& show) { return ShowOnUiThread(text, show); }

void ShowPopupError(const std::string& text) { PostNotice(NoticeKind::Error, text); }
void ShowPopupWarning(const std::string& text) { PostNotice(NoticeKind::Warning, text); }
void ShowPopupInfo(const std::string& text) { PostNotice(NoticeKind::Information, text); }
void HidePopupNotices() { PostToUiThread([] { GetMessageHost().HideNotices(); }); }

bool AskYesNo(const std::string& text, int icon, bool noIsDefault, int helpTopic)
{
    std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, !noIsDefault}, {"&No", Msg::IdCancel, noIsDefault}};
    if (helpTopic)
        buttons.push_back({"&Help", Msg::IdHelp, false, helpTopic});
    CMessageOptions options;
    options.icon = icon;
    return SafeAsk(text, buttons, options) == Msg::IdYes;
}

int AskOkSkipOkToAll(const std::string& text, bool& okToAll, const char* okToAllText, const char* extraText,
                     int helpTopic, bool mnemonics)
{
    if (okToAll)
        return Msg::IdOk;
    constexpr int kOkToAll = 6;
    constexpr int kExtra = 7;
    std::vector<CMessageButton> buttons = {{"OK", Msg::IdOk, true}, {mnemonics ? "&Skip" : "Skip", Msg::IdCancel}};
    buttons.push_back({okToAllText ? okToAllText : (mnemonics ? "OK to &All" : "OK to All"), kOkToAll});
    if (extraText)
        buttons.push_back({extraText, kExtra});
    if (helpTopic)
        buttons.push_back({mnemonics ? "&Help" : "Help", Msg::IdHelp, false, helpTopic});
    CMessageOptions options;
    options.topmost = true;
    options.keyboardAnswers = mnemonics;
    switch (SafeAsk(text, buttons, options)) {
    case kOkToAll:
        okToAll = true;
        return Msg::IdOk;
    case Msg::IdOk:
        return Msg::IdOk;
    case kExtra:
        return kExtra;
    default:
        return Msg::IdCancel;
    }
}

int AskReplaceLinkChain()
{
    return SafeAsk("This item is already linked to some other link chain.\n\nReplacing the link will unlink it from "
                   "its previous chain\nand link it to the current link chain.\n\nLinking together will link "
                   "together both chains to create\none large link chain.",
                   {{"&Replace", Msg::IdYes, true}, {"&Link Together", Msg::IdNo}, {"&Cancel", Msg::IdCancel},
                    {"&Help", Msg::IdHelp, false, 48}});
}
