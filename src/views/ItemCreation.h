#pragma once
// New, unattached items of the kinds that exist so far: a copy of the kind's default template
// when the user has made one, else a fresh item. The caller places the item and records the
// undo step. And the last document below a topic.

class CCollectionData;
class CDocData;
class CElementData;
class CFileData;

// The copy is writable, made now, and its caption's stamp markers name the current item.
CDocData* NewDocumentElement();
// Never protected from overstuffing.
CCollectionData* NewTopicElement();
// Built from the default topic template's settings and children when there is one.
CFileData* NewFileElement();

// The first document of the walk from the topic's last shown child down, each child's own
// subtree searched before the child; null when the item is no topic or holds none.
CElementData* FindLastVisibleDocument(CElementData* item);
