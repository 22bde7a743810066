/*
 * Maps element type ids to creator functions in one global factory. ElementTypes builds the fixed
 * table on each call, and both RegisterElements and GetTypeNames read it, so registrations and
 * names come out in the same order. CreateElement looks up the id and runs the matching creator.
 */
#include "game/framework/gui/kxCWindowElementFactory.h"

#include "game/framework/gui/kxCAnimatedPanel.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCCheckBox.h"
#include "game/framework/gui/kxCDelayedTextButton.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCParticlePanel.h"
#include "game/framework/gui/kxCRadioButton.h"
#include "game/framework/gui/kxCSlider.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCTextButton.h"

#include "core/platform/Log.h"

namespace TS50
{

kxCWindowElementFactory* gElementFactory = nullptr;

namespace
{

// The element is made on the heap and handed back as a raw pointer, with the parent and modal flag
// passed to its constructor.
template <class Element> kxCWindow* CreateElementOf(kxCWindow* parent, bool modal)
{
    return new Element(parent, modal);
}

struct ElementType
{
    const char* name;
    unsigned (*typeId)();
    kxCWindowElementFactory::Creator creator;
};

template <class Element> ElementType TypeOf()
{
    // Ties the element's type word, its id function and its creator together, so the three cannot
    // drift apart.
    return {Element::kTypeName, &Element::StaticTypeId, &CreateElementOf<Element>};
}

std::vector<ElementType> ElementTypes()
{
    return {
        TypeOf<kxCPanel>(),
        TypeOf<kxCTextBox>(),
        TypeOf<kxCButton>(),
        TypeOf<kxCTextButton>(),
        TypeOf<kxCDelayedTextButton>(),
        TypeOf<kxCCheckBox>(),
        TypeOf<kxCRadioButton>(),
        TypeOf<kxCSlider>(),
        TypeOf<kxCAnimatedPanel>(),
        TypeOf<kxCParticlePanel>(),
    };
}

} // namespace

void kxCWindowElementFactory::Create()
{
    // Deleting any previous instance first means calling Create twice does not leak the old one.
    Destroy();
    gElementFactory = new kxCWindowElementFactory();
    gElementFactory->RegisterElements();
}

void kxCWindowElementFactory::Destroy()
{
    delete gElementFactory;
    gElementFactory = nullptr;
}

void kxCWindowElementFactory::RegisterElements()
{
    for (const ElementType& type : ElementTypes())
    {
        // emplace does not replace an existing key, so if two types hash to the same id, the first
        // one keeps the creator.
        mCreators.emplace(type.typeId(), type.creator);
        DebugLog(TString("Registering window element: ") + type.name);
    }
}

std::vector<std::string> kxCWindowElementFactory::GetTypeNames()
{
    std::vector<std::string> names;
    for (const ElementType& type : ElementTypes())
        names.push_back(type.name);
    return names;
}

kxCWindow* kxCWindowElementFactory::CreateElement(uint32_t typeId, kxCWindow* parent,
                                                  bool modal) const
{
    const auto found = mCreators.find(typeId);
    // The creator decides how the new window relates to parent.
    return found == mCreators.end() ? nullptr : found->second(parent, modal);
}

} // namespace TS50
