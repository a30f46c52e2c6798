/*
 * Writes attachment bytes to private temporary files and carries later edits of them back into the
 * attachment. Each CTempFileAttachment remembers its file's time and size; Check compares them
 * with the disk, passes changed bytes to TakeBackTempCopy and records the state anew.
 */
#include "attachments/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "attachments/Attachment.h"
#include "attachments/AttachmentsHost.h"
#include "foundation/AppUtil.h"
#include "platform/File.h"
#include "platform/TempFolder.h"

namespace {

constexpr size_t kMaxCopyBytes = 0x7FFFFFFF;

class CTemporaryCopyCheck final : public ITemporaryCopyCheck
{
public:
    bool HasChangedTemporaryCopy(const CFileAttachment& file) override { return file.HasChangedTempCopy(); }
};

} // namespace

void InstallTemporaryCopyCheck()
{
    // Static, so the pointer given to Install stays valid after this function returns.
    static CTemporaryCopyCheck check;
    AttachmentsHost().temporaryCopies.Install(&check);
}

std::string WriteTemporaryCopy(const std::string& fileName, const std::string& bytes, int& error)
{
    error = 0;
    std::string name = MakeValidFileName(fileName);
    // Nothing but a name: no hidden file, no way up.
    while (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    // A name made of dots only has lost all its characters by now.
    if (name.empty())
        name = "attachment";
    return WriteNewPrivateFile(GetPrivateTempFolder(), name, bytes, error);
}

CTempFileAttachment::CTempFileAttachment(const std::string& path, CFileAttachment* attachment)
    : m_attachment(attachment)
{
    // The path must be set before RecordState, which reads the file's state through it.
    m_path = path;
    GetTempList().Add(this);
    RecordState();
}

CTempFileAttachment::~CTempFileAttachment()
{
    if (m_attachment)
        m_attachment->ForgetTempCopy(this);
}

bool CTempFileAttachment::ReadState(const std::string& path, CState& state)
{
    // lstat does not follow a symbolic link, so a link in the copy's place counts as unreadable.
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The size of -1 keeps a missing file apart from an empty one, whose size is 0.
        state = CState{};
        return false;
    }
    state.seconds = st.st_mtim.tv_sec;
    state.nanoseconds = st.st_mtim.tv_nsec;
    state.size = st.st_size;
    return true;
}

void CTempFileAttachment::RecordState()
{
    ReadState(m_path, m_state);
    // The qualified call runs the base version; a plain Check() would reach the override, which
    // calls RecordState again without end.
    CTempFile::Check();
}

bool CTempFileAttachment::HasChanged() const
{
    CState now;
    if (!ReadState(m_path, now))
        return true;
    return !(now == m_state);
}

bool CTempFileAttachment::Check()
{
    CState now;
    if (!ReadState(m_path, now))
        return false;
    if (!(now == m_state) && m_attachment) {
        std::string bytes;
        if (ReadRegularFile(m_path, bytes, kMaxCopyBytes, false) == 0)
            m_attachment->TakeBackTempCopy(std::move(bytes));
        else
            TraceOut("Cannot read back %s: %#x\n", m_path.c_str(), unsigned(errno));
    }
    RecordState();
    return m_modified != 0;
}
