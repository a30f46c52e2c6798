// The e-mail in the selector and the views: its icons, bold while unread, its caption and grid
// row, its read state, the show-only filters, its search type, its menus and the offer to
// encrypt a body again that was shown decrypted.

#include "email/EMailData.h"
#include "app/App.h"
#include "app/AppHost.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/AppSettings.h"
#include "app/MenuMgr.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "email/HeaderVisibility.h"
#include "email/ReceivedDecryption.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/CommandIds.h"
#include "foundation/DisplayLine.h"
#include "foundation/RtfString.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/AsciiText.h"

namespace {

constexpr int kIconFailed = 112;
constexpr int kIconBeingSent = 44;
constexpr int kIconExtraItems = 56;
constexpr int kIconConfirmation = 63;
constexpr int kIconAutoEncrypted = 64;
constexpr int kIconEncryptedBody = 107;
constexpr int kIconWillBeEncrypted = 31;
constexpr int kAbortCommand = 1080;
constexpr int kSaveAllAttachmentsCommand = 1478;
constexpr int kFirstEncodingMenuCommand = 4010;

// The buttons an e-mail adds to the item toolbar: command, image, name, 0, the toolbar's kind.
const CItemToolbarButton kEMailButtons[] = {
    {860, 71, "Send", 0, 3},
    {61668, 59, "Resend", 0, 3},
    {863, 69, "Reply", 0, 3},
    {867, 70, "Forward E-Mail", 0, 5},
    {0, -1, "---- Separator", 0, 0},
    {919, 65, "View Address Book", 0, 5},
    {859, 106, "Filter Unread E-Mail", 0, 5},
    {1160, 53, "Encrypt E-Mail", 0, 5},
    {1203, 54, "Decrypt Unread E-Mail", 0, 5},
};

bool IsRecipientColumn(const std::string& column)
{
    for (const char* name : {"To", "Cc", "Bcc", "From", "ReplyTo"})
        if (column == name)
            return true;
    return false;
}

// A child's text as the selector shows it: no commands, no end marker, runs of other code pages
// in the system code page.
std::string DisplayTextOf(CElementData* child)
{
    std::string text = child->AsDocument()
                           ? child->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY | TF_NO_END | TF_SYSTEM_CP, -1)
                           : child->GetText();
    StripFormatting(text);
    while (!text.empty() && text.back() == '\x17')
        text.pop_back();
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return text;
}

