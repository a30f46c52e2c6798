#pragma once
// Encrypt, Decrypt and Compress beside the File menu: the password protection and compression
// toggles of a whole data file, and the encryption of a note's text. Protecting a file saves it at
// once and leaves no copy of its clear content beside it; removing the protection asks for the
// password and takes effect with the next save.

#include <span>
#include <string>

#include "foundation/CommandIds.h"

class CFileData;
struct CItemCommandState;
struct CMainCommand;

// The data files inside file, at any depth.
int CountNestedFiles(CFileData* file);

// After a protected save: the file's ".bak" is overwritten with the protected file (the save
// itself replaced the temporary file and emptied the journal); the series backups keep their
// history as it was. False (with the message shown) when the ".bak" could be neither
// overwritten nor removed.
bool ProtectCompanions(CFileData* file);

void OnFileEncrypt();
void OnFileDecrypt();
void OnFileCompress();
void OnUpdateFileEncrypt(int command, CItemCommandState& state);
void OnUpdateFileDecrypt(int command, CItemCommandState& state);
void OnUpdateFileCompress(int command, CItemCommandState& state);

std::span<const CMainCommand> ProtectCommands();
