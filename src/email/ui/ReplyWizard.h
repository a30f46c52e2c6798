#pragma once
// The reply wizard: whether a reply quotes the answered message's own body or one of the e-mails
// attached to it, and which.

#include <vector>

class CEMailData;

// Runs the wizard (no parent) over the answered e-mail and its attached e-mails: false after
// Cancel; quoted gets the answered e-mail or the attached one chosen.
bool RunReplyWizard(CEMailData& answered, const std::vector<CEMailData*>& attached, CEMailData*& quoted);
