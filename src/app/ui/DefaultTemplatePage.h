#pragma once
// The "Default Template" page of the Options dialog (page 3): the active item made the model of
// new items of its kind, or no longer, at once.

void RegisterDefaultTemplatePage();
