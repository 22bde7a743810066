// Small COLLADA documents whose scenes multiply what they place, written as text.

#include "tools/k3d_fixtures/DaeShapes.h"

namespace cvtools
{

namespace
{

std::string Number(int value)
{
    return std::to_string(value);
}

// Wraps the given library and scene text in the XML header and a COLLADA 1.4.1 root that has no
// namespace attribute; callers pass the geometry, node, visual-scene and scene elements already
// joined in order.
std::string Document(const std::string& libraries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">" + libraries +
           "</COLLADA>\n";
}

// One triangle's positions, drawn by every primitive.
std::string Geometry(int primitives)
{
    // Nine floats are three positions of three components each, so every triangles element below
    // can use the indices 0 1 2.
    std::string text =
        "<library_geometries><geometry id=\"g\"><mesh><source id=\"g-p\"><float_array "
        "id=\"g-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor "
        "source=\"#g-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param "
        "name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
        "</technique_common></source><vertices id=\"g-v\"><input semantic=\"POSITION\" "
        "source=\"#g-p\"/></vertices>";
    // Each pass adds one triangles element with its own material "m<i>" over the same three
    // vertices; with primitives 0 the mesh has only the shared vertices and no triangles.
    for (int i = 0; i < primitives; ++i)
        text += "<triangles material=\"m" + Number(i) +
                "\" count=\"1\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
                "<p>0 1 2</p></triangles>";
    return text + "</mesh></geometry></library_geometries>";
}

std::string DoublingTree(int levels)
{
    // "L0" is the only node that places the geometry; each later level places the one below it
    // twice, so "L<levels>" expands to 2^levels placements (levels 3 gives 8) while the text grows
    // only linearly.
    std::string text = "<library_nodes><node id=\"L0\"><instance_geometry url=\"#g\"/></node>";
    for (int level = 1; level <= levels; ++level)
    {
        const std::string below = "<instance_node url=\"#L" + Number(level - 1) + "\"/>";
        text += "<node id=\"L" + Number(level) + "\">" + below + below + "</node>";
    }
    return text + "</library_nodes>";
}

std::string TreeHolder(int scene, int levels)
{
    // The holder's id carries the scene number so that holders of several visual scenes do not
    // share an id.
    return "<visual_scene id=\"vs" + Number(scene) + "\"><node id=\"holder" + Number(scene) +
           "\"><instance_node url=\"#L" + Number(levels) + "\"/></node></visual_scene>";
}

std::string Scenes(int models)
{
    std::string text;
    // Every scene element points at "vs0", so `models` scenes multiply whatever "vs0" expands to;
    // models 0 writes none.
    for (int i = 0; i < models; ++i)
        text += "<scene><instance_visual_scene url=\"#vs0\"/></scene>";
    return text;
}

} // namespace

std::string DaeScenesInstancingTree(int scenes, int levels, int primitives)
{
    std::string visualScenes = "<library_visual_scenes>";
    // Every holder instances the same top node, giving scenes times 2^levels placements in the
    // library, although only "vs0" is named by a scene.
    for (int scene = 0; scene < scenes; ++scene)
        visualScenes += TreeHolder(scene, levels);
    return Document(Geometry(primitives) + DoublingTree(levels) + visualScenes +
                    "</library_visual_scenes>" + Scenes(1));
}

std::string DaeModelsOfTree(int models, int levels, int primitives)
{
    // Yields models times 2^levels placements, each carrying `primitives` triangles elements.
    return Document(Geometry(primitives) + DoublingTree(levels) + "<library_visual_scenes>" +
                    TreeHolder(0, levels) + "</library_visual_scenes>" + Scenes(models));
}

std::string DaePlacedGeometry(int primitives, int nodes, int models)
{
    std::string visualScene = "<library_visual_scenes><visual_scene id=\"vs0\">";
    // Each plain node places the geometry once, so one model has `nodes` times `primitives` mesh
    // entries.
    for (int node = 0; node < nodes; ++node)
        visualScene += "<node id=\"n" + Number(node) + "\"><instance_geometry url=\"#g\"/></node>";
    return Document(Geometry(primitives) + visualScene + "</visual_scene></library_visual_scenes>" +
                    Scenes(models));
}

std::string DaeNestedNodes(int depth, int primitives)
{
    std::string opening;
    std::string closing;
    // Opening and closing tags are built in the same loop so they always balance; with depth 0 the
    // geometry sits directly in the visual scene.
    for (int node = 0; node < depth; ++node)
    {
        opening += "<node id=\"n" + Number(node) + "\" sid=\"j" + Number(node) + "\">";
        closing += "</node>";
    }
    return Document(Geometry(primitives) + "<library_visual_scenes><visual_scene id=\"vs0\">" +
                    opening + "<instance_geometry url=\"#g\"/>" + closing +
                    "</visual_scene></library_visual_scenes>" + Scenes(1));
}

} // namespace cvtools
