#include "foundation/Messages.h"

#include "foundation/AppUtil.h"
#include "platform/HostSlot.h"

namespace {

CHostSlot<IMessageHost> g_host("messages");

} // namespace

int IMessageHost::ShowMessage(const std::string& text, unsigned style)
{
    std::string line = "Message: " + text + "\n";
    WriteLogText(line);
    return (style & Msg::ButtonMask) == Msg::Ok ? Msg::IdOk : Msg::IdCancel;
}

int IMessageHost::AskWithButtons(const std::string& text, const std::vector<CMessageButton>& /*buttons*/)
{
    std::string line = "Question: " + text + "\n";
    WriteLogText(line);
    return Msg::IdCancel;
}

IMessageHost& GetMessageHost() { return g_host.Get(); }
IMessageHost* SetMessageHost(IMessageHost* host) { return g_host.Install(host); }