std::vector<std::string> SplitAtTabs(const std::string& text)
{
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t end = text.find('\t', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

bool AutoEncrypted(const CEMailData& mail)
{
    return (mail.IsSent() && mail.HasFlag(CEMailData::EF_SENT_ENCRYPTED)) ||
           (mail.IsReceived() && mail.HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
}

// The encryption mark: 64 encrypted or decrypted on the way, 107 an encrypted body, 31 a message
// that will go out encrypted to its recipients; 0 for none.
int EncryptionIcon(CEMailData& mail)
{
    if (AutoEncrypted(mail))
        return kIconAutoEncrypted;
    if (IsEMailEncrypted(&mail))
        return kIconEncryptedBody;
    AutoEncryptionSettings settings;
    if (!mail.IsSent() && !mail.IsReceived() &&
        CheckAutoEncryptionRecipients(GetRecipientAddresses(&mail), settings, false) == 1)
        return kIconWillBeEncrypted;
    return 0;
}

} // namespace

int CEMailData::GetItemIcon()
{
    const bool html = HasHtmlBody();
    if (IsSent())
        return html ? 96 : 36;
    if (IsReceived())
        return html ? 114 : 113;
    return html ? 95 : 34;
}

int CEMailData::GetKindIcon()
{
    if (HasFlag(EF_SENDING_FAILED))
        return kIconFailed;
    if (m_queueEntry)
        return kIconBeingSent;
    return GetItemIcon();
}

void CEMailData::AppendKindStatusIcons(std::string& line)
{
    if (!HasOnlyStructure())
        DisplayLine::AppendIcon(line, kIconExtraItems);
    if (HasFlag(EF_DELIVERY_CONFIRMATION))
        DisplayLine::AppendIcon(line, kIconConfirmation);
    if (const int icon = EncryptionIcon(*this))
        DisplayLine::AppendIcon(line, icon);
    CFormData::AppendKindStatusIcons(line);
}

int CEMailData::GetIconCount()
{
    int count = CFormData::GetIconCount();
    if (!HasOnlyStructure())
        ++count;
    if (HasFlag(EF_DELIVERY_CONFIRMATION))
        ++count;
    if (EncryptionIcon(*this))
        ++count;
    return count;
}

int CEMailData::GetTextStyleMask()
{
    const int mask = CFormData::GetTextStyleMask();
    return IsRead() ? mask : mask | DLF_BOLD;
}

void CEMailData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    std::string text;
    if (m_total != 0) {
        text = m_remaining != 0 ? "(" + std::to_string(m_total - m_remaining + 1) + "/" + std::to_string(m_total) + ") "
                                : std::string("(done) ");
        if (CElementData* subject = FindChildByCaption("Subject", 0, 1, true))
            text += "\"" + DisplayTextOf(subject) + "\" ";
    } else if (!GetGridCaption(text, maxLength, true)) {
        CFormData::GetCaptionText(out, maxLength, decorated);
        return;
    }
    std::string prefix;
    GetCaptionPrefix(prefix);
    out = prefix + text;
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

bool CEMailData::GetGridCaption(std::string& out, int maxLength, bool rowForm)
{
    (void)maxLength;
    CCollectionData* parent = GetParent();
    if (!parent || !parent->FindGridHeader())
        return false;
    const std::vector<std::string> columns = SplitAtTabs(parent->GetGridHeaderText());
    const int cellLimit = parent->GetGridHeaderValue();
    std::vector<std::string> pieces;
    for (const std::string& column : columns) {
        std::string cell;
        if (CElementData* child = FindChildByCaption(column, 0, 1, true)) {
            if (IsRecipientColumn(column) && child->AsField())
                cell = GetRecipientDisplayNames(child->GetText());
            else
                cell = DisplayTextOf(child);
        }
        if (cellLimit > 0 && int(cell.size()) > cellLimit)
            cell = cell.substr(0, size_t(cellLimit)) + "...";
        pieces.push_back(rowForm ? cell : column + ": " + cell);
    }
    // The caption pattern's own pieces, but those naming a field the e-mail has.
    bool pattern = false;
    for (const std::string& piece : SplitAtTabs(GetCaption())) {
        pattern = pattern || piece.find("::") != std::string::npos;
        const size_t open = piece.rfind('<');
        if (pattern && !piece.empty() && piece.back() == '>' && open != std::string::npos &&
            FindChildByCaption(piece.substr(open + 1, piece.size() - open - 2), 0, 1, true))
            continue;
        if (!piece.empty())
            pieces.push_back(piece);
    }
    if (rowForm && pieces.size() < columns.size())
        pieces.resize(columns.size());
    out.clear();
    for (size_t i = 0; i < pieces.size(); ++i)
        out += (i ? std::string(1, rowForm ? '\t' : '\n') : std::string()) + pieces[i];
    while (!rowForm && !out.empty() && out.back() == '\n')
        out.pop_back();
    return true;
}

std::string CEMailData::GetSelectorCaption()
{
    std::string text;
    if (GetGridCaption(text, -1, false))
        return text;
    return GetDisplayCaption(-1, false);
}

std::string CEMailData::GetIconTip(int icon)
{
    if (icon == kIconWillBeEncrypted)
        return "This e-mail will be sent encrypted";
    return CFormData::GetIconTip(icon);
}

std::string CEMailData::GetCaptionCopy() { return GetDisplayCaption(-1, false); }

int CEMailData::GetSearchType() const
{
    if (IsReceived())
        return IsRead() ? 0x8000000 : 0x4000000;
    if (IsSent())
        return 0x10000000;
    return 0x20000000;
}

void CEMailData::MarkRead()
{
    if (IsRead())
        return;
    SetFlag(EF_READ, true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    if (CCollectionData* parent = GetParent())
        parent->SetContainsMarked(false);
    SetModified(true);
    if (CApp* app = GetApp())
        app->NewMail().MarkNewMailRead(this);
}

CElementView* CEMailData::CreateView()
{
    CElementView* view = CFormData::CreateView();
    if (!view)
        return nullptr;
    FillFromAccounts(nullptr);
    MarkRead();
    return view;
}

bool CEMailData::EnterEditMode()
{
    if (m_queueEntry)
        SetFlag(EF_QUEUE_NOTICE_SHOWN, false);
    CElementData* target = nullptr;
    const int current = GetCurrentChildIndex(3);
    if (current >= 0) {
        target = GetChild(current, 3);
    } else {
        CElementData* subject = IsSent() ? nullptr : FindChildByCaption("Subject", 0, 1, true);
        if (subject && DisplayTextOf(subject).empty())
            target = subject;
        else if (CElementData* message = FindChildByCaption("Message", 0, 1, true))
            target = message;
        else if (const int last = GetLastVisibleChild(3); last >= 0)
            target = GetChild(last, 3);
    }
    if (!target)
        return false;
    MarkRead();
    // A new e-mail's field windows are made by its own window at the next view update: the field
    // becomes current now and enters its edit mode then.
    if (!target->GetView() && !target->CreateView()) {
        target->MakeCurrent(false, false, 0);
        RequestEnterEditMode(false);
        return true;
    }
    return target->EnterEditMode();
}

bool CEMailData::ActivateTopic()
{
    // Activation alone leaves the message unread.
    if (!IsRead() && NewestUnread == this)
        NewestUnread = nullptr;
    return CFormData::ActivateTopic();
}

void CEMailData::UpdateCollapse()
{
    if (!IsRead()) {
        if (NewestUnread == this)
            NewestUnread = nullptr;
        MarkRead();
    }
    CFormData::UpdateCollapse();
}

bool CEMailData::ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result)
{
    bool passes = false;
    switch (command) {
    case ID_VIEW_UNREAD_EMAIL:
    case ID_VIEW_TODO: passes = HasAttr(Attr::Todo); break;
    case ID_VIEW_RECEIVED_EMAIL: passes = IsReceived(); break;
    case ID_VIEW_SENT_EMAIL: passes = IsSent(); break;
    case ID_VIEW_READY_EMAIL: passes = !IsReceived() && !IsSent(); break;
    case ID_VIEW_UNSENT_EMAIL: passes = !IsNotUnsent(); break;
    case ID_VIEW_ALL_EMAIL: passes = true; break;
    default: return CFormData::ApplyOwnViewFilter(command, onlyMarked, invert, keepMarked, result);
    }
    if (onlyMarked && !IsFilterMarked()) {
        SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
        result = false;
        return true;
    }
    if (keepMarked && IsFilterMarked()) {
        result = true;
        return true;
    }
    result = passes != invert;
    SetFilterMark(result);
    SetDisplayState(GetDisplayState() & ~(1u << 1));
    const uint32_t flags = GetLayoutFlags();
    SetLayoutFlagsRaw(result ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
    return true;
}

void AppendEncodingMenu(CKorvaneMenu& menu, size_t* position, CEMailData* mail)
{
    auto popup = std::make_shared<CKorvaneMenu>();
    for (int row = 0; row < GetEncodingMenuCount(); ++row) {
        if (GetEncodingMenuCodePage(row) == -1)
            popup->AppendSeparator();
        else
            popup->AppendCheckItem(GetEncodingMenuName(row), kFirstEncodingMenuCommand + row,
                                   mail && mail->IsEncodingRowChecked(row));
    }
    if (!position) {
        menu.AppendSeparator();
        menu.AppendPopup("Encoding", popup);
        menu.AppendSeparator();
        return;
    }
    // At the counter, reading down: a separator, the submenu, a separator.
    if (*position == 0 || menu.Entries()[*position - 1].type != CKorvaneMenu::CEntry::Separator) {
        menu.InsertSeparator(*position);
        ++*position;
    }
    menu.InsertPopup(*position, "Encoding", popup);
    ++*position;
    menu.InsertSeparator(*position);
    ++*position;
}

bool CEMailData::HasAttachmentItem()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CElementData* child = GetChildAt(i); child && child->AsAttachment())
            return true;
    return false;
}

namespace {

// Adds an e-mail's commands to its context menu, each only where the settings show it: appended,
// or inserted at a running place.
class CEMailMenuEntries
{
public:
    CEMailMenuEntries(CEMailData& email, CKorvaneMenu& menu)
        : email(email), menu(menu), host(ElementsHost().contextMenu.Get()), settingsType(email.GetSettingsType()),
          emailMenuBuilt(!host.GetMainMenuText(860).empty())
    {
    }
    void Add(const std::string& text, int command)
    {
        if (host.IsContextCommandShown(settingsType, command))
            menu.AppendItem(text, command);
    }
    // Entries named as the main window's menu names them, and only when it holds them.
    void AddFromMenu(int command)
    {
        if (const std::string text = host.GetMainMenuText(command); !text.empty())
            Add(text, command);
    }
    void Insert(const std::string& text, int command)
    {
        if (host.IsContextCommandShown(settingsType, command))
            menu.InsertItem(at++, text, command);
    }
    void InsertFromMenu(int command)
    {
        if (const std::string text = host.GetMainMenuText(command); !text.empty())
            Insert(text, command);
    }
    void InsertSeparator()
    {
        if (at > 0 && menu.Entries()[at - 1].type != CKorvaneMenu::CEntry::Separator)
            menu.InsertSeparator(at++);
    }
    // Last in both menus: the externally referenced images and the encryption commands.
    void AddClosingBlocks()
    {
        if (email.IsReceived() && email.HasHtmlBody()) {
            menu.AppendSeparator();
            Add("Show Externally Referenced Images", 61554);
        }
        if (!host.GetMainMenuText(1160).empty() || !host.GetMainMenuText(1203).empty()) {
            menu.AppendSeparator();
            AddFromMenu(1160);
            AddFromMenu(1203);
        }
    }
    void InsertOwnWindowEntries(bool queued);
    void AddSelectorEntries(bool queued);

private:
    CEMailData& email;
    CKorvaneMenu& menu;
    IContextMenuHost& host;
    const int settingsType;
    const bool emailMenuBuilt;
    size_t at = 0;
};

// The e-mail's own window: the message commands above the form's menu.
void CEMailMenuEntries::InsertOwnWindowEntries(bool queued)
{
    if (queued) {
        if (IsMailTransferRunning())
            Insert("Ab&ort", kAbortCommand);
        Insert("Remove from Sending &List", 1357);
    } else {
        if (email.IsSent())
            InsertFromMenu(61668);
        InsertFromMenu(860);
        if (!theAppSettings.alwaysSendAndStay)
            InsertFromMenu(1242);
        for (int command : {863, 1240, 867})
            InsertFromMenu(command);
        const bool first = at == 0;
        AppendEncodingMenu(menu, &at, &email);
        // Without the E-mail menu the character sets open the menu: no separator above them.
        if (first && menu.Entries()[0].type == CKorvaneMenu::CEntry::Separator) {
            menu.RemoveEntry(0);
            --at;
        }
        InsertFromMenu(1483);
        InsertFromMenu(1484);
        InsertSeparator();
        if (emailMenuBuilt && email.HasAttachmentItem()) {
            Insert("Save All Attachments ...", kSaveAllAttachmentsCommand);
            InsertSeparator();
        }
        if (!email.IsReceived())
            Insert("&Confirm Delivery", 1207);
        Insert("&Mark as Read", 65);
    }
    InsertSeparator();
}

void CEMailMenuEntries::AddSelectorEntries(bool queued)
{
    menu.AppendSeparator();
    if (queued) {
        if (IsMailTransferRunning())
            Add("Ab&ort", kAbortCommand);
        Add("Remove from Sending &List", 1357);
    } else {
        if (email.CanEdit(nullptr, false) && !host.GetMainMenuText(919).empty())
            Add("&Select Recipients...", 919);
        for (int command : {863, 1240, 867, 860})
            AddFromMenu(command);
        if (!theAppSettings.alwaysSendAndStay)
            AddFromMenu(1242);
        if (email.IsSent())
            AddFromMenu(61668);
        menu.AppendSeparator();
        AddFromMenu(1483);
        AddFromMenu(1484);
        AppendEncodingMenu(menu, nullptr, &email);
        if (emailMenuBuilt && email.HasAttachmentItem()) {
            Add("Save All Attachments ...", kSaveAllAttachmentsCommand);
            menu.AppendSeparator();
        }
        if (!email.IsReceived())
            Add("&Confirm Delivery", 1207);
        Add("&Mark as Read", 65);
    }
}

} // namespace

bool CEMailData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return CFormData::BuildContextMenu(menu);
    if (IsBuildingOwnWindowMenu(this) && menu->IsEmpty()) {
        // The e-mail's own window: the form's menu first, the message commands above it.
        CFormData::BuildContextMenu(menu);
        CEMailMenuEntries entries(*this, *menu);
        entries.InsertOwnWindowEntries(m_queueEntry != nullptr);
        entries.AddClosingBlocks();
        menu->TrimSeparators();
        return !menu->IsEmpty();
    }
    CEMailMenuEntries entries(*this, *menu);
    entries.AddSelectorEntries(m_queueEntry != nullptr);
    entries.AddClosingBlocks();
    return CFormData::BuildContextMenu(menu);
}

