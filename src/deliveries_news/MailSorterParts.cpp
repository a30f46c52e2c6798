/*
 * Saves and loads the acknowledgment flag and the sound path that deliveries and filters share,
 * and plays that sound for new mail. Play decides whether the calling thread may start the sound
 * and hands the path to the host's sounds slot, whose default implementation posts it to the
 * user-interface thread. The host is one object for the whole program.
 */
#include "deliveries_news/MailSorterParts.h"

#include "calendar/CalendarHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"
#include "platform/UiBridge.h"
#include "platform/Archive.h"

namespace {
constexpr int kVersionMixins = 'X';
}

void CAutoConfirmDelivery::SerializeAutoConfirm(CArchive& ar, int version)
{
    // An older record holds no such value: nothing is read, so the stream stays in step and the
    // member keeps what it held.
    if (version < kVersionMixins)
        return;
    if (ar.IsStoring())
        WriteInt32(ar, m_nAutoConfirm);
    else
        m_nAutoConfirm = ReadInt32(ar);
}

void CSoundConfirmation::SerializeSound(CArchive& ar, int version)
{
    if (version < kVersionMixins)
        return;
    if (ar.IsStoring())
        ar << m_strSoundFile;
    else
        ar >> m_strSoundFile;
}

namespace {

// A number of the calling thread, never 0 and never used for another thread.
std::uint64_t CurrentThreadNumber()
{
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t number = next++;
    return number;
}

} // namespace

void CSoundConfirmation::Play()
{
    if (m_strSoundFile.empty())
        return;
    const std::uint64_t thread = CurrentThreadNumber();
    // The exchange stores the number and yields the old one in one step. Calls by threads 1, 1, 2,
    // 1 play, stay silent, play and play.
    if (m_playedBy.exchange(thread) == thread)
        return;
    DeliveriesNewsHost().sounds.Get().PlayWaveFile(m_strSoundFile);
}

bool CSoundConfirmation::ChooseFile()
{
    std::string chosen;
    if (!DeliveriesNewsHost().sounds.Get().ChooseWaveFile(m_strSoundFile, chosen))
        return false;
    m_strSoundFile = chosen;
    return true;
}

int32_t CSoundConfirmation::GetSoundArchiveSize() const { return int32_t(ArchiveStringSize(m_strSoundFile)); }

int32_t CSoundConfirmation::GetSoundMemorySize(bool withObject) const
{
    return int32_t(m_strSoundFile.size()) + (withObject ? 12 : 0);
}

void IMailSounds::PlayWaveFile(const std::string& path)
{
    // The path is captured by value, as the caller's string may be gone when the task runs.
    PostToUiThread([path] {
        if (!CalendarHost().alarms.Get().PlaySoundFile(path))
            TraceOut("Could not play %s\n", path.c_str());
    });
}

CDeliveriesNewsHost& DeliveriesNewsHost()
{
    static CDeliveriesNewsHost host;
    return host;
}

int DefaultNewMessageAction() { return DeliveriesNewsHost().options.Get().ShowNewMailIcon() ? 0 : 2; }

int32_t ReadInt32(CArchive& ar)
{
    int32_t value = 0;
    ar >> value;
    return value;
}

void WriteInt32(CArchive& ar, int32_t value) { ar << value; }

int RecordReadVersion()
{
    const int version = GetReadVersion();
    return version <= 0 ? KvbCurrentVersion : version;
}
