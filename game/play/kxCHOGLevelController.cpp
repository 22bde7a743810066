#include "game/play/kxCHOGLevelController.h"

#include "game/entities/kxCEntityManager.h"

namespace TS50
{

kxCHOGLevelController::kxCHOGLevelController(kxCEntityManager* owner) : mOwner(owner)
{
}

void kxCHOGLevelController::Update(int /*ms*/)
{
    if (mCompletionState == kStarted)
    {
        LockRotatePieces();
        mCompletionState = kPostConversation;
        mOwner->StartPostConversation();
    }
    else if (mCompletionState == kPostConversation)
    {
        mCompletionState = kSequenceEnded;
    }
}

bool kxCHOGLevelController::BeginCompletion(EntityScene* /*scene*/)
{
    if (mCompletionState != kPlaying)
        return true;
    mCompletionState = kStarted;
    LockRotatePieces();
    return false;
}

} // namespace TS50
