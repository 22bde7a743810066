#pragma once

// Hands the creators of the framework's menu classes to the menu factory. The game's start-up
// calls it before the factory's RegisterMenus, which files them in the framework's order.

namespace TS50
{

void ProvideFrameworkMenus();

} // namespace TS50
