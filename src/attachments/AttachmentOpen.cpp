/*
 * Takes a file attachment from its stored bytes to a file on disk that the desktop can open, and
 * brings edits made there back. Open drives the path: it decrypts a PGP item first, then picks the
 * folder copy or makes a temporary one, asks the virus question when the attachment came from
 * outside, and only then hands the path to the desktop. The warning rests on the file name and on
 * the content, read through one libmagic cookie shared by the process. The temporary copy lives in
 * m_tempCopy, and opening, saving and write-back all work on that one object.
 */
#include "attachments/AttachmentOpen.h"
#include "attachments/AttachmentsHost.h"

#include <magic.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "app/AppSettings.h"
#include "attachments/Attachment.h"
#include "attachments/PgpItemFile.h"
#include "attachments/TempFiles.h"
#include "datafiles/FileData.h"
#include "crypto/Pgp.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "email/EMailData.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/Desktop.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/AsciiText.h"

namespace {

bool SameLetter(char a, char b)
{
    return LowerAscii(a) == LowerAscii(b);
}

// The prefix loop lets "do?" match "doc" as well as "docx", since the last "?" covers the rest;
// "doc" rejects "docx" because the lengths differ. "do?" rejects "do": each "?" needs a character
// of its own.
bool PatternMatches(const std::string& pattern, const std::string& extension)
{
    // An empty pattern, as left by ";;" in the list, matches nothing; the length test also keeps
    // extension[i] in range below.
    if (pattern.empty() || extension.size() < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && !SameLetter(pattern[i], extension[i]))
            return false;
    return extension.size() == pattern.size() || pattern.back() == '?';
}

// MIME types of programs and scripts as libmagic names them.
constexpr const char* kExecutableMimeTypes[] = {
    "application/x-executable",   "application/x-pie-executable", "application/x-sharedlib",
    "application/x-dosexec",      "application/x-msdownload",     "application/x-mach-binary",
    "application/x-elf",          "application/x-object",         "application/x-coredump",
    "application/java-archive",   "application/x-java-applet",    "application/x-desktop",
    "text/x-shellscript",         "application/x-shellscript",    "text/x-python",
    "text/x-script.python",       "text/x-perl",                  "text/x-ruby",
    "application/x-bytecode.python", "text/x-msdos-batch",        "application/x-ms-shortcut",
    "application/vnd.microsoft.portable-executable",
};

// One libmagic cookie for the process; libmagic is not safe for concurrent use.
class CMagic
{
public:
    // MAGIC_MIME_TYPE asks for the bare type without a charset, so that it compares equal to the
    // names in the table above. Loading with nullptr takes libmagic's default database. When that
    // fails the cookie is closed and set to null: MimeType then answers empty and the destructor
    // has nothing to close.
    CMagic() : m_cookie(::magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS))
    {
        if (m_cookie && ::magic_load(m_cookie, nullptr) != 0) {
            TraceOut("libmagic: %s\n", ::magic_error(m_cookie));
            ::magic_close(m_cookie);
            m_cookie = nullptr;
        }
    }
    ~CMagic()
    {
        if (m_cookie)
            ::magic_close(m_cookie);
    }
    CMagic(const CMagic&) = delete;
    CMagic& operator=(const CMagic&) = delete;

    std::string MimeType(const void* data, size_t size)
    {
        // The guard is held until the return value is built: the text magic_buffer returns belongs
        // to the cookie and the next call on it may overwrite it, so it is copied to a std::string
        // first.
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_cookie || !data || size == 0)
            return {};
        const char* type = ::magic_buffer(m_cookie, data, size);
        return type ? std::string(type) : std::string();
    }

private:
    magic_t m_cookie;
    std::mutex m_lock;
};

CMagic& Magic()
{
    // Made on first use, so the database is loaded once and only when some content is examined;
    // C++ makes concurrent first calls wait for the constructor.
    static CMagic magic;
    return magic;
}

} // namespace

