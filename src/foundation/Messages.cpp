/*
 * Brings messages and questions from any thread to the message host on the user-interface thread.
 * The helpers build a CQuestion and pass it to the free Ask, which tries a kept answer first, then
 * turns the question into a notice for a posting thread, and otherwise waits for the
 * user-interface thread to show it. An answer of 0 means that no one was asked. Notices are posted
 * without waiting. The wait limit and the open-prompt count are atomics because all threads share
 * them.
 */
#include "foundation/Messages.h"

#include <atomic>

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"

namespace {

// A minute, as the assertion dialog waits: long enough for a busy user-interface thread, short
// enough that a worker the user-interface thread is waiting for gets free again.
std::atomic<int> g_waitLimitMs{60000};

// The open-prompt count: questions and dialogs being shown through ShowOnUiThread.
std::atomic<int> g_openPrompts{0};

// Counts a prompt for as long as the object lives, so the count also drops when showing throws.
// Nested prompts add up.
class COpenPrompt
{
public:
    COpenPrompt() { ++g_openPrompts; }
    ~COpenPrompt() { --g_openPrompts; }
    COpenPrompt(const COpenPrompt&) = delete;
    COpenPrompt& operator=(const COpenPrompt&) = delete;
};

// Runs show on the user-interface thread; answers its result, or 0 when it was not taken up.
template <class Show>
int ShowOnUiThread(const std::string& text, Show show)
{
    // Already on the right thread, so show runs directly; posting and then waiting here would make
    // the thread wait for itself.
    if (IsUiThread()) {
        COpenPrompt open;
        return show();
    }
    int answer = 0;
    if (!PostToUiThreadAndWait(
            [&] {
                COpenPrompt open;
                answer = show();
            },
            g_waitLimitMs.load())) {
        // The caller learns no more than the 0, so the text is kept in the log.
        std::string line = "Message not shown, the user-interface thread did not answer: " + text + "\n";
        WriteLogText(line);
        return 0;
    }
    return answer;
}

NoticeKind NoticeKindOf(unsigned style)
{
    const unsigned icon = style & Msg::IconMask;
    // The values 0 here and 2 below are compared with the whole style, not its button bits: a
    // style with anything else set is judged by its icon. Whatever matches neither test, a
    // question icon included, becomes a warning.
    if (style == 0 || icon == Msg::IconStop)
        return NoticeKind::Error;
    if (style == 2 || icon == Msg::IconInformation)
        return NoticeKind::Information;
    return NoticeKind::Warning;
}

void PostNotice(NoticeKind kind, const std::string& text)
{
    // kind and text are captured by value, because the caller may have returned before the notice
    // is shown.
    PostToUiThread([kind, text] { FoundationHost().messages.Get().ShowNotice(kind, text); });
}

} // namespace

namespace {
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
} // namespace