void CEMailData::SetReadOnly(bool on)
{
    CFormData::SetReadOnly(on);
    SetHtmlEditable(!on);
}

void CEMailData::SetHtmlEditable(bool on)
{
    auto* html = dynamic_cast<CHTMLField*>(FindChildByCaption("Message", 4, 1, true));
    if (html && html->HasView())
        FormsHost().htmlWindows.Get().SetEditMode(*html, on);
}

void CEMailData::OnSelected()
{
    CFormData::OnSelected();
    // Moving between the e-mail's own fields does not leave it.
    if (CElementData* current = CElementData::CurrentElement; current && (current == this || current->IsBelow(this)))
        return;
    CElementData* message = GetMessageField(this);
    CDocData* body = message ? message->AsDocument() : nullptr;
    const bool shownDecrypted = body && body->IsShownDecrypted();
    if (!HasFlag(EF_REENCRYPT_ON_LEAVE) && !shownDecrypted)
        return;
    SetFlag(EF_REENCRYPT_ON_LEAVE, false);
    if (!body)
        return;
    // No question while a topic removes a child: a body shown decrypted is stored sealed anyway.
    if (IsTopicRemovingChild())
        return;
    // Encrypting again asks for the password unless the body keeps the one it was shown with.
    if (DocumentHost().questions.Get().AskReencryption() && !body->EncryptNote())
        return;
    body->SetShownDecrypted(std::string());
}

