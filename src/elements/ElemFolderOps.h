#pragma once
// Folders and templates of an item.

#include "elements/ElemSyncOps.h"

class CElemFolderOps : public CElemSyncOps
{
public:
    // ---- Folders and templates ------------------------------------------------------------
    virtual void AddToFolder(const std::string& name);
    virtual void RemoveFromFolder(const std::string& name);
    virtual void CollectUnknownFolders(std::string& list);
    virtual void RemoveFromFolders(const std::string& list);
    virtual void RenameFolder(const std::string& oldName, const std::string& newName);
    virtual void CollectFolders(std::string& list);
    virtual bool HasFolderIn(const std::string& list);
    virtual void ToggleFolder(const std::string& name, int mode);
    virtual bool HasFolders() const;
    virtual void SetTemplate(bool on);
    virtual bool IsTemplateKind() const { return false; }
    virtual void RegisterTemplate();
    virtual int GetDefaultTemplateIndex() const;
    virtual bool HasDefaultTemplate() const;
    // Asks, then makes the item the model of new items of its kind; false when not confirmed.
    virtual bool MakeDefaultTemplate();
    // Prepares a copy of a template: the copy is writable.
    virtual void OnCopiedFromTemplate(CElementData* templ);
    virtual void NormalizeFolders();
};
