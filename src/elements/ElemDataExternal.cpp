// The binding of an item's body to a file on disk: bind, unbind, attach, detach and the loads.

#include <sys/stat.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"

namespace {

constexpr uint32_t kBound = State::ExternalInForce;
constexpr uint32_t kLoaded = State::ExternalOpen;
constexpr uint32_t kFailed = State::ExternalState23;
constexpr uint32_t kLoading = State::ExternalState24;
constexpr uint32_t kChanged = State::ExternalWriteBack;
constexpr uint32_t kKeepWindow = State::ExternalBodyPending;

void ResetParentColumns(CElementData* item)
{
    if (CElementData* parent = item->GetParentElement()) parent->ResetLayoutArrays();
}

} // namespace

bool CElementData::IsExternalAttached() const { return (m_nRecordFlags & RecFlag::ExternalBound) != 0; }

void CElementData::SetExternalAttached(bool on)
{
    if (on)
        m_nRecordFlags |= RecFlag::ExternalBound;
    else
        m_nRecordFlags &= uint8_t(~RecFlag::ExternalBound);
}

bool CElementData::SaveChangedExternalBody()
{
    if (!HasState(kChanged)) return true;
    if (!SaveExternalFile()) return false;
    SetStateBits(kChanged, false);
    return true;
}

bool CElemRecordOps::CloseForExternalFile()
{
    if (!Self()->HasState(kKeepWindow)) Self()->CloseView(1);
    return true;
}

bool CElementData::BindExternalFile(const std::string& path, int fileType, bool writeNow)
{
    if (!CanUseExternalFile()) return false;
    if (HasState(kBound) && HasState(kLoaded)) {
        CloseView(1);
        SaveChangedExternalBody();
        if (!CloseForExternalFile()) return false;
        OnExternalFileLoaded();
        SetStateBits(kLoaded, false);
    }
    m_strExternalPath = path;
    SetExternalAttached(true);
    SetStateBits(kFailed | kLoading | kChanged, false);
    SetStateBits(kBound, true);
    const int type = fileType == -2 ? ElementsHost().diskFiles.Get().GetFileTypeOfPath(path) : fileType;
    m_nExternalFileType = uint8_t(type < 0 ? EXTERNAL_FILE_NONE : type);
    // With writeNow the body in memory becomes the file's content; else it is read when needed.
    SetStateBits(kLoaded, writeNow);
    if (!CreateExternalFile(path)) {
        SetStateBits(kBound, false);
        return false;
    }
    if (writeNow && HasState(kBound) && SaveExternalFile()) SetStateBits(kChanged, false);
    return true;
}

bool CElementData::UnbindExternalFile(bool discardBody, bool leaveBody)
{
    if (!HasState(kBound)) return true;
    if (discardBody) {
        CloseForExternalFile();
        OnExternalFileLoaded();
    } else if (!leaveBody) {
        LoadExternalBody(false);
        SaveChangedExternalBody();
    }
    m_strExternalPath.clear();
    m_nExternalFileType = EXTERNAL_FILE_NONE;
    SetStateBits(kBound | kLoaded | kFailed | kLoading | kChanged, false);
    SetExternalAttached(false);
    SetChanged(true, true);
    return true;
}

bool CElementData::LoadExternalBody(bool force)
{
    if (!HasState(kBound) || !IsExternalAttached()) return false;
    if (HasState(kLoaded) && !force) return true;
    SetStateBits(kLoaded, true);
    SetStateBits(kFailed, false);
    if (!HasState(kKeepWindow)) CloseForExternalFile();
    // No second load may start while this one reads the file.
    SetStateBits(kLoading, true);
    const bool loaded = LoadExternalFile();
    SetStateBits(kLoading, false);
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (loaded) {
        OnExternalFileLoaded();
        SetStateBits(kChanged, false);
        selector.RefreshSelectorLine(this);
        ResetParentColumns(this);
        return true;
    }
    CloseForExternalFile();
    OnExternalFileLoaded();
    SetExternalAttached(false);
    SetStateBits(kLoaded, false);
    SetStateBits(kFailed, true);
    selector.RefreshSelectorLine(this);
    return false;
}

bool CElementData::EnsureExternalBodyLoaded()
{
    if (!HasState(kBound)) return true;
    // The loaded mark goes on before the read: during a read the body is not there yet.
    if (HasState(kLoading)) return false;
    if (HasState(kLoaded)) return true;
    if (!IsExternalAttached() || HasState(kFailed)) {
        SetStateBits(kKeepWindow, false);
        return false;
    }
    const bool loaded = LoadExternalBody(false);
    SetStateBits(kKeepWindow, false);
    return loaded;
}

bool CElementData::AttachExternalFile()
{
    if (IsExternalAttached()) return true;
    SetExternalAttached(true);
    SetStateBits(kFailed, false);
    return LoadExternalBody(false);
}

bool CElementData::DetachExternalFile()
{
    if (!IsExternalAttached()) return true;
    if (HasState(kBound) && HasState(kLoaded)) {
        CloseView(1);
        SaveChangedExternalBody();
        if (CloseForExternalFile()) {
            OnExternalFileLoaded();
            SetStateBits(kLoaded, false);
        }
    }
    SetExternalAttached(false);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    ResetParentColumns(this);
    return true;
}

bool CElemVisitorOps::DetachExternalVisitor(void*)
{
    Self()->DetachExternalFile();
    return true;
}

bool CElementData::MarkExternalChanged()
{
    CElementData* bound = this;
    while (bound && !bound->HasState(kBound)) bound = bound->m_pParent;
    if (!bound || !bound->HasState(kLoaded)) return false;
    bound->SetStateBits(kChanged, true);
    return true;
}

bool CElementData::CanSaveExternalLink() const { return HasState(kBound) && GetWriteVersion() >= 'P'; }

int64_t CElemRecordOps::GetExternalFileSize()
{
    struct stat info {};
    if (Self()->m_strExternalPath.empty() || stat(Self()->m_strExternalPath.c_str(), &info) != 0) return -1;
    return int64_t(info.st_size);
}

// Unbinding empties the path, so the path alone tells.
std::string CElemRecordOps::GetExternalFileName() { return Self()->m_strExternalPath; }

bool CElemSelectorOps::ShowItem()
{
    auto& self = *Self();
    if (self.HasState(kBound)) {
        if (!self.IsExternalAttached()) {
            self.SetExternalAttached(true);
            self.SetStateBits(kFailed, false);
            self.LoadExternalBody(false);
        } else if (self.HasState(kFailed)) {
            self.LoadExternalBody(false);
        }
    }
    if (self.m_pView) ElementsHost().views.Get().BringViewToTop(self.m_pView);
    return true;
}
