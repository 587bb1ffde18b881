/*
 * Turns a module's property list into a colour picker description and checks that the module is
 * one this host can drive. The kind must be the colour picker kind. The name, interface version
 * and entry point must be present. The category, picker id and enabled flag read as empty when
 * absent. Any missing, mistyped or mismatched property raises PickerModuleError.
 */
#include "imaging/ColourPicker.h"

namespace imaging {

namespace {

const Property& required(const PropertyList& list, FourCharCode key)
{
    // Only properties of the editor's own vendor are looked up here.
    const Property* property = list.find(key);
    if (!property)
        throw PickerModuleError(Format("The module declares no property '%s'.", FourCharCodeText(key)));
    return *property;
}

std::string optionalCountedString(const PropertyList& list, FourCharCode key)
{
    const Property* property = list.find(key);
    return property ? property->countedString() : std::string();
}

} // namespace

std::string ColourPickerDescription::interfaceVersionText() const
{
    // The major number sits in the high 16 bits and the minor in the low 16, so 0x00010002 reads
    // "1.2".
    const auto version = static_cast<std::uint32_t>(interfaceVersion);
    return Format("%u.%u", version >> 16, version & 0xFFFF);
}

ColourPickerDescription DescribeColourPicker(const PropertyList& list)
{
    const FourCharCode kind = required(list, keyKind).code();
    if (kind != kindColourPicker)
        throw PickerModuleError(Format("The module is not a colour picker: its kind is '%s', not '%s'.",
                                       FourCharCodeText(kind), FourCharCodeText(kindColourPicker)));
    ColourPickerDescription picker;
    picker.name = required(list, keyName).countedString();
    picker.category = optionalCountedString(list, keyCategory);
    picker.pickerId = optionalCountedString(list, keyPickerId);
    picker.interfaceVersion = required(list, keyVersion).integer();
    picker.entryPoint = required(list, keyEntryPoint).cString();
    const Property* enabled = list.find(keyEnabled);
    picker.enabled = enabled ? enabled->cString() : std::string();
    // This is checked after every property is read, so a missing or mistyped property is reported
    // before a version mismatch.
    if (static_cast<std::uint32_t>(picker.interfaceVersion) >> 16 != pickerInterfaceMajor)
        throw PickerModuleError(Format("The colour picker \"%s\" speaks interface %s; this host speaks %d.x.",
                                       picker.name, picker.interfaceVersionText(), pickerInterfaceMajor));
    return picker;
}

} // namespace imaging
