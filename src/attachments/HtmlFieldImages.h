#pragma once
// The attachment items of HTML fields' image topics, as the forms ask for them.

#include "forms/FormsHost.h"

class CHtmlFieldImages : public IHtmlFieldImages
{
public:
    bool GetImageFileName(CElementData& item, std::string& name) override;
    std::string GetImageContentId(CElementData& item) override;
    void SetImageContentId(CElementData& item, const std::string& id) override;
    bool SaveImageFile(CElementData& item, const std::string& path) override;
    int CopyImageFileInto(CElementData& item, IDocAttachmentList& list) override;
    bool PgpEncryptImage(CElementData& item) override;
    bool PgpDecryptImage(CElementData& item) override;
};

// The one instance the program installs.
CHtmlFieldImages& GetHtmlFieldImages();
