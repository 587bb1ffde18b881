// The texts of the finish objects: their getters hand out a copy that the
// caller frees with the C run-time.
#pragma once

#include "afxstr.h"

#include <cstdlib>

template <class Getter>
CString FinishText(Getter&& get)
{
    char* text = nullptr;
    get(text);
    CString copy(text);
    std::free(text);
    return copy;
}