CQuestion CQuestion::FromStyle(const std::string& text, unsigned style)
{
    CQuestion q;
    q.text = text;
    // A style of 0 or more later marks the question as a message made from style bits: the base
    // host's Ask and the free Ask both test for it.
    q.style = static_cast<int>(style);
    q.options.rightAligned = false;
    switch (style & Msg::ButtonMask) {
    case Msg::OkCancel: q.buttons = {{"OK", Msg::IdOk}, {"Cancel", Msg::IdCancel}}; break;
    case 2: q.buttons = {{"&Abort", IdAbort}, {"&Retry", IdRetry}, {"&Ignore", IdIgnore}}; break;
    case Msg::YesNoCancel: q.buttons = {{"&Yes", Msg::IdYes}, {"&No", Msg::IdNo}, {"Cancel", Msg::IdCancel}}; break;
    case Msg::YesNo: q.buttons = {{"&Yes", Msg::IdYes}, {"&No", Msg::IdNo}}; break;
    case 5: q.buttons = {{"&Retry", IdRetry}, {"Cancel", Msg::IdCancel}}; break;
    default: q.buttons = {{"OK", Msg::IdOk}}; break;
    }
    // Bits 8 to 11 hold the index of the default button: 0x100 picks the second. An index past the
    // end, such as 0x300 with two buttons, falls back to the first, so exactly one button is
    // marked.
    const size_t defaultIndex = (style >> 8) & 0xF;
    q.buttons[defaultIndex < q.buttons.size() ? defaultIndex : 0].isDefault = true;
    switch (style & Msg::IconMask) {
    case Msg::IconStop: q.options.icon = Msg::IdiHand; break;
    case Msg::IconQuestion: q.options.icon = Msg::IdiQuestion; break;
    case Msg::IconExclamation: q.options.icon = Msg::IdiExclamation; break;
    case Msg::IconInformation: q.options.icon = Msg::IdiAsterisk; break;
    default: q.options.icon = 0; break;
    }
    // Escape in a box without Cancel gives its safe answer.
    const unsigned set = style & Msg::ButtonMask;
    q.escapeAnswer = set == Msg::Ok ? Msg::IdOk : set == Msg::YesNo ? Msg::IdNo : Msg::IdCancel;
    return q;
}

// The first marked button wins, then the first button; escapeAnswer serves when there are no
// buttons at all.
int CQuestion::DefaultAnswer() const
{
    for (const CMessageButton& button : buttons)
        if (button.isDefault)
            return button.id;
    return buttons.empty() ? escapeAnswer : buttons.front().id;
}

bool CQuestion::HasAnswer(int id) const
{
    for (const CMessageButton& button : buttons)
        if (button.id == id)
            return true;
    return false;
}

// Shows nothing: it logs the text and answers at once. A message with only an OK button counts as
// confirmed, anything else as cancelled, whatever its default button. The false for dontAskAgain
// keeps such an answer from being stored.
CAnswer IMessageHost::Ask(const CQuestion& question)
{
    std::string line = (question.style >= 0 ? "Message: " : "Question: ") + question.text + "\n";
    WriteLogText(line);
    const bool notice = question.style >= 0 && (question.style & Msg::ButtonMask) == Msg::Ok;
    return {notice ? Msg::IdOk : Msg::IdCancel, false};
}

int IMessageHost::ShowMessage(const std::string& text, unsigned style)
{
    // This is the host's own Ask, so kept answers and the change of thread, which the free
    // functions provide, play no part here.
    return Ask(CQuestion::FromStyle(text, style)).id;
}

int IMessageHost::AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                                 const CMessageOptions& options)
{
    CQuestion q;
    q.text = text;
    q.buttons = buttons;
    q.options = options;
    return Ask(q).id;
}

void IMessageHost::ShowNotice(NoticeKind /*kind*/, const std::string& text)
{
    std::string line = "Notice: " + text + "\n";
    WriteLogText(line);
}

bool IsPostingThread()
{
    // A thread without a context, or with one of another type, gives a null worker and so counts
    // as not posting.
    auto* worker = dynamic_cast<ThKvw*>(GetThreadContext());
    return worker && worker->m_postMessages && !IsUiThread();
}

// Applies to waits of all threads that begin afterwards; a wait already running keeps the limit it
// started with.
void SetMessageWaitLimit(int milliseconds) { g_waitLimitMs = milliseconds; }

int GetOpenPromptCount() { return g_openPrompts.load(); }

