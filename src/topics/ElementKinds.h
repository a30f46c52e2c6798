#pragma once
// How to add an item kind
// 1. Its type code in elements/ElemTypes.h (MUST), and its creation code if it is stored under
//    another (GetCreationCode in topics/ElementFactory.h).
// 2. Its class in its own folder with KV_DECLARE_SERIAL and KV_IMPLEMENT_SERIAL (platform/Archive.h):
//    Clone and CreateSameType (elements/ElemRecordOps.h), GetTypeName, GetTypeCode and GetTypeGroup
//    (elements/ElemKindAnswers.h) (MUST); its record through Serialize (MUST when it stores more
//    than its base). The other operations it may override stand in the concern bases that
//    elements/ElemData.h lists at its top, each with its default.
// 3. A Register<Kind>() in that folder that calls RegisterElementCreator (topics/ElementFactory.h)
//    (MUST: the factory makes nothing of an unregistered code, so no topic reads it back), called
//    by the folder's install entry (which the program's install table and RegisterEveryKind in
//    tests/fuzz/FuzzKinds.h run).
// 4. Its view through RegisterElementViewMakerFor (views/ui/ElemView.h) in its ui folder (MAY: a kind
//    without one shows in its parent's view).
// 5. Its icon: GetKindIcon (elements/ElemSelectorOps.h) answers an index of the selector's icon strip
//    (selector/ui/SelectorIcons.cpp) (MAY: the default, 0, shows the strip's general icon 1).
// 6. Its conversions, for a kind that items are changed into: its code among the targets of
//    HasConversion (elements/ElemDataPermissions.cpp; ChangeInto refuses the others) and a row
//    of kCommands in commands/ChangeType.cpp (MAY both: a kind made only by insertion needs
//    neither). ConvertInto (elements/ElemConversionOps.h) of the kind changed does the change
//    (MAY: the default converts nothing, right for a kind that changes into no other); the kinds'
//    answers to Op::ChangeInto in IsOperationAllowed (as the file link's in
//    topics/ElementFactory.cpp) decide where it is allowed.
// 7. The other rules that switch on type codes: topics/CollDataPermissions.cpp, the view filters
//    of topics/TopicFilter.cpp and topics/TopicSort.cpp, and commands/InsertCommands.cpp.
// tests/topics/kinds/ElementKindsTest.cpp walks every registered kind and names the step one
// misses.

#include "topics/CollData.h"
