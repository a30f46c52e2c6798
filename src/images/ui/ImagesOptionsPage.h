#pragma once
// The Images page of Tools | Options (page 55).

void RegisterImagesOptionsPage();
