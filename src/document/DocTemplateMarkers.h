#pragma once
// The markers in the text of a note made from a template or a default item: the date, time,
// count and address markers take their values, and the caret marker shows where editing starts.
// Registered with the element model, which runs it after filling the caption's markers.

void RegisterTemplateMarkerFiller();
