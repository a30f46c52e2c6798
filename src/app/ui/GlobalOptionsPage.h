#pragma once
// The "Misc" page of the Options dialog (page 6): the tickler marker, the identification name
// for shared remote files, the start-up guide, single-click caption editing, the hand-off of
// data files to a running instance, starting with the desktop session and the archiving of
// crowded topics.

void RegisterGlobalOptionsPage();
