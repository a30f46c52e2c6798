#pragma once
// Mail accounts read from other programs' settings for the account import: Netscape 4's
// preferences in the user's ".netscape" folder and Thunderbird's profiles. Each found account is
// an import record (remembered password off); unreadable files yield nothing.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMailAccount;
using CImportedAccounts = std::vector<std::unique_ptr<CMailAccount>>;

// One line of a Netscape preferences file: "user_pref(" (any case) after the white space, the key
// before the first comma and the value up to the first ")", both trimmed of blanks, tabs and
// double quotes. False for any other line.
bool ReadNetscapePrefLine(std::string_view line, std::string& key, std::string& value);
// The account of a Netscape preferences text, named profileName; null unless both servers are named.
std::unique_ptr<CMailAccount> ReadNetscapePreferences(std::string_view text, const std::string& profileName);
// "preferences.js" of home's ".netscape" folder; the account takes the name of the home folder.
CImportedAccounts FindNetscapeAccounts(const std::string& home);

// The preferences of a prefs.js text ("user_pref(\"key\", value);" a line, values as JavaScript
// strings, numbers or words), later lines winning; keys in their own case.
std::vector<std::pair<std::string, std::string>> ReadUserPrefs(std::string_view text);
// The same by key, the last line of a key winning.
using CUserPrefs = std::map<std::string, std::string>;
CUserPrefs ReadUserPrefsByKey(std::string_view text);
// The value of key; empty when prefs has none.
std::string UserPref(const CUserPrefs& prefs, const std::string& key);
// The items of a comma list of the preferences, trimmed of blanks and tabs; empty ones left out.
std::vector<std::string> CommaList(const std::string& text);
// The POP3 and IMAP accounts of a Thunderbird prefs.js text, with their first identity and its
// SMTP server (else the default one); only those with both servers.
CImportedAccounts ReadThunderbirdPrefs(std::string_view text);
// The profile folders that "profiles.ini" of the Thunderbird folder names, in its order.
std::vector<std::string> ReadThunderbirdProfiles(std::string_view profilesIni, const std::string& folder);
// The accounts of every profile of home's ".thunderbird" folder.
CImportedAccounts FindThunderbirdAccounts(const std::string& home);

// Both sources of the import dialog's Netscape box for the user's home folder ($HOME).
CImportedAccounts FindNetscapeSourceAccounts();
