/*
 * Answers the template commands' questions from the main window's menu manager, the live keyboard
 * state and a chooser function the program registers. With no chooser registered, ChooseTemplate
 * returns -1.
 */
#include "commands/ui/TemplateCommandsWx.h"

#include <wx/utils.h>

#include <memory>

#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "commands/TemplateCommands.h"

namespace {

TemplateChooser g_chooser = nullptr;

class CWxTemplateCommandHost : public ITemplateCommandHost
{
public:
    explicit CWxTemplateCommandHost(CMainFrame& frame) : m_frame(frame) {}

    const CBuiltMenu* GetTemplatesMenu() override { return m_frame.GetMenuMgr().GetTemplateMenu(); }
    bool IsShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
    bool IsCtrlHeld() override { return wxGetKeyState(WXK_CONTROL); }
    int ChooseTemplate(const std::string& prompt, const std::string& names) override
    {
        return g_chooser ? g_chooser(prompt, names) : -1;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void SetTemplateChooser(TemplateChooser chooser) { g_chooser = chooser; }

void InstallTemplateCommandsUi(CMainFrame& frame)
{
    static std::unique_ptr<CWxTemplateCommandHost> host;
    // The host keeps a reference to the frame, which must therefore outlive it; the static pointer
    // keeps the host alive after this function returns.
    host = std::make_unique<CWxTemplateCommandHost>(frame);
    SetTemplateCommandHost(host.get());
}
