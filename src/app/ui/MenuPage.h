#pragma once
// The Menu page of the Options dialog (page 24): the menu table as a tree with a check box per
// row, each change live in the main window's menu bar; Cancel puts back the menu the page found.

class wxTreeCtrl;
class wxImageList;

// The check-box state images of the tree: index 1 unchecked, 2 checked, 15 by 15 pixels.
wxImageList* NewMenuCheckImages();

// Offers the page while there is a main window, whose menu bar it edits.
void RegisterMenuPage();
