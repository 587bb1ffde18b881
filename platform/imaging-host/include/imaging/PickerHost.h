// A host for colour-picker modules, as the image editor hosts them: it reads
// the module's property list from the file without loading it and refuses a
// module that is not a colour picker, then loads the module, takes part in COM
// on its thread as the editor does (CoInitialize), keeps the module's data
// slot between calls and offers a handle suite of its own.
//
// A host belongs to the thread that made it: the picker's calls, its COM
// objects and the modal windows they open all run on that thread.
#pragma once

#include "imaging/ColourPicker.h"
#include "imaging/PickerInterface.h"
#include "vcl/Graphics.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace imaging {

// Whether the host takes part in COM on its thread while it lives.
enum class ComApartment { Initialise, None };

// The outcome of a pick: the result word, whether the picker accepted a
// colour (it wrote a result colour space into the block), the colour it
// accepted (the starting colour otherwise) and the block after the call.
struct PickOutcome {
    int16 result = resultSuccess;
    bool accepted = false;
    TColor colour = 0;
    PickerParameterBlock block{};
};

class PickerHost {
public:
    // Raises PropertyListError when the file has no readable property list,
    // PickerModuleError when it declares no colour picker this host can use,
    // cannot be loaded or lacks its entry point.
    explicit PickerHost(const std::filesystem::path& moduleFile, ComApartment com = ComApartment::Initialise);
    // Disposes of the handle left in the data slot when it is one of the
    // host's own, unloads the module and leaves COM.
    ~PickerHost();
    PickerHost(const PickerHost&) = delete;
    PickerHost& operator=(const PickerHost&) = delete;

    const ColourPickerDescription& picker() const;

    // The suite that the blocks of makeBlock name: the host's own
    // (HostHandles) until replaced; null names none.
    void setHandleSuite(HandleSuite* suite);
    HandleSuite* handleSuite() const;

    // A block holding the colour as RGB, each channel in both bytes of its
    // component, the result space preset to colourSpaceNone, and the suite.
    PickerParameterBlock makeBlock(TColor colour) const;

    // Calls the entry point with the selector, the block as given and the
    // host's data slot, the result word preset to resultWord; returns the
    // result word after the call.
    int16 call(int16 selector, PickerParameterBlock* block, int16 resultWord = resultSuccess);

    // Selector 1 with makeBlock(colour).
    PickOutcome pick(TColor colour);
    // Selector 0 with makeBlock(0); returns the result word.
    int16 about();

    std::intptr_t dataSlot() const;

private:
    class Apartment;
    class LoadedModule;

    ColourPickerDescription picker_;
    std::unique_ptr<Apartment> apartment_;
    std::unique_ptr<LoadedModule> module_;
    HandleSuite* suite_;
    std::intptr_t dataSlot_ = 0;
};

// The colour of a block's first three components read as red, green, blue,
// each scaled from 16 to 8 bits.
TColor ColourOfBlock(const PickerParameterBlock& block);

} // namespace imaging
