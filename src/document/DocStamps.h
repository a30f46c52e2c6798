#pragma once
// Stamps typed at the caret (date, time, count, call duration) and the link kind that an
// address makes. The other text editors of the program build their stamp texts here too.

#include <ctime>
#include <string>

#include "foundation/CommandIds.h"

enum StampKind { STAMP_DATE = 0, STAMP_TIME = 1, STAMP_COUNT = 2, STAMP_CALL_DURATION = 3 };

StampKind StampKindFromCommand(int command);
// The stamp's text with its prefix and suffix and the name of its undo step; a count stamp
// raises the counter. now is the current time.
void BuildStampText(StampKind kind, std::string& text, std::string& stepName, std::time_t now);
inline void BuildStampText(StampKind kind, std::string& text, std::string& stepName)
{
    BuildStampText(kind, text, stepName, std::time(nullptr));
}
// The call timer starts now.
void ResetCallTimer();

struct CDocSettings;
// The kinds of the stamp options: the four stamps, then the template markers of an address and
// of the caret.
enum { STAMP_TEMPLATE_ADDRESS = 4, STAMP_TEMPLATE_CARET = 5, kStampOptionKinds = 6 };
// A kind's texts in the settings; null where the kind has none.
struct CStampTexts
{
    std::string* marker;
    std::string* prefix;
    std::string* suffix;
};
CStampTexts StampTextsOf(CDocSettings& settings, int kind);
// Copies every stamp text and the date and time switches; escape shows a tab as "\t" and a
// carriage return as "\r", else those escapes become the characters again.
void CopyStampTexts(const CDocSettings& from, CDocSettings& to, bool escape);
// The date, time and count markers of the settings are the ones filled into new items made
// from a default template.
void ShareStampMarkers();

// 'R' when address is a mail address (an optional "mailto:", a name, '@' and a host), else
// currentKind.
char LinkKindOfAddress(const std::string& address, char currentKind);
