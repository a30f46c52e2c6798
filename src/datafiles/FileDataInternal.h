#pragma once
// Shared by the units of the data-file item; not for other folders.

#include <functional>
#include <string>

#include "datafiles/PasswordCopy.h"

// Calls tryOne with each remembered password, newest first, under the list's lock; answers a
// copy of the first that it accepted, or an empty copy.
CPasswordCopy TryRememberedPasswords(const std::function<bool(const char*)>& tryOne);

// Whether a search is running (no message boxes then); the search registers its state.
bool IsSearchRunning();
// The search's answer to its password prompt (IDataFileHost::PA_*).
void NoteSearchPasswordAnswer(int answer);
// The search's answer to the question about a damaged file: kCorruptedSkip, kCorruptedSkipAll or
// Msg::IdCancel (the search stops); Skip All leaves the further damaged files unread unasked.
constexpr int kCorruptedSkip = 1578;
constexpr int kCorruptedSkipAll = 4;
void NoteSearchCorruptedAnswer(int answer);
bool IsSearchSkippingCorrupted();

// Copies source to target through a temporary name beside it, so that target is whole or absent;
// the copy has the source's permissions.
[[nodiscard]] bool CopyWholeFile(const std::string& source, const std::string& target);
