/*
 * Runs the Encrypt, Decrypt and Compress commands on the current target, each with an update
 * handler that sets the menu state. A note has its text encrypted or decrypted. A loaded data file
 * has its protection toggled, and its encrypted flag decides the direction. Protecting sets
 * password and flag before a forced save and takes both back if the save fails; only after a good
 * save is the backup dealt with. Removing protection and toggling compression change flags and
 * mark the file as changed, without saving here.
 */
#include "commands/ProtectCommands.h"

#include <algorithm>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "document/DocData.h"
#include "document/DocEncryption.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilText.h"
#include "platform/File.h"
#include "topics/CollData.h"

namespace {

// Inclusive limit: 21 characters pass and 22 are refused. The message in NormalisePassword spells
// the number out in words and has to change with it.
constexpr std::size_t kMaxPasswordLength = 21;

// Wipes the text it holds when it goes.
class CPasswordBuffer
{
public:
    // Covers the early returns in RemoveProtection and ProtectFile, which therefore need no
    // cleanup of their own.
    ~CPasswordBuffer() { Wipe(); }
    // Hands out the string itself: the password dialog fills it and NormalisePassword capitalises
    // it in place.
    std::string& Get() { return m_text; }
    // Overwrites the characters but keeps the length, so a wiped buffer is not empty. A second
    // call just writes the zeros again, as happens in ProtectFile when the destructor follows the
    // explicit call.
    void Wipe() { std::fill(m_text.begin(), m_text.end(), '\0'); }

private:
    std::string m_text;
};

// Data-file passwords are kept in capitals, as the file's key is made from them.
bool NormalisePassword(std::string& password)
{
    // Tested before anything is changed, so a refused password is left as it was typed.
    if (password.empty() || password.size() > kMaxPasswordLength) {
        SafeMessageBox("A password (up to twenty one characters) is required.", Msg::IconStop);
        return false;
    }
    // From here on "Secret" and "SECRET" are the same password.
    for (char& c : password)
        c = UpperChar(c);
    return true;
}

bool SamePassword(const std::string& entered, const char* kept)
{
    // The comparison is exact, so the entered text must have gone through NormalisePassword first.
    // A file without a kept password gives null and matches nothing.
    return kept && entered == kept;
}

// Child visitor for CountNestedFiles; the context must point to the int that is counted up.
int CountFile(CElementData* element, void* context, int)
{
    if (element->AsFile())
        ++*static_cast<int*>(context);
    return 1; // go on, also into topics

}

bool IsSeveralOrEditing() { return HasMultiSelection() || CommandsHost().selector.Get().IsEditingInPlace(); }

bool AskProceedWithNestedFiles(CFileData* file, const char* question)
{
    // Without nested files there is nothing to warn about, and the command goes on unasked.
    if (CountNestedFiles(file) == 0)
        return true;
    return SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

void RefreshFileLine(CFileData* file) { ElementsHost().selector.Get().RefreshSelectorLine(file); }

// The protection is removed only by someone who knows the password.
void RemoveProtection(CFileData* file)
{
    CPasswordBuffer entered;
    if (!CommandsHost().passwords.Get().AskCurrentPassword(file->GetFullPath(), entered.Get()))
        return;
    // The kept password is in capitals, so an entry left as typed could fail the comparison
    // although it is right.
    if (!NormalisePassword(entered.Get()))
        return;
    if (!SamePassword(entered.Get(), file->GetKeptPassword())) {
        SafeMessageBox("The password is wrong. The file stays protected.", Msg::IconStop);
        return;
    }
    // Password and flag change as a pair, and only after the match; each earlier return leaves
    // both as they were.
    file->SetPassword(nullptr);
    file->SetFileFlag(FDF_ENCRYPTED, false);
    file->SetChanged(true, true);
}

void ProtectFile(CFileData* file)
{
    if (!AskProceedWithNestedFiles(file, "This file contains other files. These files will not be encrypted.\nProceed?"))
        return;
    CPasswordBuffer password;
    if (!CommandsHost().passwords.Get().AskNewPassword(password.Get()))
        return;
    if (!NormalisePassword(password.Get()))
        return;
    // The file gets the capitalised text, and the buffer is wiped at once instead of holding the
    // password for the length of the save.
    file->SetPassword(password.Get().c_str());
    password.Wipe();
    // The flag has to be set before the save below, which is what puts the protected form on disk.
    file->SetFileFlag(FDF_ENCRYPTED, true);
    file->SetChanged(true, true);
    const int32_t code = file->Save(true);
    if (code < 0) {
        // The file on disk is still the clear one: the item says so too.
        ShowFileError(file->GetFullPath(), code);
        file->SetPassword(nullptr);
        file->SetFileFlag(FDF_ENCRYPTED, false);
        SafeMessageBox("The file was not protected.", Msg::IconStop);
        return;
    }
    // Reached only once the protected file is on disk, because the backup is overwritten with a
    // copy of it. The answer is not needed: a failure has shown its own message, and the file
    // stays protected.
    ProtectCompanions(file);
}

// A companion of the clear file is overwritten with the protected one, or else removed.
bool ReplaceCompanion(CFileData* file, const std::string& path)
{
    if (!FileExists(path))
        return true;
    // Zero means the copy was made. True from this function can thus mean replaced, removed or
    // never there, and ProtectCompanions looks at the disk again to tell.
    if (CreateCopyAs(file, path) == 0)
        return true;
    return CFile::TryRemove(path);
}

// A note whose text may be encrypted or decrypted now.
bool IsChangeableNote(CElementData* target)
{
    // Anything without a document fails the first test, so Decrypt is greyed out on topics and
    // data files.
    return target->AsDocument() && !target->IsInForeignRecycleBin(true) && !target->IsReadOnlyQuick();
}

void RunEncrypt(int) { OnFileEncrypt(); }
void RunDecrypt(int) { OnFileDecrypt(); }
void RunCompress(int) { OnFileCompress(); }

const CMainCommand kProtectCommands[] = {
    {ID_FILE_ENCRYPT, &RunEncrypt, &OnUpdateFileEncrypt, true},
    {ID_FILE_DECRYPT, &RunDecrypt, &OnUpdateFileDecrypt},
    {ID_FILE_COMPRESS, &RunCompress, &OnUpdateFileCompress, true},
};

} // namespace

int CountNestedFiles(CFileData* file)
{
    int count = 0;
    // Collapsed topics are walked too, so files the user does not see at the moment count as well.
    // A null file gives 0.
    if (file)
        file->ForEachChild(1, &CountFile, &count, FEC_RECURSIVE | FEC_COLLAPSED_TOO | FEC_CHILDREN);
    return count;
}

bool ProtectCompanions(CFileData* file)
{
    bool ok = true;
    const std::string backup = file->GetBackupPath();
    // The backup is tagged only if it still exists afterwards, since success may also mean that it
    // was removed or was never there.
    if (!ReplaceCompanion(file, backup)) {
        SafeMessageBox("Could not overwrite the backup file.", Msg::IconStop);
        ok = false;
    } else if (FileExists(backup)) {
        file->TagCompanion(CFileData::Companion::Backup, backup);
    }
    return ok;
}

void OnFileEncrypt()
{
    // What the user encrypts warns again about a missing own key.
    SetPgpOwnKeyCheck(true);
    CElementData* target = GetCurrentTarget();
    if (!target)
        return;
    LogUserAction(("Encrypt " + target->GetTypeName()).c_str());
    if (CDocData* note = target->AsDocument()) {
        // A note ends here whether or not it was encrypted; a read-only one is skipped without a
        // message from this handler.
        if (!note->IsReadOnly(true))
            note->EncryptNote();
        return;
    }
    CFileData* file = target->AsFile();
    if (!file || !file->IsLoaded())
        return;
    if (file->HasFileFlag(FDF_ENCRYPTED))
        RemoveProtection(file);
    else
        ProtectFile(file);
    // Refreshed whatever the outcome, because both calls above may return early or roll back
    // without reporting it.
    RefreshFileLine(file);
}

void OnUpdateFileEncrypt(int, CItemCommandState& state)
{
    state.enabled = false;
    state.checked = false;
    CElementData* target = GetCurrentTarget();
    if (IsSeveralOrEditing() || !target)
        return;
    if (CFileData* file = target->AsFile(); file && file->IsLoaded()) {
        // The check mark tells the file's state even where the command is disabled, for instance
        // on a read-only file.
        state.checked = file->HasFileFlag(FDF_ENCRYPTED);
        state.enabled = !file->IsInForeignRecycleBin() && !file->IsReadOnlyMode();
    }
    else if (target->GetTypeName() == "Note")
        state.enabled = IsChangeableNote(target);
}

void OnFileDecrypt()
{
    CElementData* target = GetCurrentTarget();
    if (!target)
        return;
    LogUserAction(("Decrypt " + target->GetTypeName()).c_str());
    // A data file passes through untouched: its protection comes off through OnFileEncrypt, which
    // toggles.
    if (CDocData* note = target->AsDocument(); note && !note->IsReadOnly(true))
        note->DecryptNote();
}

void OnUpdateFileDecrypt(int, CItemCommandState& state)
{
    state.enabled = false;
    CElementData* target = GetCurrentTarget();
    if (IsSeveralOrEditing() || !target)
        return;
    state.enabled = IsChangeableNote(target);
}

void OnFileCompress()
{
    CElementData* target = GetCurrentTarget();
    CFileData* file = target ? target->AsFile() : nullptr;
    if (!file)
        return;
    LogUserAction("Compress file");
    if (file->IsReadOnly(true))
        return;
    // Only switching compression on asks about nested files; switching it off goes ahead directly.
    if (file->HasFileFlag(FDF_COMPRESSED)) {
        file->SetFileFlag(FDF_COMPRESSED, false);
    } else {
        if (!AskProceedWithNestedFiles(file, "This file contains other files. These files will not be compressed.\nProceed?"))
            return;
        file->SetFileFlag(FDF_COMPRESSED, true);
    }
    // A refused question returns earlier, so the file is marked as changed only when the flag
    // really was.
    file->SetChanged(true, true);
    RefreshFileLine(file);
}

void OnUpdateFileCompress(int, CItemCommandState& state)
{
    state.enabled = false;
    state.checked = false;
    CElementData* target = GetCurrentTarget();
    CFileData* file = target ? target->AsFile() : nullptr;
    if (IsSeveralOrEditing() || !file || !file->IsLoaded())
        return;
    state.checked = file->HasFileFlag(FDF_COMPRESSED);
    state.enabled = !file->IsReadOnlyQuick();
}

std::span<const CMainCommand> ProtectCommands() { return kProtectCommands; }