int Ask(const CQuestion& question)
{
    const bool keyed = !question.dontAskKey.empty();
    int kept = 0;
    // Looked up before any change of thread, so a kept answer costs no wait and also reaches a
    // posting thread. It is returned as stored, without checking that the question still offers
    // it.
    if (keyed && FoundationHost().appServices.Get().GetKeptAnswer(question.dontAskKey, kept))
        return kept;
    // A posting thread must not block on the user: it leaves a notice and goes on with 0, so its
    // callers have to cope with a question that got no answer.
    if (IsPostingThread() && PlatformHost().uiPoster.IsAnswered()) {
        PostNotice(question.style >= 0 ? NoticeKindOf(static_cast<unsigned>(question.style)) : NoticeKind::Warning,
                   question.text);
        return 0;
    }
    CAnswer answer;
    if (!ShowOnUiThread(question.text, [&] {
            answer = FoundationHost().messages.Get().Ask(question);
            // Just says that the question was shown; the real answer travels through the captured
            // variable, so its id can't be mistaken for the 0 of a failed wait.
            return 1;
        }))
        return 0;
    // Cancel isn't remembered where the question offers it as a button, since it would then cancel
    // silently each time. IdCancel from a question without that button can still be kept.
    const bool cancelled = answer.id == Msg::IdCancel && question.HasAnswer(Msg::IdCancel);
    if (keyed && answer.dontAskAgain && !cancelled)
        FoundationHost().appServices.Get().KeepAnswer(question.dontAskKey, answer.id);
    return answer.id;
}

int SafeMessageBox(const std::string& text, unsigned style) { return Ask(CQuestion::FromStyle(text, style)); }

int SafeAsk(const std::string& text, const std::vector<CMessageButton>& buttons, const CMessageOptions& options)
{
    CQuestion q;
    q.text = text;
    q.buttons = buttons;
    q.options = options;
    return Ask(q);
}

// Skips the kept answers and the posting-thread check, so even a posting worker waits here. The
// text is used only for the log when the wait fails.
int AskOnUiThread(const std::string& text, const std::function<int()>& show) { return ShowOnUiThread(text, show); }

void ShowPopupError(const std::string& text) { PostNotice(NoticeKind::Error, text); }
void ShowPopupWarning(const std::string& text) { PostNotice(NoticeKind::Warning, text); }
void ShowPopupInfo(const std::string& text) { PostNotice(NoticeKind::Information, text); }
void HidePopupNotices() { PostToUiThread([] { FoundationHost().messages.Get().HideNotices(); }); }

// The No button carries IdCancel, not IdNo. Every result but IdYes gives false, also the 0 of a
// question that was never shown.
bool AskYesNo(const std::string& text, int icon, bool noIsDefault, int helpTopic)
{
    std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, !noIsDefault}, {"&No", Msg::IdCancel, noIsDefault}};
    if (helpTopic)
        buttons.push_back({"&Help", Msg::IdHelp, false, helpTopic});
    CMessageOptions options;
    options.icon = icon;
    return SafeAsk(text, buttons, options) == Msg::IdYes;
}

// The caller passes the same okToAll for a whole run of items: once the user picks that button it
// turns true, and later calls answer IdOk without asking. The result is IdOk, IdCancel for a
// skipped item, or 7 for the extra button.
int AskOkSkipOkToAll(const std::string& text, bool& okToAll, const char* okToAllText, const char* extraText,
                     int helpTopic, bool mnemonics)
{
    if (okToAll)
        return Msg::IdOk;
    // These ids need to differ only from those of the other buttons in this box. The first is
    // turned into IdOk below, the second goes out to the caller as it is.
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
    // Takes in the 0 of a question that was not shown, so an item nobody decided on is skipped,
    // not accepted.
    default:
        return Msg::IdCancel;
    }
}

// Answers IdYes to replace, IdNo to join both chains and IdCancel to leave them. A 0 can come back
// too when nobody was asked, and callers must not take it for consent.
int AskReplaceLinkChain()
{
    return SafeAsk("This item is already linked to some other link chain.\n\nReplacing the link will unlink it from "
                   "its previous chain\nand link it to the current link chain.\n\nLinking together will link "
                   "together both chains to create\none large link chain.",
                   {{"&Replace", Msg::IdYes, true}, {"&Link Together", Msg::IdNo}, {"&Cancel", Msg::IdCancel},
                    {"&Help", Msg::IdHelp, false, 48}});
}
