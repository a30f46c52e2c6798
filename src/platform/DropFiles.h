#pragma once
// The file drop block (the system's DROPFILES: a 20-byte header whose first word is the offset of
// the names and whose last word marks wide names, then zero-ended names closed by an empty one),
// and the desktop's URI lists that drops and the clipboard carry files in.

#include <string>
#include <vector>

#include "platform/Types.h"

// A block naming the paths (file-system bytes, narrow names).
std::vector<BYTE> MakeDropFilesBlock(const std::vector<std::string>& paths);
// The paths of a block from another program, checked against the bytes present: false with the
// cause when the header, an offset, a name or the count is out of bounds. Wide names are read as
// UTF-16 and given as UTF-8.
bool ReadDropFilesBlock(const std::vector<BYTE>& block, std::vector<std::string>& paths, std::string& cause);

// A text/uri-list: "file:" URIs as local paths (percent escapes decoded; another host's files are
// left out), other URIs as they stand; comment lines skipped.
void SplitUriList(const std::string& list, std::vector<std::string>& paths, std::vector<std::string>& urls);
// The desktop's format of such lists, as the clipboard and drags carry it.
inline constexpr const char* kUriListFormatName = "text/uri-list";
// The list of the paths as "file://" URIs, each line ended by CR LF.
std::string MakeUriList(const std::vector<std::string>& paths);

// Files copied or cut in the GNOME file manager: "copy" or "cut" on the first line, then one URI
// a line. The local paths, cut set for "cut"; false with the cause when the first line is another
// word or no local file is named.
inline constexpr const char* kGnomeCopiedFilesFormatName = "x-special/gnome-copied-files";
bool ReadGnomeCopiedFiles(const std::string& text, std::vector<std::string>& paths, bool& cut, std::string& cause);

// Virtual files (the system's "FileGroupDescriptor" with "FileContents" per index): a 32-bit
// count, then one 332-byte file descriptor per file, of which the flags (0), the 64-bit size
// (high word at 64, low word at 68) and the 260-byte name (72) are used.
constexpr size_t kFileDescriptorSize = 332;
constexpr uint32_t FD_FILESIZE = 0x40;

struct CVirtualFile
{
    std::string name; // code-page bytes, as the descriptor carries them
    std::string bytes;
};

// A descriptor block for the files, named and sized from them (names cut to 259 bytes).
std::vector<BYTE> MakeFileGroupDescriptor(const std::vector<CVirtualFile>& files);
// Fills one 332-byte entry: FD_FILESIZE, the size, the name; the rest is left as it is.
void FillFileDescriptor(BYTE* entry, const std::string& name, uint64_t size);

class COleDataSource;
// The virtual files a data object carries: each descriptor's name (its last path component)
// with the bytes of its "FileContents" index, no more than the descriptor's size when it gives
// one. False with the cause and no file when the descriptor is missing or damaged, a name is
// empty or leads out of a folder, or a file's contents are missing.
bool ReadVirtualFiles(const COleDataSource& data, std::vector<CVirtualFile>& files, std::string& cause);
// Offers the files as virtual files: the descriptor and the contents of each index.
void OfferVirtualFiles(COleDataSource& data, const std::vector<CVirtualFile>& files);