bool MatchesExtensionPatterns(const std::string& fileName, const std::string& patterns)
{
    const std::string name = GetFileNamePart(fileName);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    size_t start = 0;
    for (size_t end = patterns.find(';'); end != std::string::npos; start = end + 1, end = patterns.find(';', start))
        if (PatternMatches(patterns.substr(start, end - start), extension))
            return true;
    return false;
}

std::string GetContentMimeType(const void* data, size_t size) { return Magic().MimeType(data, size); }

bool IsExecutableContent(const void* data, size_t size)
{
    // A script's first line names its interpreter, whatever libmagic makes of the rest.
    if (data && size >= 2 && std::memcmp(data, "#!", 2) == 0)
        return true;
    // A desktop entry runs its Exec line when the desktop opens it.
    static constexpr char kDesktopEntry[] = "[Desktop Entry]";
    if (data && size >= sizeof kDesktopEntry - 1 && std::memcmp(data, kDesktopEntry, sizeof kDesktopEntry - 1) == 0)
        return true;
    // An empty type, from no data or a failed libmagic, equals none of the names, so the answer is
    // then false.
    const std::string type = GetContentMimeType(data, size);
    for (const char* executable : kExecutableMimeTypes)
        if (type == executable)
            return true;
    return false;
}

// The tests run from cheap to costly: the content is scanned only when neither list has matched
// the name.
bool CVirusWarningDlg::NeedsWarning(bool showWarning, const std::string& patterns, const std::string& fileName,
                                    const void* data, size_t size)
{
    // The switch silences the user's list only: programs by extension or by their bytes still ask.
    return (showWarning && MatchesExtensionPatterns(fileName, patterns)) ||
           MatchesExtensionPatterns(fileName, kRunnableExtensions) || IsExecutableContent(data, size);
}

int CVirusWarningDlg::ShowVirusWarningMessage(const std::string& fileName, const void* data, size_t size)
{
    try {
        if (!NeedsWarning(theAppSettings.showVirusWarning != 0, theAppSettings.extensionsForVirusWarning, fileName,
                          data, size))
            return Msg::IdOk;
        CQuestion question;
        question.text = "Attached file may contain a virus.\n\nAre you sure you want to open it now?";
        question.options.icon = Msg::IdiExclamation;
        question.options.title = "Virus Warning";
        question.buttons = {{"&OK", Msg::IdOk, false},
                            {"&Cancel", Msg::IdCancel, true},
                            {"&Help", Msg::IdHelp, false, kVirusWarningHelpTopic}};
        IAttachmentItemDialogs& dialogs = AttachmentsHost().itemDialogs.Get();
        if (dialogs.HasVirusWarningOptions())
            question.buttons.push_back({"O&ptions...", kVirusWarningOptionsButton, false});
        question.escapeAnswer = Msg::IdCancel;
        // "O&ptions..." (Alt+P: Alt+O is OK's) opens the page of the warning's settings; the same file is asked about
        // again afterwards.
        for (;;) {
            const int answer = Ask(question);
            // An answer that is neither OK nor the options button counts as Cancel, so callers see
            // two values only.
            if (answer != kVirusWarningOptionsButton)
                return answer == Msg::IdOk ? Msg::IdOk : Msg::IdCancel;
            dialogs.ShowVirusWarningOptions();
        }
    } catch (...) {
        TraceOut("Caught in CVirusWarningDlg::ShowVirusWarningMessage\n");
        // A failure while asking counts as a refusal: the file is not opened without an answer.
        return Msg::IdCancel;
    }
}

// ---- File attachments: temporary copies, opening and saving ----

