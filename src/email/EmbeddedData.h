// The program's own embedded data part of a received message read into items. The bytes come
// from anyone: they are loaded from a private temporary file (0600) that is removed at once, and
// the items lose what could act outside the program: executable events of calendar tasks are
// cleared, file and folder links and data-file items become notes naming their path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCollectionData;
class CElementData;

struct CInertCounts {
    int executableEvents = 0;
    int links = 0;      // file and folder links
    int dataFiles = 0;  // data-file items
};

// linkedPath answers the path an item of type code 24 or 4 names.
using LinkedPathOf = std::string (*)(CElementData& item);

// The subtree made inert in place (see above), the changes counted.
void MakeEmbeddedItemsInert(CCollectionData& topic, CInertCounts& counts, LinkedPathOf linkedPath);

// Whether bytes, a data file, holds no compressed body that inflates past limit bytes (counted by
// inflating it once, the output dropped); an encrypted or damaged body is left to the reader.
bool DataFileInflatesWithin(const std::string& bytes, std::uint64_t limit);

// The most a compressed data part may inflate to.
inline constexpr std::uint64_t kMaxEmbeddedPlainSize = std::uint64_t(256) << 20;

// The items of the top topic of bytes, a whole data file (password: the file password of an
// encrypted body, empty for none), made inert; the caller owns them. False, with items empty,
// when the bytes are no data file that loads whole or inflate past kMaxEmbeddedPlainSize. One log line counts what was made inert.
bool LoadEmbeddedDataItems(const std::string& bytes, const std::string& password,
                           std::vector<std::unique_ptr<CElementData>>& items, LinkedPathOf linkedPath);
