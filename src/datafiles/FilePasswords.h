#pragma once
// Passwords of encrypted data files: the end of start-up, after which any file may prompt, and
// the passwords remembered in this run.

// The end of the program's start-up (only the root file may prompt for a password before it).
void SetStartupFinished(bool finished);
bool IsStartupFinished();

// Passwords that opened files in this run, newest first; wiped at the end.
void RememberPassword(const char* password);
void ForgetAllPasswords();
