/*
 * A slider window with a rail and a draggable thumb child; the thumb's position always follows
 * mValue. Init reads the description only once. It loads the rail and thumb textures, places the
 * thumb, makes it a child and sets the thickness across the rail. On mouse down, a press on the
 * thumb starts a drag and records an anchor; a press on the rail sends a page message. Each mouse
 * move turns the thumb's offset into a fraction of its travel. Mouse up ends the drag and tells
 * the parent. Draw builds each rail piece from two textured triangles.
 */
#include "core/ui/TSlider.h"

#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"
#include "core/render/TVertexSet.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TImage.h"
#include "core/ui/TMessage.h"
#include "core/ui/TWindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TS50
{

namespace
{

std::shared_ptr<TTexture> TextureOrNone(const TString& name)
{
    // An empty name gives no texture, so TTexture::Get is not called for it.
    return name.IsEmpty() ? nullptr : TTexture::Get(name);
}

int TextureWidth(const std::shared_ptr<TTexture>& texture)
{
    return texture ? int(texture->GetWidth()) : 0;
}

int TextureHeight(const std::shared_ptr<TTexture>& texture)
{
    return texture ? int(texture->GetHeight()) : 0;
}

bool Contains(const TRect& rect, const TPoint& point)
{
    // The right and bottom edges are excluded, so a 10-wide rect starting at 0 contains x 0 to 9.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// A drag over a rail no longer than the thumb has nowhere to go.
float Fraction(int offset, int travel)
{
    // Offset 30 with travel 120 gives 0.25. Offset -10 gives 0, and offset 200 gives 1.
    return travel > 0 ? std::clamp(float(offset) / float(travel), 0.0f, 1.0f) : 0.0f;
}

} // namespace

TWindow* TSlider::Create()
{
    return new TSlider();
}

TClassId TSlider::ClassId()
{
    return reinterpret_cast<TClassId>(&TSlider::Create);
}

// The thumb is made here, so mThumb is set before Init runs. The slider owns it until AdoptThumb.
TSlider::TSlider() : mThumb(new TImage(true)) {}

TSlider::~TSlider()
{
    // Once adopted, the thumb belongs to the child list (or to whoever took it out of it).
    if (!mThumbAdopted)
        delete mThumb;
}

void TSlider::Init(TWindowStyle& style)
{
    // The base Init runs on every call; everything after the flag runs only on the first.
    TWindow::Init(style);
    if (mInitialised)
        return;
    mInitialised = true;

    const int width = style.GetInt("w", 0);
    const int height = style.GetInt("h", 0);
    // A missing "hslider" reads as -1 and falls back to the shape: w 200 and h 20 makes the slider
    // horizontal.
    if (style.GetNumber("hslider", -1.0) >= 0.0)
        mHorizontal = style.GetBool("hslider", false);
    else
        mHorizontal = width > height;
    const TString railTop = style.GetString("railtop", TString());
    const TString railMiddle = style.GetString("railmid", TString());
    const TString railBottom = style.GetString("railbot", TString());
    const TString thumb = style.GetString("sliderimage", TString());
    const TString thumbRollover = style.GetString("sliderrollimage", TString());
    const TString name = style.GetString("name", TString());
    const float scale = float(style.GetNumber("scale", 1.0));
    mThumbOffset = style.GetInt("yoffset", 0);
    // The thumb is placed now and placed again below, once the thumb images have given it its
    // size.
    SetValue(float(style.GetNumber("value", 0.0)), true);

    SetName(name);
    // The scale has to be set before the textures, because it scales both the thumb image and the
    // rail thickness.
    mScale = scale;
    SetRails(TextureOrNone(railTop), TextureOrNone(railMiddle), TextureOrNone(railBottom));
    SetThumbImages(TextureOrNone(thumb), TextureOrNone(thumbRollover));
    PositionThumb();
    AdoptThumb();
    ComputeSize();
}

void TSlider::AdoptThumb()
{
    // Adding the thumb twice would put it in the child list twice. The flag also tells the
    // destructor not to delete it.
    if (mThumbAdopted)
        return;
    mThumbAdopted = true;
    AddChild(mThumb, true);
}

void TSlider::SetRails(std::shared_ptr<TTexture> top, std::shared_ptr<TTexture> middle,
                       std::shared_ptr<TTexture> bottom)
{
    mRailTop = std::move(top);
    mRailMiddle = std::move(middle);
    mRailBottom = std::move(bottom);
    ComputeSize();
}

void TSlider::SetThumbImages(std::shared_ptr<TTexture> normal, std::shared_ptr<TTexture> rollover)
{
    mThumbImage = std::move(normal);
    mThumbRolloverImage = std::move(rollover);
    mThumb->SetTexture(mThumbImage, mScale);
    AdoptThumb();
    ComputeSize();
}

void TSlider::ComputeSize()
{
    int thickness = 0;
    // Rail textures stand upright, so their scaled width is the size across the rail. A width of
    // 10 at scale 2 gives 20.
    for (const std::shared_ptr<TTexture>* rail : {&mRailTop, &mRailMiddle, &mRailBottom})
        if (*rail)
            thickness = std::max(thickness, int(mScale * float((*rail)->GetWidth())));
    const int thumbExtent = mHorizontal ? mThumb->GetHeight() : mThumb->GetWidth();
    // The thumb needs its own extent plus its offset. A 16-high thumb with yoffset -4 needs 20,
    // and the larger of this and the rails wins.
    thickness = std::max(thickness, std::abs(mThumbOffset) + thumbExtent);
    mThickness = thickness;
    // Only the size across the rail changes; the length along it is kept.
    if (mHorizontal)
        SetSize(GetWidth(), thickness);
    else
        SetSize(thickness, GetHeight());
}

void TSlider::SetValue(float value, bool notify)
{
    // A value of 1.5 is stored as 1, and -0.2 as 0.
    mValue = std::clamp(value, 0.0f, 1.0f);
    if (mThumb)
        PositionThumb();
    if (notify)
        DispatchToParent(kSliderValChanged);
}

void TSlider::PositionThumb()
{
    if (mHorizontal)
        mThumb->SetPosition(int(mValue * float(GetWidth() - mThumb->GetWidth())), mThumbOffset);
    else
        mThumb->SetPosition(mThumbOffset, int(mValue * float(GetHeight() - mThumb->GetHeight())));
}

void TSlider::GetThumbRect(TRect& rect) const
{
    rect = mThumb->GetRect();
}

bool TSlider::InThumb(const TPoint& point) const
{
    TRect thumb;
    GetThumbRect(thumb);
    return Contains(thumb, point);
}

void TSlider::ShowThumb(bool rollover)
{
    // Without a rollover image the thumb keeps its normal look.
    const std::shared_ptr<TTexture>& image =
        rollover && mThumbRolloverImage ? mThumbRolloverImage : mThumbImage;
    // Shared pointers are compared, so the texture is only set again when the image actually
    // changes.
    if (mThumb->GetTexture() != image)
        mThumb->SetTexture(image, mScale);
}

void TSlider::DispatchToParent(int kind)
{
    if (TWindow* parent = GetParent())
        DispatchWindowMessage(parent, new TMessage(kind, GetName(), parent));
}

bool TSlider::OnMouseDown(const TPoint& point)
{
    if (InThumb(point))
    {
        const TRect& thumb = mThumb->GetRect();
        // The anchor is where the press landed inside the thumb, so dragging keeps that point
        // under the cursor instead of jumping to the thumb's corner.
        mDragAnchor = TPoint{point.x - thumb.left, point.y - thumb.top};
        mDragging = 1;
        SetMouseCapture(true);
        return true;
    }
    // Without a parent there is no one to page, so the click is not handled.
    if (!GetParent())
        return false;
    const TRect& thumb = mThumb->GetRect();
    // With a horizontal slider and the thumb at left 90, a click at x 40 sends kSliderPageUp; a
    // click at x 150 sends kSliderPageDown.
    const bool before = mHorizontal ? point.x < thumb.left : point.y < thumb.top;
    DispatchToParent(before ? kSliderPageUp : kSliderPageDown);
    return true;
}

bool TSlider::OnMouseMove(const TPoint& point)
{
    // The thumb shows the rollover image while the pointer is on it or a drag is under way.
    ShowThumb(InThumb(point) || mDragging);
    TRect client;
    GetClientRect(client);
    // Capture is held during a drag even outside the slider, so the drag goes on when the pointer
    // leaves it.
    if (Contains(client, point) || mDragging)
        SetMouseCapture(true);
    else
    {
        SetMouseCapture(false);
        ShowThumb(false);
    }
    if (!mDragging)
        return false;
    // Anchor x 5, pointer x 65, width 200 and thumb 20 give 60/180, about 0.33.
    const float value = mHorizontal
                            ? Fraction(point.x - mDragAnchor.x, GetWidth() - mThumb->GetWidth())
                            : Fraction(point.y - mDragAnchor.y, GetHeight() - mThumb->GetHeight());
    // Dragging sends no kSliderValChanged; the parent learns of the change through kSliderMouseUp.
    SetValue(value, false);
    return true;
}

bool TSlider::OnMouseUp(const TPoint& point)
{
    if (!mDragging)
        return false;
    mDragging = 0;
    ShowThumb(InThumb(point));
    TRect client;
    GetClientRect(client);
    // If the button is released outside the slider, capture and rollover are dropped. Inside, the
    // capture stays for hovering.
    if (!Contains(client, point))
    {
        SetMouseCapture(false);
        ShowThumb(false);
    }
    DispatchToParent(kSliderMouseUp);
    mDragAnchor = TPoint();
    return true;
}

bool TSlider::OnMouseLeave()
{
    // Leaving during a drag keeps the capture, so the drag is not cut off.
    if (mDragging)
        return true;
    ShowThumb(false);
    SetMouseCapture(false);
    return true;
}

void TSlider::Draw()
{
    TRenderer* renderer = TRenderer::Existing();
    if (!renderer)
        return;
    // The guard also ends 2D mode on the early return below.
    TEnd2dGuard end(renderer->Begin2d());
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    if (!effect)
        return;
    // The shared default effect's blend mode is saved here and put back at the end.
    const int previousBlend = effect->GetBlendMode();
    effect->SetBlendMode(kBlendAlpha);

    // Rail pieces stand upright in their textures: width across the rail, height along it.
    const int length = mHorizontal ? GetWidth() : GetHeight();
    const int topLength = TextureHeight(mRailTop);
    const int bottomLength = TextureHeight(mRailBottom);
    struct TPiece
    {
        const std::shared_ptr<TTexture>* texture;
        int start;
        int length;
    };
    // The top piece sits at the start and the bottom piece at the end, with the middle stretched
    // between. Length 200 with 10-long caps gives a middle from 10 to 190. Caps longer than the
    // rail leave a middle of zero or less, which is skipped.
    const TPiece pieces[3] = {{&mRailTop, 0, topLength},
                              {&mRailMiddle, topLength, length - topLength - bottomLength},
                              {&mRailBottom, length - bottomLength, bottomLength}};
    TColor32 white;
    // Alpha is clamped, so 1.5 draws fully opaque and -1 fully clear.
    white.SetRGBA(255, 255, 255, uint8_t(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f));
    for (const TPiece& piece : pieces)
    {
        const std::shared_ptr<TTexture>& texture = *piece.texture;
        if (!texture || piece.length <= 0)
            continue;
        // Integer division centres the piece: thickness 20 and texture width 11 give 9/2 = 4, so
        // it spans 4 to 15.
        const float across0 = float((mThickness - TextureWidth(texture)) / 2);
        const float across1 = across0 + float(TextureWidth(texture));
        const float along0 = float(piece.start);
        const float along1 = along0 + float(piece.length);
        // Corners as (across, along, u, v), two triangles.
        const float corners[6][4] = {{across0, along0, 0, 0}, {across1, along0, 1, 0},
                                     {across1, along1, 1, 1}, {across0, along0, 0, 0},
                                     {across1, along1, 1, 1}, {across0, along1, 0, 1}};
        T2dVertex vertices[6];
        for (int i = 0; i < 6; ++i)
        {
            T2dVertex& v = vertices[i];
            // A horizontal slider swaps the axes, so "along" becomes x.
            v.x = mHorizontal ? corners[i][1] : corners[i][0];
            v.y = mHorizontal ? corners[i][0] : corners[i][1];
            v.z = 0.1f;
            v.color = white;
            v.u = corners[i][2];
            v.v = corners[i][3];
        }
        effect->SetTexture(texture);
        renderer->DrawVertices(kPrimTriangleList, TVertexSet(vertices, 6));
    }
    // The texture and blend mode are reset so later 2D drawing with the same effect is not
    // affected.
    effect->SetTexture(nullptr);
    effect->SetBlendMode(previousBlend);
}

} // namespace TS50