int CEMailData::GetItemToolbarButtonCount() { return int(std::size(kEMailButtons)); }

const CItemToolbarButton* CEMailData::GetItemToolbarButton(int index)
{
    return index >= 0 && index < int(std::size(kEMailButtons)) ? &kEMailButtons[index] : nullptr;
}

bool CEMailData::OnSelectorKey(int key)
{
    if (key != kIconExtraItems || HasOnlyStructure())
        return CFormData::OnSelectorKey(key);
    SetExpanded(true);
    const int last = GetLastVisibleChild(2);
    CElementData* child = last >= 0 ? GetChild(last, 2) : nullptr;
    if (!child)
        return true;
    if (CCollectionData* topic = child->AsCollection())
        topic->SetExpanded(true);
    child->MakeCurrent(false, false, 0);
    child->ShowInSelector();
    return true;
}

CElementData* CEMailData::ResolveGridChild(CElementData* child)
{
    if (IsExpandedInCurrentMode() && !::IsEMailHeaderField(child))
        return child;
    return this;
}

// ---- The E-mail menu -------------------------------------------------------------------------------

namespace {

struct CEMailMenuEntry {
    int command;
    const char* text;
};
// The top block, in menu order.
const CEMailMenuEntry kEMailMenuBlock[] = {
    {kAbortCommand, "Ab&ort"},
    {1357, "Remove from Sending &List"},
    {1356, "Show &Progress"},
    {1293, "Setu&p..."},
};

bool IsBlockCommand(const CMenuEntry& entry)
{
    if (entry.type != CMenuEntry::Command)
        return false;
    for (const CEMailMenuEntry& block : kEMailMenuBlock)
        if (entry.command == uint32_t(block.command))
            return true;
    return false;
}

bool IsQueuedEMail(CElementData* item)
{
    CEMailData* mail = item ? item->AsEMail() : nullptr;
    return mail && mail->GetSendingQueueEntry();
}

} // namespace

