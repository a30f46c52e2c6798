#pragma once
// The file and folder dialogs of the note's attachment commands.

void InstallAttachmentDialogs();
