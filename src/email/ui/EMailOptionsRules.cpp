/*
 * Turns stored e-mail settings into the values that option pages edit and back again, and holds
 * the rules behind those pages. Each Load function builds a value struct from CAppSettings, and
 * the matching Store function writes an edited struct back. Loading narrows most choice indexes to
 * their legal range, while storing mostly writes them as given, so callers must hand back indexes
 * that are in range. The grid functions edit a column list in memory between parsing and joining
 * it. The last functions leave plain values behind: they create a data file on disk, show a
 * message on failure, and close and reopen the view of the current e-mail.
 */
#include "email/ui/EMailOptionsRules.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "email/EMailData.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"

namespace {

// Settings keep switches as int, so every switch is stored as exactly 0 or 1, even if another
// nonzero value was loaded.
int Flag(bool on) { return on ? 1 : 0; }

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

} // namespace

// The code page does not live in CAppSettings, so it comes in as a separate argument and leaves
// through a reference in the store function.
CEMailGeneralValues LoadEMailGeneralValues(const CAppSettings& settings, int sendingCodepage)
{
    CEMailGeneralValues values;
    values.sendingCodepage = sendingCodepage;
    values.ctrlEnterSending = settings.ctrlEnterEmailSending;
    values.showAbForNewMessages = settings.showAbForNewMessages != 0;
    values.showAbWhenForward = settings.showAbWhenForward != 0;
    // One switch stands for two settings. Loading reads the outgoing one, and storing writes the
    // same value to both outgoing and incoming.
    values.showNewMailIcon = settings.showNewMailIconForOutgoingMail != 0;
    values.filterUnreadOnIconClick = settings.redEnvelopeTogglesMailFilterUnread != 0;
    values.editSentAndReceived = settings.editSentAndReceived != 0;
    values.defaultFormat = Clamp(settings.defaultEMailFormat, 0, 1);
    return values;
}

void StoreEMailGeneralValues(const CEMailGeneralValues& values, CAppSettings& settings, int& sendingCodepage)
{
    sendingCodepage = values.sendingCodepage;
    settings.ctrlEnterEmailSending = values.ctrlEnterSending;
    settings.showAbForNewMessages = Flag(values.showAbForNewMessages);
    settings.showAbWhenForward = Flag(values.showAbWhenForward);
    settings.showNewMailIconForOutgoingMail = Flag(values.showNewMailIcon);
    settings.showNewMailIconForIncomingMail = Flag(values.showNewMailIcon);
    settings.redEnvelopeTogglesMailFilterUnread = Flag(values.filterUnreadOnIconClick);
    settings.editSentAndReceived = Flag(values.editSentAndReceived);
    settings.defaultEMailFormat = values.defaultFormat;
}

CMailReceivingValues LoadMailReceivingValues(const CAppSettings& settings)
{
    CMailReceivingValues values;
    values.playSound = settings.playEMailSound != 0;
    values.sound = settings.eMailSound;
    values.includeAttachmentAsText = settings.includeAttachmentAsText != 0;
    values.processHtmlAsAttachment = settings.processHtmlAsAttachment != 0;
    values.autoShowProgress = settings.autoShowReceivingProgress != 0;
    values.retryWhenBroken = settings.retryReceiveWhenBroken != 0;
    // Two settings fold into one three-way choice. With showHeaderBeforeDownloading off the result
    // is 0, whatever the list setting holds. With it on, a list setting of 0 gives 1 and a setting
    // of 1 gives 2.
    values.review = settings.showHeaderBeforeDownloading ? Clamp(settings.listAllMessagesBeforeDownloading + 1, 1, 2) : 0;
    values.bigMessagesOnly = Clamp(settings.showHeaderForBigMessages, 0, 1);
    values.sizeKb = settings.messageSizeToShowTitle;
    values.deliveryConfirmation = Clamp(settings.sendDeliveryConfirmation, 0, 2);
    values.logLocation = settings.saveMailSorting != 0;
    return values;
}

