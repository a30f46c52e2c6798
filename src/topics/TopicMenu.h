#pragma once
// What a topic adds to its right-click menu ("&Retile" on top; the "&New" popup of the insert
// commands the main menus hold; the grid and to-do entries) and to its information text (what
// lies below it). InstallTopicPresentation gives the element model these answers.

class CCollectionData;
class CKorvaneMenu;

void InstallTopicPresentation();

// The "New" popup: null when the main window's menus hold none of its commands.
CKorvaneMenu* BuildItemMenu(CCollectionData* topic);
