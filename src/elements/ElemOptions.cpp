// Element options, program-wide switches and the host's default answers for messages and files.

#include "elements/ElemOptions.h"

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"
#include "foundation/IniFile.h"
#include "platform/File.h"

#include <mutex>

bool OfferLinkOnly = true;
int StampCount = 1;

namespace {

std::mutex g_optionsMutex;

ElementOptions& Options()
{
    static ElementOptions options;
    return options;
}

} // namespace

ElementOptions GetElementOptions()
{
    std::lock_guard lock(g_optionsMutex);
    return Options();
}

std::string PathColorCommand()
{
    const ElementOptions options = GetElementOptions();
    const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15
                               ? GetPaletteColor(options.pathColor)
                               : ElementsHost().application.Get().GetSystemColor(options.pathColor);
    std::string command;
    DisplayLine::AppendRgbColor(command, color);
    return command;
}

void SetElementOptions(const ElementOptions& options)
{
    std::lock_guard lock(g_optionsMutex);
    Options() = options;
}

void ExchangeElementOptions(CSettingsIniFile& ini)
{
    ElementOptions options = GetElementOptions();
    ini.SelectSection("Misc");
    ini.ExchangeBool("RecycleBinIsReadOnly", options.recycleBinIsReadOnly, false);
    ini.ExchangeBool("SendToRecycleBin", options.sendToRecycleBin, false);
    SetElementOptions(options);
}

bool IElementDiskFiles::RenameDiskFile(const std::string& from, const std::string& to)
{
    try {
        CFile::Rename(from.c_str(), to.c_str());
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

namespace elements_detail {

bool IsRecycleBinKind(const CElementData* element) { return element && element->GetTypeCode() == ET_RECYCLE_BIN; }

CElementData* FirstRecycleBinAbove(const CElementData* element)
{
    for (CElementData* p = element ? element->GetParentElement() : nullptr; p; p = p->GetParentElement())
        if (IsRecycleBinKind(p)) return p;
    return nullptr;
}

bool IsBelowForeignRecycleBin(const CElementData* element)
{
    CElementData* bin = FirstRecycleBinAbove(element);
    return bin && bin != ElementsHost().recycleBin.Get().GetRecycleBin();
}

} // namespace elements_detail
