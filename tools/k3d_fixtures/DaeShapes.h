#pragma once

// COLLADA documents a few kilobytes long whose scenes would make millions of nodes, mesh
// entries and models, or that nest their nodes deeper than a reader walks: the seeds of the
// "collada" fuzz target and the documents of the reader's limit tests. Their meshes come from
// one geometry "g" of `primitives` triangles elements (one triangle each, material "m<i>").

#include <string>

namespace cvtools
{

// `scenes` visual scenes "vs<i>", each with a node instancing the node "L<levels>" of a tree in
// which every node "L<k>" instances "L<k-1>" twice and "L0" the geometry: 2^levels placements
// of the geometry per visual scene. One scene instances "vs0".
std::string DaeScenesInstancingTree(int scenes, int levels, int primitives);

// The visual scene "vs0" of one node instancing that tree, instanced by `models` scenes.
std::string DaeModelsOfTree(int models, int levels, int primitives);

// The visual scene "vs0" of `nodes` plain nodes "n<i>", each instancing the geometry, instanced
// by `models` scenes.
std::string DaePlacedGeometry(int primitives, int nodes, int models);

// The visual scene "vs0" of one chain of `depth` nodes "n0" (the top) ... each inside the one
// before it, the innermost instancing the geometry; one scene instances it.
std::string DaeNestedNodes(int depth, int primitives);

} // namespace cvtools
