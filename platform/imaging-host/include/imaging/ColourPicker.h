// What a colour-picker module declares about itself in its property list,
// checked as a host checks it before loading the module.
#pragma once

#include "imaging/PropertyList.h"

#include <string>

namespace imaging {

// A module a host cannot use as a colour picker: it is none, it cannot be
// loaded, or it lacks its entry point.
class PickerModuleError : public Exception {
public:
    using Exception::Exception;
};

// The interface version a host of this platform speaks: major 1.
inline constexpr int32 pickerInterfaceMajor = 1;

struct ColourPickerDescription {
    std::string name;        // 'name': shown in the editor's list of pickers
    std::string category;    // 'catg', empty when not given
    std::string pickerId;    // 'pnme', empty when not given
    int32 interfaceVersion;  // 'vers': major in the high 16 bits, minor in the low
    std::string entryPoint;  // 'wx86': the exported entry point's name
    std::string enabled;     // 'enbl', empty when not given

    // "1.0"
    std::string interfaceVersionText() const;
};

// The colour picker the list declares. PickerModuleError when its kind is not
// '8BCM', it lacks a name, an interface version or an entry point, or its
// interface version is of another major version; PropertyListError for a
// property whose value has the wrong form.
ColourPickerDescription DescribeColourPicker(const PropertyList& list);

} // namespace imaging
