#pragma once
// The e-mail commands of the main window that act on the open e-mail or on the Selector's
// multi-selection: Send and Send && Stay, Resend, Mark as Read or New, Request delivery
// confirmation, Abort and Remove from Sending List. The window side gathers the selection and
// takes lines out of it through the callbacks.

#include <functional>
#include <string>
#include <vector>

#include "views/ItemCommands.h"

class CElementData;
class CEMailData;

inline constexpr int kSendEMailCommand = 860;
inline constexpr int kSendAndStayCommand = 1242;
inline constexpr int kResendCommand = 61668;
inline constexpr int kMarkReadCommand = 65;
inline constexpr int kAbortEMailCommand = 1080;
inline constexpr int kRemoveFromSendingListCommand = 1357;
inline constexpr int kToggleFormReplyCommand = 1263;
inline constexpr int kInsertDataToEMailCommand = 1266;
inline constexpr int kDeliveryReportCommand = 1207;
inline constexpr int kEMailSetupCommand = 1293;
inline constexpr int kShowEMailProgressCommand = 1356;
inline constexpr int kConvertToHtmlCommand = 1483;
inline constexpr int kConvertToPlainTextCommand = 1484;
inline constexpr int kSelectHtmlSourceCommand = 61493;
inline constexpr int kInsertImageCommand = 61494;

// The undo actions: the read bit's flip (plus the old read bit) and the confirmation bit's.
inline constexpr int kMarkReadUndoCode = 0x8E;
inline constexpr int kDeliveryReportUndoCode = 141;

// What the commands read of the window: the lines of the multi-selection (empty without one),
// the active item, whether a default mail account exists.
struct CEMailCommandContext {
    std::vector<CElementData*> selection;
    CElementData* active = nullptr;
    bool hasAccount = false;
    // Takes an item's line out of the multi-selection.
    std::function<void(CElementData*)> deselect;
};

// The e-mail whose field is the active item (or the active e-mail itself), the active item as
// the Selector shows it, and the queued e-mail (the active item or its parent as an e-mail).
CEMailData* GetOpenEMail(CElementData* active);
CElementData* GetShownItem(CElementData* active);
CEMailData* GetQueuedEMail(CElementData* active);
// The active item of a command chosen from an item's menu: that item while its menu is open or
// its command runs (an e-mail's own window keeps one of its fields current), else the current one.
CElementData* GetMenuOrCurrentItem();

// "Resend" subject rules: "RESEND[n+1]: " with the text after the first blank, else "RESEND: ".
std::string MakeResendSubject(const std::string& subject);
// A copy of the e-mail after its parent's current child, subject as above, not sent and without
// a "Sent" field; null when the e-mail has no parent.
CEMailData* ResendEMail(CEMailData& mail);
bool CanResend(CElementData* shown);

// Send (860) and Send && Stay (1242): enabling and menu text; the send itself, true when an
// e-mail went to the queue.
CItemCommandState UpdateSendCommand(int command, const CEMailCommandContext& context);
bool SendEMails(int command, const CEMailCommandContext& context);

// Send on an item that is no e-mail: a new e-mail (with the item's caption as subject, addressed
// to the enclosing Delivery) in the current topic, carrying the item's text, its HTML or a copy
// of it, and entering edit mode; null when none was made.
CEMailData* SendActiveItemAsEMail(CElementData* active);
// Whether Send (860) may make one of the item shown.
bool CanSendItemAsEMail(CElementData* shown);
// A new e-mail with the subject, not inserted, addressed by the Delivery (when one is given) with
// its delivery-confirmation bit; its "Time" fields left out.
CEMailData* NewEMailForItem(const std::string& subject, CElementData* delivery);

// Mark as Read or New (65).
CItemCommandState UpdateMarkReadCommand(const CEMailCommandContext& context);
std::string MarkReadQuestion(int count, bool firstRead);
// One e-mail: the read bit flipped with its undo record, the unread mark set when it becomes
// unread.
void ToggleEMailRead(CEMailData& mail);
// The selection after the question; answers how many changed.
int MarkSelectedEMails(const CEMailCommandContext& context);

// Request delivery confirmation (1207).
CItemCommandState UpdateDeliveryReportCommand(const CEMailCommandContext& context);
std::string DeliveryReportQuestion(bool on, int count);
void ToggleDeliveryConfirmation(CEMailData& mail);
int SetSelectedDeliveryConfirmation(const CEMailCommandContext& context);

// Abort (1080): the open e-mail's transfer or queue entry, else every transfer and queue.
void AbortEMail(const CEMailCommandContext& context);
bool CanRemoveFromSendingList(const CEMailCommandContext& context);
void RemoveFromSendingList(const CEMailCommandContext& context);

// Mark note as form reply (1263): flips the note's Form Reply mark; false for another item.
bool ToggleFormReply(CElementData* active);

// Insert image (61494): enabled for an editable e-mail with an HTML body.
bool CanInsertImage(CElementData* current);
