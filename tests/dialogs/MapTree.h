#pragma once
// Small trees for the topic space map's tests: notes of a given text length and topics, each put
// on the bottom line of its topic.

#include <string>

#include "document/DocData.h"
#include "topics/CollData.h"

inline CDocData* AddMapNote(CCollectionData* topic, const std::string& caption, size_t length)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->InsertTextAt(0, std::string(length, 'x'));
    topic->InsertChild(0, note);
    return note;
}

inline CCollectionData* AddMapTopic(CCollectionData* topic, const std::string& caption)
{
    auto* sub = new CCollectionData;
    sub->SetCaption(caption);
    topic->InsertChild(0, sub);
    return sub;
}
