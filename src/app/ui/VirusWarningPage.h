#pragma once
// The "Virus Warning" page of the Options dialog (page 40): the switch and the user's list of
// extension patterns that the attachments' virus warning checks.

void RegisterVirusWarningPage();
