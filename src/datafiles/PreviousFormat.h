#pragma once
// Files of older formats: the question before a file of an older version is changed, and the
// shared-folders test of translated files.

#include <cstdint>
#include <string>

// The kinds of data file a stored path names, by its extension.
enum class DataFileKind { Current, PreviousFormat, OlderProduct, Other };
DataFileKind DataFileKindOfPath(const std::string& path);

// Whether the file at path (or, without one, of the given version) may be opened for changes,
// asking before an older version is upgraded. During a search an answer "to all" is kept until
// ForgetUpgradeAnswers.
bool ConfirmFormatUpgrade(const std::string& path, int32_t version);
void ForgetUpgradeAnswers();
// The question before a fetched copy of an older version is loaded (OK, Cancel); true without
// one, also for a file of an unknown version.
bool ConfirmFetchedCopyUpgrade(const std::string& path);

// Whether path lies in one of the folders of the list (separated by ";"): an entry matches
// whole leading components of the path, in lower case.
bool IsInSharedFolders(const std::string& path, const std::string& sharedFolders);
