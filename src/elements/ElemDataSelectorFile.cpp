// The element's selector file: a file of its own kept in the program's list of selector files.

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"

// Ties an element to at most one selector file through m_nSelectorFileId, where -1 means none. The
// host owns the files; the element keeps just the id and hands itself or the id to the host for
// preview, saving and storage. Attaching goes through AttachFileFromPath, which lets the old file
// go before it asks for a new one.
void* CElemRecordOps::GetSelectorFile()
{
    return Self()->m_nSelectorFileId == -1 ? nullptr : ElementsHost().selectorFiles.Get().FindSelectorFile(Self()->m_nSelectorFileId);
}

bool CElementData::AttachFileFromPath(const std::string& path, const void* buffer, size_t length)
{
    // The old file is given up before the new one is known to attach, so a failure leaves the
    // element without a file.
    ReleaseSelectorFile();
    m_nSelectorFileId = ElementsHost().selectorFiles.Get().AttachFileFromPath(*this, path, buffer, length);
    ClearSizeCache();
    return m_nSelectorFileId != -1;
}

bool CElementData::AttachFileFromDescriptor(const std::string& name, const std::string& bytes)
{
    if (!AttachFileFromPath(name, bytes.data(), bytes.size()))
        return false;
    // Needs the id set by the attach above, hence the early return on failure.
    ElementsHost().selectorFiles.Get().SetFromOutside(m_nSelectorFileId);
    return true;
}

bool CElementData::AttachFileFromOutside(const std::string& path)
{
    if (!AttachFileFromPath(path))
        return false;
    ElementsHost().selectorFiles.Get().SetFromOutside(m_nSelectorFileId);
    return true;
}

void CElementData::ReleaseSelectorFile()
{
    if (m_nSelectorFileId == -1)
        return;
    const int32_t id = m_nSelectorFileId;
    // Cleared before the deletion, so that whatever the host reaches through this element already
    // finds no file.
    m_nSelectorFileId = -1;
    ElementsHost().selectorFiles.Get().DeleteSelectorFile(id);
}

CElementData* CElementData::PreviewAttachment()
{
    return m_nSelectorFileId != -1 ? ElementsHost().selectorFiles.Get().PreviewSelectorFile(*this) : nullptr;
}

int CElementData::CanPreviewAttachment()
{
    return m_nSelectorFileId != -1 ? ElementsHost().selectorFiles.Get().GetSelectorFilePreviewKind(*this) : 0;
}

bool CElementData::FillNoteFromAttachment(CElementData* note)
{
    return note && m_nSelectorFileId != -1 && ElementsHost().selectorFiles.Get().FillNoteFromSelectorFile(*this, *note);
}

bool CElementData::UpdateAttachmentSavingMode()
{
    return m_nSelectorFileId != -1 && ElementsHost().selectorFiles.Get().ApplySelectorFileStorage(*this);
}

bool CElementData::OnSaveFileAs()
{
    return m_nSelectorFileId != -1 && ElementsHost().selectorFiles.Get().SaveSelectorFileAs(*this);
}

bool CElementData::ReleaseMovedFile(const std::string& path)
{
    return m_nSelectorFileId != -1 && ElementsHost().selectorFiles.Get().ReleaseMovedFile(*this, path);
}
