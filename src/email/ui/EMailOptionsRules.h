#pragma once
// What the e-mail options pages show and store, without their windows: each page's values are
// read from the settings when the page starts and written back on OK.

#include <cstdint>
#include <string>
#include <vector>

struct CAppSettings;

// The General page. The New Mail icon box stands for both New Mail icon settings.
struct CEMailGeneralValues {
    int sendingCodepage = 0;
    bool ctrlEnterSending = false;
    bool showAbForNewMessages = true;
    bool showAbWhenForward = true;
    bool showNewMailIcon = true;
    bool filterUnreadOnIconClick = false;
    bool editSentAndReceived = true;
    int defaultFormat = 0; // 0 plain text, 1 HTML
};
CEMailGeneralValues LoadEMailGeneralValues(const CAppSettings& settings, int sendingCodepage);
void StoreEMailGeneralValues(const CEMailGeneralValues& values, CAppSettings& settings, int& sendingCodepage);

// The Receiving page. The review list is 0 (no review), 1 (titles) or 2 (the whole list).
struct CMailReceivingValues {
    bool playSound = true;
    std::string sound;
    bool includeAttachmentAsText = false;
    bool processHtmlAsAttachment = false;
    bool autoShowProgress = false;
    bool retryWhenBroken = false;
    int review = 0;
    int bigMessagesOnly = 0; // 0 for all e-mails, 1 for those exceeding the size
    uint32_t sizeKb = 1000;
    int deliveryConfirmation = 1; // 0 always, 1 ask, 2 never
    bool logLocation = false;
};
CMailReceivingValues LoadMailReceivingValues(const CAppSettings& settings);
// Leaves RedIconTimeoutForNewMail alone: it belongs to the Deliveries page.
void StoreMailReceivingValues(const CMailReceivingValues& values, CAppSettings& settings);

struct CMailReceivingEnabling {
    bool sound;  // the sound box, "..." and "Test"
    bool radios; // "For all e-mails" / "For e-mails exceeding"
    bool size;   // the size box
};
CMailReceivingEnabling GetMailReceivingEnabling(const CMailReceivingValues& values);

// The Sending page; the version list holds "8" and "9".
struct CMailSendingValues {
    bool enable8bit = false;
    bool showReplyTo = false;
    bool sendAndStay = false;
    bool defaultFooter = true;
    bool attachmentNameAsText = false;
    bool retryWhenBroken = false;
    bool autoShowProgress = false;
    bool replaceAttachmentsAfterSending = false;
    bool logLocation = false;
    int versionIndex = 1;
};
// The two switches kept with the mail accounts come in and go out beside the settings.
struct CMailAccountSwitches {
    bool enable8bit = false;
    bool showReplyTo = false;
};
CMailSendingValues LoadMailSendingValues(const CAppSettings& settings, const CMailAccountSwitches& switches);
void StoreMailSendingValues(const CMailSendingValues& values, CAppSettings& settings, CMailAccountSwitches& switches);
// The list entry of a stored version (entry 0 below 8) and the version of an entry.
int SendInVersionIndex(int version);
int SendInVersionOfIndex(int index);

// The Replying page.
struct CMailReplyingValues {
    int style = 4; // the five entries of the reply list
    bool useDefaultAccount = false;
    bool replyToHtmlAsText = true;
    bool insertDate = false;
    int embeddedData = 0; // 0 original and reply, 1 reply only, 2 original only
};
CMailReplyingValues LoadMailReplyingValues(const CAppSettings& settings);
void StoreMailReplyingValues(const CMailReplyingValues& values, CAppSettings& settings);

// The Greetings page; the texts are shown with "\n" line ends and kept with "\r\n".
struct CMailGreetingValues {
    std::string before;
    std::string after;
    bool applyOutsideDeliveries = true;
};
CMailGreetingValues LoadMailGreetingValues(const CAppSettings& settings);
void StoreMailGreetingValues(const CMailGreetingValues& values, CAppSettings& settings);
std::string ToEditLines(const std::string& text);
std::string FromEditLines(const std::string& text);

// The E-mail Format page: the check boxes of one kind of message, bit 0 Subject to bit 7 Sent.
enum class EMailKind { New, Incoming, Outgoing };
// The bits that have a check box for that kind; the others keep their stored value.
uint8_t VisibleHeaderBits(EMailKind kind);
uint8_t MergeHeaderBits(uint8_t stored, uint8_t boxes, EMailKind kind);
// After OK: the current e-mail's view is closed and made again, so that a new choice of fields
// shows at once; false when the current item is no e-mail with a view.
bool RebuildOpenEMail();

// The E-mail Selector Grid page: the column text as lines with check marks.
struct CGridColumnLine {
    std::string text;
    bool checked = false;
    bool operator==(const CGridColumnLine&) const = default;
};
std::vector<CGridColumnLine> GridColumnLines(const std::string& columns);
std::string GridColumnText(const std::vector<CGridColumnLine>& lines);
// Up (-1) or down (+1) by one line; answers the moved line's new index, or -1 when it cannot move.
int MoveGridColumnLine(std::vector<CGridColumnLine>& lines, int index, int step);
struct CUpDownEnabling {
    bool up;
    bool down;
};
CUpDownEnabling GetGridLineEnabling(int count, int selected);

// The Local Mail page.
struct CLocalMailValues {
    bool check = false;
    int minutes = 1;
    std::string path;
    bool autoLoad = true;
};
CLocalMailValues LoadLocalMailValues(const CAppSettings& settings);
void StoreLocalMailValues(const CLocalMailValues& values, CAppSettings& settings);
bool IsLocalMailIntervalValid(long minutes);
// The path with ".kvb" appended unless its last three characters are "kvb" in any case.
std::string WithDataFileExtension(const std::string& path);
// Makes an empty data file at the path (extended as above), captioned with its bare name.
bool CreateLocalMailFile(std::string& path);
// On OK: checking without a path turns off; a path that names no file gets a new one. Answers
// false when that file could not be made (the values are stored all the same).
bool PrepareLocalMailValues(CLocalMailValues& values);
