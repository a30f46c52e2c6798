#pragma once
// The markers of an item made from a template beyond its caption: the kind that holds a body
// (notes, in the document model) registers the filler that FillStampMarkers runs after the caption.

class CElementData;
struct CStampValues;

using StampBodyFiller = void (*)(CElementData& item, const CStampValues& values);
void SetStampBodyFiller(StampBodyFiller filler);
