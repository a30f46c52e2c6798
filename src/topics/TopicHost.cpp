#include "topics/TopicHost.h"

#include "elements/ElemData.h"
#include "platform/File.h"

namespace {

thread_local int32_t t_archiveErrorCode = 0;
ITopicHost g_defaultHost;
ITopicHost* g_host = &g_defaultHost;
int g_overstuffingThreshold = 50;

} // namespace

int32_t ITopicHost::GetArchiveErrorCode() { return t_archiveErrorCode; }

void ITopicHost::SetArchiveErrorCode(int32_t code) { t_archiveErrorCode = code; }

int32_t ITopicHost::FileErrorFromException(const CFileException& e, int32_t stage)
{
    const uint32_t cause = e.m_cause > 0 && e.m_cause < 0x100 ? uint32_t(e.m_cause) : 1u;
    return int32_t(0x801F0000u | uint32_t(stage) | cause);
}

CElementData* ITopicHost::CloneLoadedFile(CElementData* file) { return file->Clone(); }

ITopicHost& GetTopicHost() { return *g_host; }

void SetTopicHost(ITopicHost* host) { g_host = host ? host : &g_defaultHost; }

int GetOverstuffingThreshold() { return g_overstuffingThreshold; }

void SetOverstuffingThreshold(int threshold) { g_overstuffingThreshold = threshold; }
