#pragma once
// Mail text in the code pages of its scripts, as note text holds it: a run outside the system
// code page stands between a font command of its character set and the default font command.

#include <string>
#include <vector>

#include "mail_protocols/MailCharsets.h"

// The note text of runs (no end marker).
std::string DocumentTextOfRuns(const std::vector<CMailTextRun>& runs);
// Received characters as note text: those of the system code page as they are, the others in
// runs of the code pages of their scripts; preferredCodePage names the script tried first.
std::string DocumentTextOfCharacters(const std::u16string& text, int preferredCodePage);
std::string DocumentTextOfBytes(const std::string& bytes, int codePage);

// Whether a note text holds a run of a font character set other than the default.
bool HoldsCodePageRuns(const std::string& text);
// The display form of a note text (commands removed, links and numbering shown as their text,
// links with their targets when asked) as characters, each run read in the code page of its
// font's character set.
std::u16string DisplayCharacters(const std::string& text, bool withTargets);
