/*
 * Checks a camera made by TCamera::Create: it starts loaded, Load still succeeds, its matrix
 * starts as the identity, and a set matrix reads back unchanged. It also checks its class name and
 * its kind checks.
 */
#include "core/model3d/TCamera.h"
#include "core/sprites/timeline/TAnimation.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

TEST(CameraTest, StartsLoadedWithTheIdentityAndKeepsItsMatrix)
{
    const auto camera = TCamera::Create("cam");
    EXPECT_EQ(camera->GetName(), TString("cam"));
    EXPECT_EQ(camera->GetLoadState(), TAsset::kLoaded);
    EXPECT_TRUE(camera->Load());
    EXPECT_EQ(camera->GetMatrix(), kIdentityMat4);

    const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    camera->SetMatrix(m);
    EXPECT_EQ(camera->GetMatrix(), m);
}

TEST(CameraTest, Kinds)
{
    const auto camera = TCamera::Create("cam");
    EXPECT_STREQ(camera->GetClassName(), "TCameraImpl");
    // IsA and IsKindOf both hold for the camera's own class and for each base up to TAsset, but
    // IsKindOf fails for an unrelated asset class.
    for (TClassId id : {TCameraImpl::ClassId(), TCamera::ClassId(), TAsset::ClassId()})
    {
        EXPECT_TRUE(camera->IsKindOf(id));
        EXPECT_TRUE(camera->IsA(id));
    }
    EXPECT_FALSE(camera->IsKindOf(TAnimation::ClassId()));
}

} // namespace
} // namespace TS50
