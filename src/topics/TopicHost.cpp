/*
 * Keeps an archive error code for each thread, the one installed topic host and the overstuffing
 * threshold, and gives the default answers of the host's larger methods.
 */
#include "topics/TopicHost.h"

#include "elements/ElemData.h"
#include "platform/File.h"
#include "platform/HostSlot.h"

namespace {

thread_local int32_t t_archiveErrorCode = 0;
CHostSlot<ITopicHost> g_host("topics: application");
int g_overstuffingThreshold = 50;

} // namespace

int32_t ITopicHost::GetArchiveErrorCode() { return t_archiveErrorCode; }

void ITopicHost::SetArchiveErrorCode(int32_t code) { t_archiveErrorCode = code; }

int32_t ITopicHost::FileErrorFromException(const CFileException& e, int32_t stage)
{
    // A cause outside 1 to 255 becomes 1. The parts are ORed, so the stage must leave the low byte
    // clear: cause 3 with stage 0x2000 gives 0x801F2003.
    const uint32_t cause = e.m_cause > 0 && e.m_cause < 0x100 ? uint32_t(e.m_cause) : 1u;
    return int32_t(0x801F0000u | uint32_t(stage) | cause);
}

CElementData* ITopicHost::CloneLoadedFile(CElementData* file) { return file->Clone(); }

ITopicHost& GetTopicHost() { return g_host.Get(); }

ITopicHost* SetTopicHost(ITopicHost* host) { return g_host.Install(host); }

int GetOverstuffingThreshold() { return g_overstuffingThreshold; }

void SetOverstuffingThreshold(int threshold) { g_overstuffingThreshold = threshold; }

std::string ITopicHost::GetEMailGridLine(CElementData* email) { return email ? email->GetCaption() : std::string(); }