void StoreMailReceivingValues(const CMailReceivingValues& values, CAppSettings& settings)
{
    settings.playEMailSound = Flag(values.playSound);
    settings.eMailSound = values.sound;
    settings.includeAttachmentAsText = Flag(values.includeAttachmentAsText);
    settings.processHtmlAsAttachment = Flag(values.processHtmlAsAttachment);
    settings.autoShowReceivingProgress = Flag(values.autoShowProgress);
    settings.retryReceiveWhenBroken = Flag(values.retryWhenBroken);
    // Choice 0 only switches the review off and leaves listAllMessagesBeforeDownloading as it was.
    // Without this branch, review - 1 would store -1 there.
    if (values.review == 0) {
        settings.showHeaderBeforeDownloading = 0;
    } else {
        settings.showHeaderBeforeDownloading = 1;
        settings.listAllMessagesBeforeDownloading = values.review - 1;
    }
    settings.showHeaderForBigMessages = values.bigMessagesOnly;
    settings.messageSizeToShowTitle = values.sizeKb;
    settings.sendDeliveryConfirmation = values.deliveryConfirmation;
    settings.saveMailSorting = Flag(values.logLocation);
}

// Each dependent control follows its parent choice. The size limit needs both a review and the
// big-messages choice: review 0 with bigMessagesOnly 1 still leaves it disabled.
CMailReceivingEnabling GetMailReceivingEnabling(const CMailReceivingValues& values)
{
    const bool reviewing = values.review != 0;
    return {values.playSound, reviewing, reviewing && values.bigMessagesOnly == 1};
}

// Versions below 8 map to index 0, 8 to 0, 9 and above to 1.
int SendInVersionIndex(int version) { return version < 8 ? 0 : Clamp(version - 8, 0, 1); }

// Inverse of SendInVersionIndex for 8 and 9 only. A stored 7 loads as index 0 and is written back
// as 8, and a stored 10 comes back as 9.
int SendInVersionOfIndex(int index) { return Clamp(index, 0, 1) + 8; }

// Two of the values come from the account switches rather than the settings, so both objects must
// be passed here and to the store function.
CMailSendingValues LoadMailSendingValues(const CAppSettings& settings, const CMailAccountSwitches& switches)
{
    CMailSendingValues values;
    values.enable8bit = switches.enable8bit;
    values.showReplyTo = switches.showReplyTo;
    values.sendAndStay = settings.alwaysSendAndStay != 0;
    values.defaultFooter = settings.enableDefaultFooter != 0;
    values.attachmentNameAsText = settings.addAttachNameToMessageText != 0;
    values.retryWhenBroken = settings.retrySendWhenBroken != 0;
    values.autoShowProgress = settings.autoShowSendingProgress != 0;
    values.replaceAttachmentsAfterSending = settings.replaceAttachmentWithPathAfterSending != 0;
    values.logLocation = settings.saveSentMailLocation != 0;
    values.versionIndex = SendInVersionIndex(settings.sendInVersion);
    return values;
}

void StoreMailSendingValues(const CMailSendingValues& values, CAppSettings& settings, CMailAccountSwitches& switches)
{
    switches.enable8bit = values.enable8bit;
    switches.showReplyTo = values.showReplyTo;
    settings.alwaysSendAndStay = Flag(values.sendAndStay);
    settings.enableDefaultFooter = Flag(values.defaultFooter);
    settings.addAttachNameToMessageText = Flag(values.attachmentNameAsText);
    settings.retrySendWhenBroken = Flag(values.retryWhenBroken);
    settings.autoShowSendingProgress = Flag(values.autoShowProgress);
    settings.replaceAttachmentWithPathAfterSending = Flag(values.replaceAttachmentsAfterSending);
    settings.saveSentMailLocation = Flag(values.logLocation);
    settings.sendInVersion = SendInVersionOfIndex(values.versionIndex);
}

CMailReplyingValues LoadMailReplyingValues(const CAppSettings& settings)
{
    CMailReplyingValues values;
    values.style = Clamp(settings.replyStyle, 0, 4);
    values.useDefaultAccount = settings.useDefAccountForNewMessages != 0;
    values.replyToHtmlAsText = settings.replyToHtmlAsText != 0;
    values.insertDate = settings.insertDateIntoReply != 0;
    values.embeddedData = Clamp(settings.whereToIncludeEmbeddedData, 0, 2);
    return values;
}

