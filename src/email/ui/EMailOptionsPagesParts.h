#pragma once
// The e-mail options pages kept in files of their own.

// E-mail Format, E-mail Selector Grid and Local Mail.
void RegisterEMailFormatPages();
