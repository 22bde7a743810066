#pragma once

namespace TS50
{

// One per-frame job. The list that holds a task owns it and deletes it once DoTask reports
// that the job is finished.
class TTask
{
public:
    virtual ~TTask() = default;

    // Whether the task wants this pass of the list (the window manager runs pass 1 while
    // drawing and pass 0 while updating).
    virtual bool Ready(int pass)
    {
        (void)pass;
        return true;
    }

    // The job; false means finished.
    virtual bool DoTask() = 0;
};

} // namespace TS50
