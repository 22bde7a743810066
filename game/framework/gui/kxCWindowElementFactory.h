#pragma once

// Makes GUI elements by type id (HashString of the layout's type word). The ten element types
// are registered by the window manager when it is made.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TS50
{

class kxCWindow;

class kxCWindowElementFactory
{
public:
    // A new element, a child of parent when one is given.
    using Creator = kxCWindow* (*)(kxCWindow* parent, bool modal);

    static void Create();
    static void Destroy();

    // The ten types in a fixed order, each logged "Registering window element: <name>"; an id
    // already registered keeps its creator.
    void RegisterElements();
    // Null for an id nobody registered.
    kxCWindow* CreateElement(uint32_t typeId, kxCWindow* parent, bool modal) const;
    bool IsRegistered(uint32_t typeId) const { return mCreators.count(typeId) != 0; }

    // The type words of the ten elements, in registration order (for tools that check layouts
    // without making a window).
    static std::vector<std::string> GetTypeNames();

private:
    std::map<uint32_t, Creator> mCreators;
};

extern kxCWindowElementFactory* gElementFactory;

} // namespace TS50
