#pragma once
// The web page that gave Find its last hit: Find Next goes on behind it, and the Find dialog's OK
// forgets it so that a new Find looks into that page again.

class CElementRef;

CElementRef& FindLastWebPage();
