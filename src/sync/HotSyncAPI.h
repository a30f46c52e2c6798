#pragma once
// The HotSync user store of this computer and the conduits' folders: our own layer with the seven
// operations of the handheld vendor's user and conduit libraries. The HotSync root is the first
// of the handheld folders (SYNC settings, HandheldFolders); every folder below it is one user,
// named as the folder, holding one folder per conduit with that conduit's desktop file.

#include <cstdint>
#include <string>

// Above 0 (the path's length) when root holds the HotSync root folder.
int UmGetRootDirectory(std::string& root);
// The number of users; negative when there is no HotSync root.
std::int16_t UmGetUserCount();
// 0 when the user at index (0 to count-1) exists; id receives its user ID.
int UmGetUserID(int index, std::uint32_t& id);
// Above 0 when name receives the user's name.
int UmGetUserName(std::uint32_t id, std::string& name);
// Above 0 when folder receives the user's folder name below the root.
int UmGetUserDirectory(std::uint32_t id, std::string& folder);
// 0 when folder receives the conduit's folder name below a user folder; creators are the table
// kinds "addr" and "date".
int CmGetCreatorDirectory(const std::string& creator, std::string& folder);
// 0 when file receives the conduit's desktop file name.
int CmGetCreatorFile(const std::string& creator, std::string& file);