void StoreMailReplyingValues(const CMailReplyingValues& values, CAppSettings& settings)
{
    settings.replyStyle = values.style;
    settings.useDefAccountForNewMessages = Flag(values.useDefaultAccount);
    settings.replyToHtmlAsText = Flag(values.replyToHtmlAsText);
    settings.insertDateIntoReply = Flag(values.insertDate);
    settings.whereToIncludeEmbeddedData = values.embeddedData;
}

// Drops every carriage return, so CR LF becomes a bare LF. A CR with no LF after it vanishes
// without leaving a line break.
std::string ToEditLines(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            lines += c;
    return lines;
}

std::string FromEditLines(const std::string& text)
{
    std::string kept;
    // The extra sixteenth is only a guess at the number of line breaks; the string still grows if
    // there are more.
    kept.reserve(text.size() + text.size() / 16);
    // Existing carriage returns are stripped first, so text that already has CR LF does not end up
    // with CR CR LF.
    for (char c : ToEditLines(text)) {
        if (c == '\n')
            kept += '\r';
        kept += c;
    }
    return kept;
}

CMailGreetingValues LoadMailGreetingValues(const CAppSettings& settings)
{
    return {ToEditLines(settings.textBeforeReply), ToEditLines(settings.textAfterReply),
            settings.useReplyTextInDeliveries != 0};
}

void StoreMailGreetingValues(const CMailGreetingValues& values, CAppSettings& settings)
{
    settings.textBeforeReply = FromEditLines(values.before);
    settings.textAfterReply = FromEditLines(values.after);
    settings.useReplyTextInDeliveries = Flag(values.applyOutsideDeliveries);
}

// Gives the mask of header bits that apply to a kind of message: 0x3F for New, 0x7F for Incoming
// and 0xBF for Outgoing.
uint8_t VisibleHeaderBits(EMailKind kind)
{
    constexpr uint8_t kTime = 1u << 6, kSent = 1u << 7;
    switch (kind) {
    case EMailKind::New: return uint8_t(0xFF & ~(kTime | kSent));
    case EMailKind::Incoming: return uint8_t(0xFF & ~kSent);
    case EMailKind::Outgoing: return uint8_t(0xFF & ~kTime);
    }
    // Reached only for a value outside the three kinds. The empty mask makes MergeHeaderBits keep
    // all stored bits.
    return 0;
}

// Takes visible bits from the boxes and keeps hidden ones from the stored value, so saving for one
// kind does not erase bits it cannot show. For New, stored 0xC1 with boxes 0x02 gives 0xC2: bits 6
// and 7 survive, and the low bits come from the boxes.
uint8_t MergeHeaderBits(uint8_t stored, uint8_t boxes, EMailKind kind)
{
    const uint8_t visible = VisibleHeaderBits(kind);
    return uint8_t((stored & ~visible) | (boxes & visible));
}

// Splits a list such as "+A|-B" into a checked line "A" and an unchecked line "B". The first
// character of each item is the mark and is cut from the text; anything but '+' counts as
// unchecked.
std::vector<CGridColumnLine> GridColumnLines(const std::string& columns)
{
    std::vector<CGridColumnLine> lines;
    size_t start = 0;
    for (;;) {
        const size_t bar = columns.find('|', start);
        const std::string item = columns.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        CGridColumnLine line;
        // An empty item still yields a line, so an empty string gives one default line rather than
        // an empty list. The test also guards item[0] and substr(1).
        if (!item.empty()) {
            line.checked = item[0] == '+';
            line.text = item.substr(1);
        }
        lines.push_back(std::move(line));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return lines;
}

// Joins lines into the form GridColumnLines reads, with a bar between items but none at the ends.
// Line text must not contain '|', or it would be split in two when read again.
std::string GridColumnText(const std::vector<CGridColumnLine>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '|';
        text += lines[i].checked ? '+' : '-';
        text += lines[i].text;
    }
    return text;
}

