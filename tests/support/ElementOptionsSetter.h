#pragma once
// Sets one element option for a test.

#include "elements/ElemOptions.h"

template <class T, class V>
void SetElementOption(T ElementOptions::*field, const V& value)
{
    ElementOptions options = GetElementOptions();
    options.*field = value;
    SetElementOptions(options);
}