CEMailMenuState CurrentEMailMenuState()
{
    CEMailMenuState state;
    state.transferRunning = IsMailTransferRunning();
    CElementData* current = CElementData::CurrentElement;
    state.currentQueued = IsQueuedEMail(current) || (current && IsQueuedEMail(current->GetParent()));
    state.progressAvailable = AppHost().mailAtExit.Get().CanShowMailProgress();
    state.noDefaultAccount = !g_pDefaultMailAccount();
    return state;
}

bool UpdateEMailMenu(CBuiltMenu& menu, const CEMailMenuState& state)
{
    const bool wanted[] = {state.transferRunning, state.currentQueued, state.progressAvailable,
                           state.noDefaultAccount};
    std::vector<CMenuEntry> block;
    for (size_t i = 0; i < std::size(kEMailMenuBlock); ++i) {
        if (!wanted[i])
            continue;
        CMenuEntry entry;
        entry.text = kEMailMenuBlock[i].text;
        entry.command = uint32_t(kEMailMenuBlock[i].command);
        block.push_back(entry);
    }
    size_t present = 0;
    while (present < menu.entries.size() && IsBlockCommand(menu.entries[present]))
        ++present;
    if (std::equal(block.begin(), block.end(), menu.entries.begin(), menu.entries.begin() + long(present)) &&
        block.size() == present)
        return false;
    const bool separatorBelow =
        present < menu.entries.size() && menu.entries[present].type == CMenuEntry::Separator;
    menu.entries.erase(menu.entries.begin(), menu.entries.begin() + long(present));
    if (block.empty()) {
        if (present > 0 && separatorBelow)
            menu.entries.erase(menu.entries.begin());
        return true;
    }
    if (present == 0 || !separatorBelow) {
        CMenuEntry separator;
        separator.type = CMenuEntry::Separator;
        menu.entries.insert(menu.entries.begin(), separator);
    }
    menu.entries.insert(menu.entries.begin(), block.begin(), block.end());
    return true;
}
