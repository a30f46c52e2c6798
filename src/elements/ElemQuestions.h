#pragma once
// Questions about items that several subsystems ask the user.

class CElementData;

// Asks whether first and second are to be joined; without a second item the item on the line
// below first is taken. False without a first item, a parent or a second item, or on Cancel.
bool AskJoinItems(CElementData* first, CElementData* second);
// "Remove Link?" of an item without a parent; Yes posts the command that removes the link and
// answers true.
bool AskRemoveLink();
