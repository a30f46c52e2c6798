#pragma once
// Installs a test's host in every element host slot whose interface it implements, and puts the
// defaults back; and a test host's root data file.

#include <type_traits>

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"

template <class Host>
void InstallElementHosts(Host* host)
{
    if constexpr (std::is_base_of_v<IElementHost, Host>)
        ElementsHost().application.Install(host);
    if constexpr (std::is_base_of_v<IElementSelectorHost, Host>)
        ElementsHost().selector.Install(host);
    if constexpr (std::is_base_of_v<IElementViewHost, Host>)
        ElementsHost().views.Install(host);
    if constexpr (std::is_base_of_v<IElementUndoHost, Host>)
        ElementsHost().undo.Install(host);
    if constexpr (std::is_base_of_v<IElementDataFileHost, Host>)
        ElementsHost().dataFiles.Install(host);
    if constexpr (std::is_base_of_v<IElementRecycleBinHost, Host>)
        ElementsHost().recycleBin.Install(host);
    if constexpr (std::is_base_of_v<IElementCalendarHost, Host>)
        ElementsHost().calendar.Install(host);
    if constexpr (std::is_base_of_v<IElementEMailGridHost, Host>)
        ElementsHost().emailGrid.Install(host);
    if constexpr (std::is_base_of_v<IElementDiskFiles, Host>)
        ElementsHost().diskFiles.Install(host);
    if constexpr (std::is_base_of_v<IElementFolderPaneHost, Host>)
        ElementsHost().folderPane.Install(host);
}

inline void RestoreElementHosts()
{
    ElementsHost().application.Uninstall();
    ElementsHost().selector.Uninstall();
    ElementsHost().views.Uninstall();
    ElementsHost().undo.Uninstall();
    ElementsHost().dataFiles.Uninstall();
    ElementsHost().recycleBin.Uninstall();
    ElementsHost().calendar.Uninstall();
    ElementsHost().emailGrid.Uninstall();
    ElementsHost().diskFiles.Uninstall();
    ElementsHost().folderPane.Uninstall();
}

// A test host's root data file: what it is given becomes the element model's root, and the root
// is none again when the host ends.
class CTestRootFile
{
public:
    CTestRootFile() = default;
    CTestRootFile(const CTestRootFile&) = delete;
    CTestRootFile& operator=(const CTestRootFile&) = delete;
    ~CTestRootFile()
    {
        if (CElementModel::GetRootFile() == m_root)
            CElementModel::SetRootFile(nullptr);
    }
    CTestRootFile& operator=(CElementData* root)
    {
        m_root = root;
        CElementModel::SetRootFile(root);
        return *this;
    }
    operator CElementData*() const { return m_root; }
    CElementData* operator->() const { return m_root; }

private:
    CElementData* m_root = nullptr;
};
