// What the data-file item answers in its parent topic unlike a plain topic: read-only reasons,
// permissions, the delete question, change notices, icons and tips.

#include <strings.h>
#include <sys/stat.h>

#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UsageRecords.h"

namespace {

// The counterpart of the read-only file attribute: no one may write the file.
bool HasReadOnlyAttribute(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string CFileData::GetReadOnlyReasonText(bool forItemInside)
{
    if (!GetReadOnlySource())
        return std::string();
    const std::string path = GetFullPath();
    if (IsLoaded() && HasReadOnlyAttribute(path))
        return forItemInside ? "Read only: This item is located in the read-only file, check file's read-only attribute "
                               "in the file properties via Explorer"
                             : "Read only: Check file's read-only attribute in the file properties via Explorer";
    if (HasAttr(Attr::ReadOnly)) {
        if (!IsOnHttpSite())
            return std::string();
        return forItemInside ? "Read only: This item is located in the file stored on the HTTP site and can't be edited"
                             : "Read only: File from HTTP site";
    }
    std::string holder;
    CUsageRecords* usage = CUsageRecords::GetInstance();
    const bool held = FindInUsageFile(path, holder) && !holder.empty();
    if (!held)
        return forItemInside ? "Read only: This item is located in the shared file which is currently accessed by another user."
                             : "Read only: This file is shared and is currently accessed by another user";
    const char* own = usage ? usage->GetComputerName() : "";
    if (own[0] != '\0' && strcasecmp(holder.c_str(), own) == 0)
        return forItemInside ? "Read only: This item is located in the shared file which is currently accessed by another "
                               "instance of Korvane on your computer."
                             : "Read only: This file is shared and is currently accessed by another instance of Korvane on "
                               "your computer.";
    return forItemInside ? "Read only: This item is located in the shared file which is currently accessed  on computer " + holder
                         : "Read only: This file is shared and is currently accessed on computer " + holder;
}

bool CFileData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool topicAnswer = CCollectionData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(topicAnswer))
        return false;
    const bool remote = GetRemoteFile() != nullptr;
    const bool hasParent = GetParentElement() != nullptr;
    switch (query.action) {
    case Op::RestoreBackup:
        return answer(!IsBeingSaved() && !remote);
    case Op::ChangeInto:
        switch (query.arg) {
        case 1:
        case 8:
        case 43:
        case 48:
            return answer(!remote);
        case 2:
            return answer(hasParent && IsLoaded());
        case 4:
            return answer(HasFileFlag(FDF_SHARED));
        case 49:
            return answer(!HasFileFlag(FDF_SHARED));
        case 51:
            return answer(GetReadOnlySource() == nullptr && !HasFileFlag(FDF_LOCAL_MAIL) && !remote);
        default:
            return topicAnswer;
        }
    case Op::Export:
        return answer(IsLoaded());
    case Op::Close:
        return answer(hasParent && IsLoaded() && !IsBeingSaved());
    case 28:
        return answer(!IsBeingSaved() && IsLoaded() && !remote);
    default:
        return topicAnswer;
    }
}

bool CFileData::GetPath(std::string& path)
{
    const std::string full = GetFullPath();
    path.insert(0, 1, '\0');
    path.insert(0, full);
    return true;
}

bool CFileData::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    if (rest.empty()) {
        item = this;
        return true;
    }
    return MatchChildPath(rest, item);
}

bool CFileData::DeleteItem(const char* prompt, bool noByDefault)
{
    (void)prompt;
    IElementHost& host = ElementsHost().application.Get();
    IElementRecycleBinHost& bins = ElementsHost().recycleBin.Get();
    const CRemoteFile* remote = GetRemoteFile();
    CDeleteDialogRequest request;
    request.item = this;
    request.recycleBinPreselected = bins.CanUseRecycleBin(this);

    std::string& text = request.text;
    if (!IsLoaded())
        text = "Delete closed File";
    else if (GetChildCount() == 0)
        text = "Delete empty File";
    else
        text = "Delete File of " + std::to_string(GetSubtreeCount() - 1) + " items";
    if (!bins.CanUseRecycleBin(this))
        text += " permanently";
    text += "?";
    if (host.IsFilterModeOn())
        text += "\n(To remove from filter press Ctrl+[ )";
    if (remote && remote->IsHttp())
        text += "\nData will not be removed from the remote site";

    // Removing the file from disk or from its site is not offered: only the item leaves the tree.
    const bool clone = IsClone();
    if (clone && !(remote && GetReadOnlySource()))
        request.buttons.push_back({"&Link Only", Msg::IdNo, true});
    request.buttons.push_back({"&Selector", Msg::IdYes, !clone && !noByDefault});
    request.buttons.push_back({"&Cancel", Msg::IdCancel, !clone && noByDefault});

    const int choice = host.ShowDeleteDialog(request);
    if (choice == Msg::IdNo)
        host.PostCommand(ID_REMOVE_LINK);
    if (choice == Msg::IdYes && request.createRecycleBin)
        bins.CreateRecycleBin(true);
    return choice == Msg::IdYes;
}

int CFileData::ConfirmConvertInto(const std::string& kind)
{
    return SafeMessageBox("Convert\n" + GetPathString() + "\ninto " + kind + "?", Msg::YesNoCancel | Msg::IconQuestion);
}

int CFileData::ChangeIntoSyncbase() { return IsLoaded() ? CCollectionData::ChangeIntoSyncbase() : 1; }

void CFileData::OnMovedToRecycleBin()
{
    CCollectionData::OnMovedToRecycleBin();
    Close(true);
}

void CFileData::NotifyParentChanged()
{
    const CTime now = CTime::GetCurrentTime();
    m_LastChange = now;
    CCollectionData::NotifyParentChanged();
}

void CFileData::NotifyParentChangedEx(int contentChanged)
{
    // The change belongs to this file; the parent's file is not changed by it.
    SetFileFlag(contentChanged ? FDF_CONTENT_CHANGED : FDF_OTHER_CHANGE, true);
}

int CFileData::GetIconCount()
{
    int count = CCollectionData::GetIconCount() + 1;
    if (HasFileFlag(FDF_SHARED) && !HasFileFlag(FDF_LOCAL_MAIL))
        ++count;
    if (HasFileFlag(FDF_ENCRYPTED))
        ++count;
    if (HasFileFlag(FDF_OVERSIZED) && IsExpandedInCurrentMode())
        ++count;
    return count;
}

std::string CFileData::GetIconTip(int icon)
{
    switch (icon) {
    case 2:
        return "Topic: The building block of an outline - a collection of objects. Click on icon to expand the Topic.";
    case 9:
        return "Topic: The building block of an outline - a collection of objects. Click on icon to collapse the Topic.";
    case 10:
        return "Closed or empty File - double click triangle to open.";
    case 26:
        return "File: Data stored in a separate file on disk.";
    default:
        return CCollectionData::GetIconTip(icon);
    }
}

bool CFileData::IsSameAs(CElementData* other)
{
    if (!CCollectionData::IsSameAs(other))
        return false;
    CFileData* file = other->AsFile();
    return file && file->m_strPath == m_strPath;
}

bool CFileData::CanJoinWith(CElementData* other)
{
    return IsLoaded() && CCollectionData::CanJoinWith(other);
}
