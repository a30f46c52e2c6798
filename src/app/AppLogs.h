#pragma once
// The user-action log "UACTIONS.TXT" and the two mail logs, notes in the e-mail topic that
// record where each received message was sorted and where each sent message was stored.

#include <string>

class CElementData;
class CLogFile;

// The user-action log as the user-actions window reads it: a log of at most 102,400 bytes whose
// bytes are XORed with one key byte (obfuscation, no protection).
CLogFile& GetUserActionLog();

inline constexpr const char* kReceivedMailLogCaption = "Received e-mail log";
inline constexpr const char* kSentMailLogCaption = "Sent e-mail log";

// The log notes among the children of the e-mail topic (the root data file while there is none);
// made when missing and allowed, else null or the item found that is no note.
CElementData* GetReceivedMailLog(bool create);
CElementData* GetSentMailLog(bool create);

// One line at the top of a log, when its setting ("SaveMailSorting", "SaveSentMailLocation") is
// on. The message's field texts come plain (without formatting commands).
void LogMailPlacement(const std::string& subject, const std::string& from, CElementData* target,
                      const std::string& extra);
void LogSentMailPlacement(const std::string& subject, const std::string& to, CElementData* target);
