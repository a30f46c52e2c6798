/*
 * Holds the process-wide CTopicsHost with its provider slots, the archive error code of each
 * thread and the overstuffing threshold, and gives the default answers that the header declares
 * without a body.
 */
#include "topics/TopicsHost.h"

#include "elements/ElemData.h"
#include "platform/File.h"

namespace {

thread_local int32_t t_archiveErrorCode = 0;
int g_overstuffingThreshold = 50;
CTopicsHost g_topicsHost;

} // namespace

CTopicsHost& TopicsHost() { return g_topicsHost; }

int32_t ITopicDataFiles::GetArchiveErrorCode() { return t_archiveErrorCode; }

void ITopicDataFiles::SetArchiveErrorCode(int32_t code) { t_archiveErrorCode = code; }

int32_t ITopicDataFiles::FileErrorFromException(const CFileException& e, int32_t stage)
{
    // A cause outside 1 to 255 becomes 1, so it can't spill into the stage bits: cause 13 at stage
    // 0x2000 gives 0x801F200D.
    const uint32_t cause = e.m_cause > 0 && e.m_cause < 0x100 ? uint32_t(e.m_cause) : 1u;
    return int32_t(0x801F0000u | uint32_t(stage) | cause);
}

CElementData* ITopicDataFiles::CloneLoadedFile(CElementData* file) { return file->Clone(); }

std::string ITopicKinds::GetEMailGridLine(CElementData* email) { return email ? email->GetCaption() : std::string(); }

int GetOverstuffingThreshold() { return g_overstuffingThreshold; }

void SetOverstuffingThreshold(int threshold) { g_overstuffingThreshold = threshold; }
