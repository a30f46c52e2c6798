#pragma once
// Installs a test's host in every element host slot whose interface it implements, and puts the
// defaults back.

#include <type_traits>

#include "elements/ElemHost.h"

template <class Host>
void InstallElementHosts(Host* host)
{
    if constexpr (std::is_base_of_v<IElementHost, Host>)
        SetElementHost(host);
    if constexpr (std::is_base_of_v<IElementSelectorHost, Host>)
        SetElementSelectorHost(host);
    if constexpr (std::is_base_of_v<IElementViewHost, Host>)
        SetElementViewHost(host);
    if constexpr (std::is_base_of_v<IElementUndoHost, Host>)
        SetElementUndoHost(host);
    if constexpr (std::is_base_of_v<IElementDataFileHost, Host>)
        SetElementDataFileHost(host);
}

inline void RestoreElementHosts()
{
    SetElementHost(nullptr);
    SetElementSelectorHost(nullptr);
    SetElementViewHost(nullptr);
    SetElementUndoHost(nullptr);
    SetElementDataFileHost(nullptr);
}
