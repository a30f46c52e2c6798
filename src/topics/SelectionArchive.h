#pragma once
// The selector's clipboard blocks: "Multi Selection Format" (a 32-bit count, then per item its
// 32-bit type code and its object record, subtree included) and the column and cell texts (a
// 32-bit count, then archive strings). Blocks may come from other programs: the readers check
// counts and sizes against the bytes present, refuse kinds the factory does not make and type
// codes that do not match their object, and keep nothing of a damaged block.

#include <string>
#include <vector>

#include "platform/Types.h"

class CElementData;

namespace SelectionArchive {
// Blocks above this size are neither written nor read.
constexpr size_t kMaxBlockBytes = 0xF00000;
// The most items one block may name (a topic's child limit).
constexpr DWORD kMaxItems = 32000;

// The items written in order, each locked while it is written; false with the cause.
bool WriteItems(const std::vector<CElementData*>& items, std::vector<BYTE>& block, std::string& cause);
// The items of a block written with the version; the caller owns them. False with the cause, and
// no items, when the block is damaged.
bool ReadItems(const std::vector<BYTE>& block, int version, std::vector<CElementData*>& items, std::string& cause);

bool WriteTexts(const std::vector<std::string>& texts, std::vector<BYTE>& block, std::string& cause);
bool ReadTexts(const std::vector<BYTE>& block, std::vector<std::string>& texts, std::string& cause);
} // namespace SelectionArchive

class CCollectionData;

// Pastes the items of a "Multi Selection Format" block into the topic at the index (below 0:
// the topmost place), in the block's order from the top line down, as one undo step. A damaged
// block pastes nothing: answers -1 with the cause. Otherwise answers the number of items placed;
// an item the topic refuses is deleted after the user was told.
int PasteElementList(CCollectionData* topic, const std::vector<BYTE>& block, int version, int index, std::string& cause);
