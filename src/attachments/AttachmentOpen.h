#pragma once
// Opening file attachments in the desktop's program for their type: temporary copies in the
// user's private folder (0600, made exclusively, never through a link, never executable), their
// write-back when another program changed them, and the virus warning for attachments that came
// from outside.

#include <cstddef>
#include <string>

// Extensions of programs and scripts that run when the desktop opens them, added to the
// user's list of the virus warning.
inline constexpr const char* kRunnableExtensions = "desktop;sh;py;pl;rb;jar;AppImage;run;bin;";

// Whether the extension of fileName matches one of the ";"-terminated patterns: "?" stands for
// any one character, and a "?" at the end also for any further characters; letters compare
// without regard to case; a last pattern without ";" is ignored.
bool MatchesExtensionPatterns(const std::string& fileName, const std::string& patterns);
// Whether the bytes are a program or a script by their content (libmagic), whatever the name.
bool IsExecutableContent(const void* data, size_t size);
// The MIME type libmagic reads in the bytes; empty when it cannot tell.
std::string GetContentMimeType(const void* data, size_t size);

class CVirusWarningDlg
{
public:
    // The warning "Attached file may contain a virus." (dialog 1325) when the name matches the
    // user's list (only while ShowVirusWarning is on) or a runnable extension, or the bytes (when
    // given) are a program. Answers 1 to go on, 2 to stop.
    static int ShowVirusWarningMessage(const std::string& fileName, const void* data = nullptr, size_t size = 0);
    // Whether the warning would be asked for these settings, name and bytes.
    static bool NeedsWarning(bool showWarning, const std::string& patterns, const std::string& fileName,
                             const void* data, size_t size);
};

inline constexpr int kVirusWarningDialogId = 1325;
inline constexpr int kVirusWarningHelpTopic = 214;
inline constexpr int kVirusWarningOptionsButton = 1129;

inline constexpr const char* kPgpUnavailableMessage = "Unable to decrypt the PGP-encrypted item.";
inline constexpr const char* kDecryptBeforeOpeningQuestion =
    "This attachment is encrypted and should be decrypted before opening. Proceed?";
// The bit of DontAskMeAgain that asks before an encrypted attachment is decrypted for opening.
inline constexpr unsigned kAskBeforeDecryptingBit = 8;
