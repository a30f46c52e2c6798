#pragma once
// A note's attachments as pictures of a size the view measures and sets, each shown as itself
// (resizable) or as an icon.

#include <map>
#include <string>

#include "document/DocAttachments.h"

// Pictures as the attachments subsystem keeps them: a shown size that the view measures, a form
// (a picture or an icon), and whether it stands for an attached item.
class CPictureList final : public IDocAttachmentList
{
public:
    struct Picture { int32_t width, height; bool shown; bool item = false; };
    std::map<int, Picture> pictures;

    int GetCount() const override { return int(pictures.size()); }
    bool Contains(int number) const override { return pictures.count(number) != 0; }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int number) override { pictures.erase(number); }
    bool GetFileName(int, std::string&) const override { return false; }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return new CPictureList(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    bool GetSize(int number, int32_t& width, int32_t& height) const override
    {
        auto it = pictures.find(number);
        if (it == pictures.end())
            return false;
        width = it->second.width, height = it->second.height;
        return true;
    }
    bool SetSize(int number, int32_t width, int32_t height) override
    {
        auto it = pictures.find(number);
        if (it == pictures.end())
            return false;
        it->second.width = width, it->second.height = height;
        return true;
    }
    bool Measure(int number, IMeasureContext&, int32_t& width, int32_t& height) override
    {
        return GetSize(number, width, height);
    }
    bool IsShownAsImage(int number) const override { return Contains(number) && pictures.at(number).shown; }
    bool IsAttachedItem(int number) const override { return Contains(number) && pictures.at(number).item; }
};
