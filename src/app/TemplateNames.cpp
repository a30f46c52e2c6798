#include "app/TemplateNames.h"

#include <algorithm>

#include "app/MenuMgr.h"
#include "elements/ElemData.h"
#include "foundation/CommandIds.h"
#include "foundation/UtilText.h"

namespace {

constexpr const char* kFormCaptionSeparator = "::";

bool IsTemplateEntry(const CMenuEntry& entry)
{
    if (entry.type != CMenuEntry::Command)
        return false;
    const int command = static_cast<int>(entry.command);
    return command == ID_SHOW_TEMPLATES || (command >= ID_TEMPLATE_FIRST && command <= ID_TEMPLATE_LAST);
}

// The caption a template is listed by: a form's is cut before its separator.
std::string ListedCaption(CElementData* item)
{
    std::string caption = item->GetCaption();
    if (item->AsForm())
        if (const std::size_t at = caption.find(kFormCaptionSeparator); at != std::string::npos)
            caption.erase(at);
    return caption;
}

// The templates in list order; captions as listed, unnamed ones "Untitled", "Untitled 2", ...
// and the first "Untitled 1" when there are several.
std::vector<CTemplateName> ListTemplates()
{
    std::vector<CTemplateName> names;
    int untitled = 0;
    std::size_t firstUntitled = 0;
    const std::vector<CElementData*>& list = CElementData::TemplateList;
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        if (!list[slot])
            continue;
        CTemplateName entry{ListedCaption(list[slot]), static_cast<int>(slot)};
        if (entry.name.empty()) {
            if (++untitled == 1) {
                firstUntitled = names.size();
                entry.name = "Untitled";
            } else {
                entry.name = "Untitled " + std::to_string(untitled);
            }
        }
        names.push_back(std::move(entry));
    }
    if (untitled > 1)
        names[firstUntitled].name = "Untitled 1";
    return names;
}

}  // namespace

std::string RemoveMnemonics(const std::string& caption)
{
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

bool HasNoTemplates()
{
    const std::vector<CElementData*>& list = CElementData::TemplateList;
    return std::none_of(list.begin(), list.end(), [](CElementData* item) { return item != nullptr; });
}

std::vector<CTemplateName> GetTemplateNames(bool keepMnemonics)
{
    struct Keyed {
        std::string key;
        CTemplateName name;
    };
    std::vector<Keyed> keyed;
    for (CTemplateName& name : ListTemplates()) {
        std::string key = RemoveMnemonics(name.name);
        if (!keepMnemonics)
            name.name = key;
        keyed.push_back({std::move(key), std::move(name)});
    }
    // std::string compares bytes as unsigned values.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<CTemplateName> names;
    names.reserve(keyed.size());
    for (Keyed& entry : keyed)
        names.push_back(std::move(entry.name));
    return names;
}

std::vector<CTemplateName> CollectTemplateNames()
{
    std::vector<CTemplateName> names = ListTemplates();
    for (CTemplateName& name : names)
        name.name = RemoveMnemonics(name.name);
    return names;
}

bool RebuildTemplatesMenu(CBuiltMenu& menu)
{
    const std::vector<CMenuEntry> before = menu.entries;
    auto first = std::find_if(menu.entries.begin(), menu.entries.end(), IsTemplateEntry);
    menu.entries.erase(first, menu.entries.end());
    while (!menu.entries.empty() && menu.entries.back().type == CMenuEntry::Separator)
        menu.entries.pop_back();
    const std::vector<CTemplateName> names = GetTemplateNames(true);
    if (names.empty())
        return menu.entries != before;
    menu.AppendSeparator();
    const int shown = std::min<int>(static_cast<int>(names.size()), kTemplateMenuNames);
    for (int i = 0; i < shown; ++i) {
        std::string text = names[i].name;
        if (FindMnemonic(text) < 0)
            text.insert(0, "&");
        menu.AppendItem(text, 0, static_cast<std::uint32_t>(ID_TEMPLATE_FIRST + i));
        menu.entries.back().object = names[i].index;
    }
    if (static_cast<int>(names.size()) > kTemplateMenuNames) {
        menu.AppendSeparator();
        menu.AppendItem("&More...", 0, ID_SHOW_TEMPLATES);
    }
    return menu.entries != before;
}