// Swaps a line with its neighbour and returns the line's new index, so the caller can keep it
// selected. Returns -1 and changes nothing at either end of the list, for a bad index, or for a
// step other than 1 or -1.
int MoveGridColumnLine(std::vector<CGridColumnLine>& lines, int index, int step)
{
    const int count = int(lines.size());
    const int target = index + step;
    if (index < 0 || index >= count || target < 0 || target >= count || (step != 1 && step != -1))
        return -1;
    std::swap(lines[size_t(index)], lines[size_t(target)]);
    return target;
}

// Up is allowed for all but the first line, down for all but the last. With 3 lines, selecting 0
// gives {false, true}; no selection or a single line disables both.
CUpDownEnabling GetGridLineEnabling(int count, int selected)
{
    if (selected < 0 || selected >= count)
        return {false, false};
    return {selected > 0, selected + 1 < count};
}

CLocalMailValues LoadLocalMailValues(const CAppSettings& settings)
{
    return {settings.checkEMail != 0, settings.checkEMailFreq, settings.eMailStack, settings.autoLoad != 0};
}

void StoreLocalMailValues(const CLocalMailValues& values, CAppSettings& settings)
{
    settings.checkEMail = Flag(values.check);
    settings.checkEMailFreq = values.minutes;
    settings.eMailStack = values.path;
    settings.autoLoad = Flag(values.autoLoad);
}

// Both bounds are included. Loading and storing do not apply this check, so the minutes must be
// tested separately.
bool IsLocalMailIntervalValid(long minutes) { return minutes >= 1 && minutes <= 999; }

std::string WithDataFileExtension(const std::string& path)
{
    // The size test keeps the pointer inside short strings. Case is ignored, so "MAIL.KVB" stays
    // as it is, while "mail.txt" becomes "mail.txt.kvb".
    if (path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, "kvb") == 0)
        return path;
    return path + ".kvb";
}

// Changes the caller's path to the one with the extension, even when creation fails.
bool CreateLocalMailFile(std::string& path)
{
    path = WithDataFileExtension(path);
    CFileData file;
    file.SetCaption(GetFileTitlePart(path));
    bool made = file.CreateNew(true, path) == 0;
    if (made) {
        file.SetFileFlag(FDF_CONTENT_CHANGED, true);
        made = file.Save(true) >= 0;
    }
    // Runs whether or not creation and saving succeeded. Success then also requires that the file
    // is really found on disk.
    file.Close(false);
    made = made && FileExists(path.c_str());
    if (!made)
        SafeMessageBox(path + "\n\nFailed to create this file. Try again.", Msg::Ok | Msg::IconStop);
    return made;
}

// Closes the current e-mail's view and builds it anew. Returns false if there is no current e-mail
// with a view. True means the old view was closed, even if no new one was made.
bool RebuildOpenEMail()
{
    CElementData* current = GetCurrentElement();
    if (!current)
        return false;
    // The current element may stand for another one in its parent's grid, so it is resolved first;
    // the result is checked for null below.
    if (CCollectionData* parent = current->GetParent())
        current = parent->ResolveGridChild(current);
    CEMailData* mail = current ? current->AsEMail() : nullptr;
    if (!mail || !mail->HasView())
        return false;
    // Edit mode is ended while the view still exists, before CloseView takes it away.
    if (CElementData* child = mail->GetCurrentChild(1))
        child->ExitEditMode();
    mail->CloseView(1);
    // A new view is created only if the parent collection has one itself.
    if (CCollectionData* parent = mail->GetParent(); parent && parent->GetView())
        mail->CreateView();
    return true;
}

// Makes the values ready to store. An empty path switches checking off and still counts as
// success; a missing file is created, which may add an extension to values.path. False means only
// that creation failed, and the user has then already seen a message.
bool PrepareLocalMailValues(CLocalMailValues& values)
{
    if (!values.check)
        return true;
    if (values.path.empty()) {
        values.check = false;
        return true;
    }
    if (FileExists(values.path.c_str()))
        return true;
    return CreateLocalMailFile(values.path);
}
