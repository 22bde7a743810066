/*
 * A text window built on a TTextGraphic. Init reads the font, label, flags, line padding and
 * rotation from the description. It looks the label up in the string table, then creates the
 * graphic at the window's size. Text changes, scrolling and link hovering mark the manager dirty.
 * Pressing and releasing on the same link runs DoCommand on the button of that name in the modal
 * parent. Every method does nothing when no graphic was made.
 */
#include "core/ui/TText.h"

#include "core/files/TStringTable.h"
#include "core/platform/Log.h"
#include "core/platform/TPlatform.h"
#include "core/render/TRenderer.h"
#include "core/render/text/TTextGraphic.h"
#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TButton.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TWindowManager.h"

#include <cmath>

namespace TS50
{

namespace
{

void MarkManagerDirty()
{
    // With no manager there is nothing to mark.
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
}

// The label as shown: with the string table in use, a label is a string-table key unless it
// starts with "#" (dropped) or is a plain number.
TString ResolveLabel(const TString& label)
{
    TWindowManager* manager = TWindowManager::Instance();
    if (!manager || label.IsEmpty())
        return label;
    // The flag is read by setting it and putting the old value back.
    const bool useTable = manager->SetUseStringTable(true);
    manager->SetUseStringTable(useTable);
    if (!useTable)
        return label;
    // "#Score" is shown as "Score" and is not looked up.
    if (label.CharAt(0) == '#')
        return label.Substring(1);
    bool number = true;
    // Only digits and dots count: "12.5" is kept as it is, but "-3" is looked up.
    for (int i = 0; i < label.Length() && number; ++i)
    {
        const int c = label.CharAt(i);
        number = (c >= '0' && c <= '9') || c == '.';
    }
    if (number)
        return label;
    TPlatform* platform = TPlatform::Instance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a platform or a table, the label is shown unchanged.
    return table ? table->GetString(label, TString(), TString(), TString(), TString(), TString())
                 : label;
}

// The rotation origin is resolved like a position against the window's own extent: the
// coordinate resolver measures against a window's parent, so it is handed the extent here.
int gOwnExtent = 0;
// The window argument is ignored; the callback answers the extent stored just before the call.
int OwnExtent(const TWindow*)
{
    return gOwnExtent;
}

int ResolveAgainstOwnExtent(const TWindow* window, int pos, int extent, bool centre, bool far)
{
    gOwnExtent = extent;
    int size = 0;
    ResolveCoordinate(window, pos, size, OwnExtent, centre, far);
    return pos;
}

} // namespace

TWindow* TText::Create()
{
    // A TText made by the factory does not get kWindowPaints.
    return new TText(false);
}

TClassId TText::ClassId()
{
    return reinterpret_cast<TClassId>(&TText::Create);
}

TText::TText(bool paints)
{
    if (paints)
        AddClassFlags(kWindowPaints);
}

TText::~TText() = default;

void TText::Init(TWindowStyle& style)
{
    const TString name = style.GetString("name", TString());
    TString label = style.GetString("label", TString());

    // These defaults are used when there is no font table: "__DEFAULT", size 16, opaque green.
    TString fontName = "__DEFAULT";
    int fontSize = 16;
    TColor color(0.0f, 1.0f, 0.0f, 1.0f);
    if (TLuaTable* font = style.GetTable("font"))
    {
        // Entries 1 to 3 of the table are the name, size and colour, and each missing entry keeps
        // its default. The table returned by GetTable is deleted here.
        fontName = font->GetStringAt(1, fontName);
        fontSize = int(font->GetNumberAt(2, fontSize));
        color = font->GetColorAt(3, color);
        delete font;
    }
    // A font size of 0 falls back to 12.
    if (fontSize == 0)
        fontSize = 12;
    label = ResolveLabel(label);

    const int defaultFlags = style.GetInt("defflags", 0);
    // "flags" falls back to "defflags", and that to 0.
    const int flags = style.GetInt("flags", defaultFlags);
    const int padding = style.GetInt("padding", 0);
    const float rotation = float(style.GetNumber("rotation", 0.0));
    const int originX = style.GetInt("rotationOriginX", 0);
    const int originY = style.GetInt("rotationOriginY", 0);
    // The bits of rotationAlign: 1 and 2 centre or far-align x, 4 and 8 do the same for y.
    const int originAlign = style.GetInt("rotationAlign", 0);

    // The base Init sets the window size that is checked next.
    TWindow::Init(style);

    // A zero-sized window gets no graphic, so mGraphic stays null and the other methods do
    // nothing.
    if (GetWidth() == 0 || GetHeight() == 0)
    {
        DebugLog(TString::Format("ERROR: Attempting to create text window of size(0,0): named "
                                 "'%s', label '%s'",
                                 name.CStr(), label.CStr()));
        return;
    }
    CreateGraphic(label, GetWidth(), GetHeight(), flags, fontName, fontSize, color);
    mGraphic->SetLineSpacing(padding);
    if (rotation != 0.0f)
    {
        const int x =
            ResolveAgainstOwnExtent(this, originX, GetWidth(), originAlign & 1, originAlign & 2);
        const int y =
            ResolveAgainstOwnExtent(this, originY, GetHeight(), originAlign & 4, originAlign & 8);
        // The resolved origin is passed negated.
        SetRotation(rotation, -x, -y);
    }
}

void TText::CreateGraphic(const TString& text, int width, int height, int flags,
                          const TString& fontName, int fontSize, const TColor& color)
{
    // The graphic starts empty, so the SetText below sees a change from empty text and does not
    // mark the manager dirty.
    mGraphic = TTextGraphic::Create(TString(), width, height, flags, fontName, fontSize, color);
    SetSize(width, height);
    SetText(text);
}

void TText::SetText(TString text)
{
    // Setting the same text again does nothing.
    if (!mGraphic || mGraphic->GetText() == text)
        return;
    // Only replacing text that is not empty marks the manager dirty.
    if (mGraphic->GetText().IsNotEmpty())
        MarkManagerDirty();
    mGraphic->SetText(text);
}

TString TText::GetText() const
{
    return mGraphic ? mGraphic->GetText() : TString();
}

void TText::SetRotation(float degrees, int x, int y)
{
    if (mGraphic)
        mGraphic->SetRotation(degrees, x, y);
}

void TText::Draw()
{
    TRenderer* renderer = TRenderer::Existing();
    if (!mGraphic || !renderer)
        return;
    TEnd2dGuard end(renderer->Begin2d());
    // A negative height is passed as 0.
    mGraphic->Draw(TVec2(0.0f, 0.0f), unsigned(std::max(GetHeight(), 0)), mScale, mAlpha);
}

void TText::SetScroll(float fraction)
{
    if (!mGraphic)
        return;
    // With 10 lines fitting from the end, a margin of 2 and a fraction of 0.5, the first line
    // becomes 6.
    const int end = mGraphic->CountLinesFittingFromEnd(mScale);
    const float offset = (float(end) + mScrollMargin) * fraction;
    // The manager is marked dirty only when the first line actually moves.
    if (offset != mGraphic->firstLine)
    {
        mGraphic->firstLine = offset;
        MarkManagerDirty();
    }
}

bool TText::OnMouseDown(const TPoint& point)
{
    mPressedLink =
        mGraphic ? mGraphic->GetLinkAt(TVec2(float(point.x), float(point.y))) : TString();
    // The press is taken only when it lands on a link.
    return mPressedLink.IsNotEmpty();
}

bool TText::OnMouseUp(const TPoint& point)
{
    if (mPressedLink.IsEmpty())
        return false;
    const TString link = mPressedLink;
    mPressedLink = TString();
    // If the release falls off the pressed link, the press is dropped but the event still counts
    // as handled.
    if (!mGraphic || mGraphic->GetLinkAt(TVec2(float(point.x), float(point.y))) != link)
        return true;
    TModalWindow* modal = GetModalParent();
    // The button is looked up by the link's text among the children of the modal parent.
    TWindow* target = modal ? modal->FindChild(link, -1) : nullptr;
    if (!target)
        DebugLog(TString::Format("ERROR: Command window %s not found", link.CStr()));
    else if (!target->IsKindOf(TButton::ClassId()))
        DebugLog(TString::Format("ERROR: Command window %s not a derived class of TButton",
                                 link.CStr()));
    else
        static_cast<TButton*>(target)->DoCommand();
    return true;
}

bool TText::OnMouseMove(const TPoint& point)
{
    const TVec2 at(float(point.x), float(point.y));
    // Capture is held only while the hover link changes. The manager is marked dirty on every
    // move.
    const bool changed = mGraphic && mGraphic->UpdateHoverLink(&at);
    MarkManagerDirty();
    SetMouseCapture(changed);
    return changed;
}

bool TText::OnMouseLeave()
{
    if (mGraphic)
        mGraphic->UpdateHoverLink(nullptr);
    MarkManagerDirty();
    SetMouseCapture(false);
    return true;
}

} // namespace TS50
