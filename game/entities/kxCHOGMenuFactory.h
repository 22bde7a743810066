#pragma once

// The game's menu factory: makes a menu, screen or panel window from the type id of its class
// name, which is how the layout loader tells a menu from a window element. The framework's
// menu classes belong to the play layer above; it hands their creators over at start-up, and
// RegisterMenus files them in the framework's fixed order.

#include "game/framework/gui/kxIMenuFactory.h"

#include <cstddef>
#include <map>
#include <string>

namespace TS50
{

class kxCHOGMenuFactory : public kxIMenuFactory
{
public:
    using CreateFunction = kxIHOGMenu* (*)();

    kxCHOGMenuFactory() = default;
    ~kxCHOGMenuFactory() override = default;
    kxCHOGMenuFactory(const kxCHOGMenuFactory&) = delete;
    kxCHOGMenuFactory& operator=(const kxCHOGMenuFactory&) = delete;

    // Registers the framework's menu classes in their fixed order (those whose creator was
    // handed over), each with a "Registering menu: " line in the log. A game's own
    // factory runs this first and then registers its own screens.
    virtual void RegisterMenus();

    bool FindCreator(unsigned typeId) override { return mCreators.count(typeId) != 0; }
    // A new menu of the registered class; null for an id not registered.
    kxIHOGMenu* CreateMenu(unsigned typeId) override;

    // The play layer hands over the creator of one framework menu class by class name. Names
    // outside the framework's list are ignored.
    static void ProvideFrameworkMenu(const std::string& name, CreateFunction create);
    // The framework's menu class names in registration order.
    static const char* const* GetFrameworkMenuNames(size_t& count);

protected:
    // Files create under the hash of name (the first creator of an id stays) and logs it.
    void RegisterMenu(const std::string& name, CreateFunction create);

private:
    std::map<unsigned, CreateFunction> mCreators;
};

} // namespace TS50
