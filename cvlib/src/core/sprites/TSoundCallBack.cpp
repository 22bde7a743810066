#include "core/sprites/TSoundCallBack.h"

#include <atomic>

namespace TS50
{

namespace
{

std::atomic<TSoundCallBackRemover> gRemover{nullptr};

} // namespace

TSoundCallBack::~TSoundCallBack()
{
    if (TSoundCallBackRemover remover = gRemover.load())
        remover(this);
}

void TSoundCallBack::SetRemover(TSoundCallBackRemover remover)
{
    gRemover.store(remover);
}

} // namespace TS50
