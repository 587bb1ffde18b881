/*
 * Loads a colour picker module and calls its entry point on behalf of the editor. The constructor
 * reads and checks the module's property list, joins COM when asked, and loads the module with the
 * entry point named in that list. Pick and about then build a parameter block from a colour and
 * pass it, with the handle suite and the host's data slot, to that entry point. The data slot
 * persists between calls, and a handle left in it is freed with the host.
 */
#include "imaging/PickerHost.h"

#include "com/Activation.h"
#include "imaging/HostHandles.h"

#include <dlfcn.h>

namespace imaging {

namespace {

// Rounds a 16-bit component to 8 bits: 65535 gives 255, and 32896 (0x8080) gives (32896 + 128) /
// 257 = 128.
int channel8(uint16 component) { return (component + 128) / 257; }

} // namespace

// Takes part in COM on the thread while it lives, when asked to.
class PickerHost::Apartment : public com::ScopedApartment {
public:
    explicit Apartment(ComApartment com) : ScopedApartment(com == ComApartment::Initialise) {}
};

// The module, loaded for as long as the host lives.
class PickerHost::LoadedModule {
public:
    // The loader looks for a bare file name on its search path: the module
    // is named by its full path.
    LoadedModule(const std::filesystem::path& file, const std::string& entryName)
        : handle_(::dlopen(std::filesystem::absolute(file).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            throw PickerModuleError(Format("Cannot load '%s': %s", file.string(), std::string(::dlerror())));
        entry_ = reinterpret_cast<PickerEntryPoint>(::dlsym(handle_, entryName.c_str()));
        // A constructor that throws runs no destructor, so the library is closed here before the
        // error is raised.
        if (!entry_) {
            ::dlclose(handle_);
            throw PickerModuleError(Format("'%s' has no entry point %s.", file.string(), entryName));
        }
    }
    ~LoadedModule() { ::dlclose(handle_); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    PickerEntryPoint entry() const { return entry_; }

private:
    void* handle_;
    PickerEntryPoint entry_ = nullptr;
};

PickerHost::PickerHost(const std::filesystem::path& moduleFile, ComApartment com)
    : picker_(DescribeColourPicker(ReadPropertyList(moduleFile))),
      apartment_(std::make_unique<Apartment>(com)),
      module_(std::make_unique<LoadedModule>(moduleFile, picker_.entryPoint)),
      suite_(HostHandles::suite())
{
}

// The members go in reverse order: the module is unloaded before the host
// leaves COM.
PickerHost::~PickerHost()
{
    // The slot is freed only when it holds a live block of the host's own handles; any other value
    // belongs to the picker and is left alone.
    const auto slotHandle = reinterpret_cast<BlockHandle>(dataSlot_);
    if (HostHandles::owns(slotHandle))
        HostHandles::dispose(slotHandle);
}

const ColourPickerDescription& PickerHost::picker() const { return picker_; }

void PickerHost::setHandleSuite(HandleSuite* suite) { suite_ = suite; }

HandleSuite* PickerHost::handleSuite() const { return suite_; }

PickerParameterBlock PickerHost::makeBlock(TColor colour) const
{
    PickerParameterBlock block{};
    block.setHandleSuite(suite_);
    block.sourceSpace = colourSpaceRGB;
    block.resultSpace = colourSpaceNone;
    block.setRGBComponents(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return block;
}

int16 PickerHost::call(int16 selector, PickerParameterBlock* block, int16 resultWord)
{
    // The picker gets the address of dataSlot_ so it can keep its own value across calls, and it
    // writes its result through the address of resultWord.
    module_->entry()(selector, block, &dataSlot_, &resultWord);
    return resultWord;
}

PickOutcome PickerHost::pick(TColor colour)
{
    PickOutcome outcome;
    outcome.block = makeBlock(colour);
    outcome.result = call(selectorPick, &outcome.block);
    // Only a result in RGB counts as accepted. Any other result space, including the untouched
    // none, leaves the colour as it was.
    outcome.accepted = outcome.block.resultSpace == colourSpaceRGB;
    outcome.colour = outcome.accepted ? ColourOfBlock(outcome.block) : colour;
    return outcome;
}

int16 PickerHost::about()
{
    PickerParameterBlock block = makeBlock(0);
    return call(selectorAbout, &block);
}

std::intptr_t PickerHost::dataSlot() const { return dataSlot_; }

TColor ColourOfBlock(const PickerParameterBlock& block)
{
    return RGBToColor(channel8(block.components[0]), channel8(block.components[1]), channel8(block.components[2]));
}

} // namespace imaging
