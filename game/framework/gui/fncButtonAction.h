#pragma once

// What a button runs when it is clicked. Menus own their actions and hand buttons a pointer;
// a button never deletes the action it was given.

namespace TS50
{

class fncButtonAction
{
public:
    virtual void Run() = 0;
    virtual ~fncButtonAction() = default;
};

} // namespace TS50
