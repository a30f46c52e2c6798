#pragma once
// Temporary copies of opened file attachments. A copy lies in the user's private temporary
// folder, is written 0600 through a new exclusive name (never through a link planted there),
// and is checked by the housekeeping timer: when another program changed it, its bytes go back
// into the attachment.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "foundation/TempFiles.h"

class CFileAttachment;

// Writes bytes to a new file named after fileName (made valid) in the private temporary folder,
// 0600, never through a link; a free name is taken when that one is in use. Answers the path,
// empty on failure with error set to the system's error (0 when there is none).
std::string WriteTemporaryCopy(const std::string& fileName, const std::string& bytes, int& error);

// Has the attachment lists ask the temporary copies whether another program changed them.
void InstallTemporaryCopyCheck();

class CTempFileAttachment final : public CTempFile
{
public:
    // Enters the list of temporary objects and records the file's state.
    CTempFileAttachment(const std::string& path, CFileAttachment* attachment);
    // The list of temporary objects may delete it first: the attachment then forgets it.
    ~CTempFileAttachment() override;

    // The write-back when the file changed, then the state recorded anew; false when the file is
    // gone.
    bool Check() override;
    // The file is missing, or another program wrote it since its state was recorded.
    bool HasChanged() const;
    const std::string& GetPath() const { return m_path; }
    CFileAttachment* GetAttachment() const { return m_attachment; }

private:
    // The file's modification time to the nanosecond and its size, 0 when unreadable.
    struct CState
    {
        int64_t seconds = 0;
        long nanoseconds = 0;
        off_t size = -1;
        bool operator==(const CState&) const = default;
    };
    static bool ReadState(const std::string& path, CState& state);
    void RecordState();

    CFileAttachment* m_attachment;
    CState m_state;
};
