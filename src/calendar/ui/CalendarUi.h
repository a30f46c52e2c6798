#pragma once
// The calendar's window answers: its dialogs, the alarm sound (the desktop's sound theme through
// libcanberra, else the toolkit's bell), the alarm pane of the status bar and the alarm icon of
// the notification area.

// Installs the calendar's dialog and alarm hosts, the application's alarm checks and its
// new-mail sound.
void InstallCalendarUiHosts();

// The sound theme's warning event; false when nothing could play it.
bool PlayWarningEventSound();
// The sound theme's event of that name; false when nothing could play it.
bool PlaySoundEventNamed(const char* event);
// Plays a sound file through the sound theme's player; false when it cannot.
bool PlaySoundFileNamed(const char* path);
