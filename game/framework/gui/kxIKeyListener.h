#pragma once

// The keyboard side of a game window (buttons, check boxes, the level window). A listener
// joins the key input handler when it is made and leaves it when it is destroyed; each answer
// says whether the key was consumed.

namespace TS50
{

class kxIKeyListener
{
public:
    kxIKeyListener();
    virtual ~kxIKeyListener();
    kxIKeyListener(const kxIKeyListener&) = delete;
    kxIKeyListener& operator=(const kxIKeyListener&) = delete;

    // The engine's virtual-key code; its low byte is what shortcuts compare.
    virtual bool OnKeyDown(int /*keyCode*/) { return false; }
    virtual bool OnChar(int /*character*/) { return false; }
};

} // namespace TS50
