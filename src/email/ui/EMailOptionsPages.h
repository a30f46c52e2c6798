#pragma once
// The pages of the "E-mail" group of the Options dialog that the e-mail code answers (General,
// Receiving, Sending, Replying, Greetings, E-mail Format, E-mail Selector Grid) and Local Mail.

void RegisterEMailOptionsPages();
