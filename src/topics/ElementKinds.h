#pragma once
// How to add an item kind
// 1. Its type code in elements/ElemTypes.h, and its creation code if it is stored under another
//    (GetCreationCode in topics/ElementFactory.h).
// 2. Its class in its own folder with KV_DECLARE_SERIAL and KV_IMPLEMENT_SERIAL (platform/Archive.h):
//    Clone, CreateSameType, GetTypeName, GetTypeCode and GetTypeGroup (MUST); its record through
//    Serialize (MUST when it stores more than its base).
// 3. A Register<Kind>() in that folder that calls RegisterElementCreator (topics/ElementFactory.h),
//    called by the program's install and by RegisterEveryKind in tests/fuzz/FuzzKinds.h.
// 4. Its view through RegisterElementViewMakerFor (views/ui/ElemView.h) in its ui folder (MAY: a kind
//    without one shows in its parent's view).
// 5. Its icon: GetKindIcon (MAY: the default is none) answers an index of the selector's icon strip
//    (selector/ui/SelectorIcons.cpp).
// 6. The rules that switch on type codes: the change-into rules of topics/ElementFactory.cpp,
//    topics/CollDataPermissions.cpp, elements/ElemDataPermissions.cpp, the view filters of
//    topics/TopicFilter.cpp and topics/TopicSort.cpp, commands/ChangeType.cpp and
//    commands/InsertCommands.cpp.

#include "topics/CollData.h"
