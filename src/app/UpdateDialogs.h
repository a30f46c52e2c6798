#pragma once
// What the update and the message pages ask of the windows (AppHost().updateDialogs).

#include <string>

// The update's dialogs and the HTML message window, installed by the main window. Every method
// is MAY; the defaults answer without a display.
class IUpdateDialogs
{
public:
    virtual ~IUpdateDialogs() = default;
    // MAY: the folder dialog (CUpdateDirDlg) starting at folder; false for Cancel. By default
    // cancelled.
    virtual bool ChooseUpdateFolder(std::string& /*folder*/) { return false; }
    // MAY: the downloaded notice (CStartUpdateDlg) with its two boxes; false for Cancel. By
    // default cancelled.
    virtual bool ShowUpdateDownloaded(const std::string& /*path*/, bool& /*installAtExit*/, bool& /*closeNow*/)
    {
        return false;
    }
    // MAY: the start-up check's settings (CAutoUpdateParamsDlg); false for Cancel. By default
    // cancelled.
    virtual bool EditAutoUpdateParams(int& /*checkOnStart*/, int& /*periodDays*/) { return false; }
    // MAY: an HTML message in its window (CHtmlDialog); by default its text in a message box.
    virtual void ShowHtmlMessage(const std::string& html);
};

class CElementData;

// The web-page items the news channel adds (AppHost().webPages).
class IAppWebPages
{
public:
    virtual ~IAppWebPages() = default;
    // MAY: a new web-page item of the address with the caption; by default none (null), and no
    // news page is added.
    virtual CElementData* MakeWebPage(const std::string& /*address*/, const std::string& /*caption*/)
    {
        return nullptr;
    }
};
