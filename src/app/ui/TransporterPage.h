#pragma once
// The "Transporter" page of the Options dialog (page 7): its hot key, its notification-area
// icon and what it does with the clipped text.

void RegisterTransporterPage();
