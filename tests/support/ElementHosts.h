#pragma once
// Installs a test's host in every element host slot whose interface it implements, and puts the
// defaults back.

#include <type_traits>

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
}

inline void RestoreElementHosts()
{
    ElementsHost().application.Uninstall();
    ElementsHost().selector.Uninstall();
    ElementsHost().views.Uninstall();
    ElementsHost().undo.Uninstall();
    ElementsHost().dataFiles.Uninstall();
}
