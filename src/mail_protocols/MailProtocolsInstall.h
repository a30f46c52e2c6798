#pragma once
// The folder's install entry, run from the program's table in building order: it answers the
// hosts of lower folders.

void InstallMailProtocols();
// The mail prompts, progress windows, window messages and e-mail menu (kv_mail_protocols_ui).
void InstallMailProtocolsWindows();
