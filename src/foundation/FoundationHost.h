#pragma once
// What the foundation asks of the folders above it: one slot a concern, installed by the program
// (InstallProgramModelHosts, InstallProgramHosts, and the main window where it is made). Every
// method is MAY: its default is the least that works without a display.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "foundation/DocumentTextHost.h"
#include "foundation/FontUtil.h"
#include "foundation/HtmlTidy.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/UPDialogRecord.h"
#include "platform/HostSlot.h"

class wxWindow;

// Opening help at a topic of the help table.
class IHelpOpener
{
public:
    virtual ~IHelpOpener() = default;
    // MAY: opens help at the topic; by default the request is only logged.
    virtual void OpenHelp(int topic);
};

// The installed fonts, as the user interface's font library lists them.
class IInstalledFonts
{
public:
    virtual ~IInstalledFonts() = default;
    // MAY: the installed fonts of the family; by default none.
    virtual std::vector<CInstalledFont> ListFamily(const std::string& /*face*/) { return {}; }
};

// The font-name and font-size boxes of the item toolbar, where the application shows them.
class IFormatBarBoxes
{
public:
    virtual ~IFormatBarBoxes() = default;
    // MAY: the box with the id that is shown now; by default there is none (null).
    virtual wxWindow* FindBox(int /*id*/) { return nullptr; }
};

// The clocks of the busy mark and of the assertions' Ignore All; tests give their own.
class IFoundationClock
{
public:
    virtual ~IFoundationClock() = default;
    // MAY: the millisecond tick; by default the system's tick count.
    virtual std::uint32_t TickCount();
    // MAY: seconds since 1970; by default the system's time.
    virtual long Seconds();
};

struct CFoundationHost {
    CHostSlot<IMessageHost> messages{"foundation: messages"};
    CHostSlot<IAssertHost> assertions{"foundation: assertions"};
    CHostSlot<IDocumentTextHost> documentText{"foundation: document text"};
    CHostSlot<IAppServicesHost> appServices{"foundation: application services"};
    CHostSlot<IMainStatusBar> statusBar{"foundation: status bar"};
    CHostSlot<IHelpOpener> help{"foundation: help"};
    CHostSlot<IInstalledFonts> fonts{"foundation: installed fonts"};
    CHostSlot<IFormatBarBoxes> formatBar{"foundation: format bar"};
    CHostSlot<IFoundationClock> clock{"foundation: clock"};
    CHostSlot<IHtmlDocumentConverter> htmlConverter{"foundation: HTML conversion"};
    CHostSlot<ICompressedImageCoder> imageCoder{"foundation: image coder"};
    CHostSlot<IProgressDialogHost> progressDialog{"foundation: progress dialog"};
};

CFoundationHost& FoundationHost();
