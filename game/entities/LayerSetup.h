#pragma once

// Turning a layer of a scene picture into an entity. A layer name carries marks before the
// entity's name ("-" not linked into its scene, "+" remains after being found) and an act tag
// (ACT<n> for act n, ACTX for no act) that become attributes and an act trigger.

#include "core/platform/TString.h"

namespace TS50
{

class kxIEntity;

// Sets a new entity up from its layer: attributes "unLinked", "remain", "name", "picked" and
// "folder" (the scene folder before any "split" sub-folder), the act trigger, an animation and
// particle effect named after it in the folder, then initialises every component. A particle
// component left without an effect is dropped.
void InitEntityFromLayer(const TString& layerName, const TString& folder, kxIEntity* entity);
// Takes the act tag out of name and gives the entity the act trigger it names.
void ParseActTag(TString& name, kxIEntity* entity);
// The name the entity got from its layer, to look it up by: without the leading "-", then "+",
// and without the act tag.
void NormaliseEntityName(TString& name);

} // namespace TS50