namespace {

constexpr const char* kTempFileFailure =
    "\n\nFailed to create or open temporary file. Check that you\nhave enough disk space and that you have a file type "
    "associated\nwith this extension. You may also need to clean up your\ntemporary folders (like \"C:\\Temp\" and "
    "\"C:\\Windows\\Temp\"\nto avoid this error.";

// lstat looks at the path itself, so a symbolic link in the file's place does not count as the
// file.
bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Reuses the copy while its file exists, which keeps edits made in it and not yet written back.
// Otherwise writes the bytes to a new file, an empty one when there are none. On failure errno
// holds the error of the write, which Open reads for its message.
bool CFileAttachment::MakeTempCopy()
{
    if (m_tempCopy && IsRegularFile(m_tempCopy->GetPath()))
        return true;
    m_tempCopy.reset(); // its file is gone
    const std::string* bytes = GetBytes();
    int error = 0;
    const std::string path = WriteTemporaryCopy(m_fileName.empty() ? m_displayName : m_fileName,
                                                bytes ? *bytes : std::string(), error);
    if (path.empty()) {
        errno = error;
        return false;
    }
    m_tempCopy = std::make_unique<CTempFileAttachment>(path, this);
    return true;
}

std::string CFileAttachment::GetTempCopyPath() const { return m_tempCopy ? m_tempCopy->GetPath() : std::string(); }

// A copy in the attachment folder is opened in place; a temporary one is made only when there is
// none. On false, path is empty and errno comes from MakeTempCopy.
bool CFileAttachment::GetOpenPath(std::string& path)
{
    path = GetFolderCopyPath();
    if (!path.empty())
        return true;
    if (!MakeTempCopy())
        return false;
    path = GetTempCopyPath();
    return true;
}

bool CFileAttachment::HasChangedTempCopy() const { return m_tempCopy && m_tempCopy->HasChanged(); }

void CFileAttachment::WriteBackIfChanged()
{
    if (!HasChangedTempCopy())
        return;
    m_tempCopy->Check();
    // A copy that is gone has nothing to give back: the attachment keeps its bytes and forgets
    // the copy, so that it does not count as changed at every save.
    struct stat st {};
    if (::lstat(m_tempCopy->GetPath().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        m_tempCopy.reset();
}

void CFileAttachment::TakeBackTempCopy(std::string bytes)
{
    const std::string* present = GetBytes();
    if (present && *present == bytes)
        return;
    // The edited bytes go into the data file: a copy in the attachment folder would otherwise
    // keep the old ones.
    SetBytes(std::move(bytes));
    // The picture and the icon were made for the old bytes; dropped here, they are made anew when
    // next needed.
    FreePicture();
    if (CElementData* owner = GetOwner()) {
        owner->SetModified(true);
        if (CDocData* doc = owner->AsDocument())
            doc->ResetText(false);
        owner->RedrawView();
    }
}

bool CFileAttachment::IsFromOutside() const
{
    if (m_fromOutside)
        return true;
    CElementData* owner = GetOwner();
    // A received message or article keeps the sender's files however often it was saved since.
    for (CElementData* item = owner; item; item = item->GetParentElement())
        if (CEMailData* mail = item->AsEMail()) {
            if (mail->IsReceived())
                return true;
            // The nearest mail decides; one that was not received ends the search and leaves the
            // question to the data file.
            break;
        }
    // A shared data file or one kept on a site holds what others put there.
    CFileData* file = owner ? owner->GetFileData() : nullptr;
    return file && (file->IsShared() || file->GetRemoteFile() != nullptr);
}

// A copy in the attachment folder is first taken back into the attachment and is put into the
// folder again afterwards, whether the PGP step succeeded or not. The answer tells only about the
// PGP step: a failed return to the folder raises the assertion but does not alter it.
bool CFileAttachment::PgpProcess(bool encrypt)
{
    CElementData* owner = GetOwner();
    if (!owner)
        return false;
    // The old copy stays until the folder's purge after the next save: the data file on disk
    // still names it.
    const bool inFolder = IsOnDisk();
    if (inFolder && !ToggleDiskCopy(false))
        return false;
    const bool wasImage = m_shownAsImage;
    CPgpItemFile file(*owner, *this);
    const bool done = encrypt ? PgpEncryptAttachment(file, true, false) : PgpDecryptAttachment(file);
    if (done && encrypt && wasImage)
        ElementsHost().application.Get().PostCommand(ID_SELECTOR_NORMAL);
    if (inFolder) {
        ToggleDiskCopy(false);
        if (!IsOnDisk())
            ASSERT_FAILED();
    }
    if (done)
        owner->RedrawView();
    return done;
}

// True lets Open go on. Success is read from the file name and not from PgpProcess: as long as the
// name has a PGP extension, be it after "No" or a failed decryption, the answer is false and
// nothing is opened.
bool CFileAttachment::DecryptBeforeOpening()
{
    if (!HasPgpExtension(m_fileName))
        return true;
    if (!IsPgpAvailable()) {
        SafeMessageBox(kPgpUnavailableMessage, Msg::IconStop);
        return false;
    }
    unsigned& dontAsk = theAppSettings.dontAskMeAgain;
    // A set bit means ask, a clear one decrypts without a question. With a setting of 15, "do not
    // ask again" leaves 15 & ~8 = 7.
    if (dontAsk & kAskBeforeDecryptingBit) {
        CQuestion question;
        question.text = kDecryptBeforeOpeningQuestion;
        question.buttons = {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo}, {"&Help", Msg::IdHelp, false, 71}};
        question.escapeAnswer = Msg::IdNo;
        question.dontAskKey = "DontAskMeAgain_DecryptBeforeOpening";
        const CAnswer answer = FoundationHost().messages.Get().Ask(question);
        if (answer.dontAskAgain)
            dontAsk &= ~kAskBeforeDecryptingBit;
        if (answer.id == Msg::IdYes)
            PgpProcess(false);
    } else {
        PgpProcess(false);
    }
    return !HasPgpExtension(m_fileName);
}

void CFileAttachment::Open()
{
    if (!DecryptBeforeOpening())
        return;
    std::string path;
    // Remembers which kind of copy is opened: a temporary one marks the owner as modified, also
    // when the warning is refused, while a folder copy leaves it unmarked.
    const bool inFolder = !GetFolderCopyPath().empty();
    errno = 0;
    const bool haveCopy = GetOpenPath(path);
    // Saved at once, because the calls that follow may change errno. Zero means that a copy exists
    // or that no error code was given.
    const int copyError = haveCopy ? 0 : errno;
    if (haveCopy && IsFromOutside()) {
        const std::string* bytes = GetBytes();
        if (CVirusWarningDlg::ShowVirusWarningMessage(GetFileNamePart(path), bytes ? bytes->data() : nullptr,
                                                      bytes ? bytes->size() : 0) != Msg::IdOk) {
            if (!inFolder && GetOwner())
                GetOwner()->SetModified(true);
            return;
        }
    }
    if (haveCopy && OpenWithDesktop(path)) {
        if (!inFolder && GetOwner())
            GetOwner()->SetModified(true);
        return;
    }
    if (haveCopy)
        TraceOut("Error executing %s: %#x\n", path.c_str(), unsigned(errno));
    // A failed copy shows the system's text for its error; a desktop that could not open the file,
    // or a copy that failed without a code, shows the general text.
    if (copyError != 0)
        SafeMessageBox(std::strerror(copyError), Msg::IconStop);
    else
        SafeMessageBox(m_displayName + kTempFileFailure, Msg::IconStop);
}

bool CFileAttachment::SaveToFile(const std::string& path) const
{
    try {
        // The temporary copy holds the latest bytes, also those not yet written back.
        std::string latest;
        const std::string* bytes = nullptr;
        if (m_tempCopy && ReadRegularFile(m_tempCopy->GetPath(), latest, 0x7FFFFFFF, false) == 0)
            bytes = &latest;
        else
            bytes = GetBytes();
        static const std::string kNone;
        if (!bytes)
            bytes = &kNone; // an attachment without bytes makes an empty file
        CSafeFile file(path);
        if (!file.Create())
            return false;
        file.File().Write(bytes->data(), static_cast<UINT>(bytes->size()));
        // An exception on the way, from reading or from writing, also ends as false.
        return file.Commit();
    } catch (...) {
        return false;
    }
}

// True says that the number was found, not that a program opened: the item's Open gives no result,
// and a file attachment shows its own message on failure.
bool CAttachmentList::Open(int number)
{
    CAttachment* item = FindAttachment(number);
    if (!item)
        return false;
    item->Open();
    return true;
}
