#pragma once

// Keeps accounts of texture memory as if video memory held only a budget of bytes (the
// setting "virtualvram"): a least-recently-used simulation of the textures drawn, whose
// misses count as bytes moved ("thrash") in the current frame. Nothing is unloaded.

#include <list>
#include <map>
#include <memory>

namespace TS50
{

class TTexture;

class TTextureTracker
{
public:
    static TTextureTracker* Instance();

    virtual void BeginFrame();
    // The draw cache sent vertices drawn with the texture.
    virtual void TextureUsed(const std::shared_ptr<TTexture>& texture);
    virtual int GetThrashBytes() const { return mThrashBytes; }
    virtual void Reset();
    virtual ~TTextureTracker() = default;

    int GetBytesInCache() const { return mBytesInCache; }
    int GetBudget() const { return mBudget; }

    // The texture that really occupies memory: a proxy's parent, a surface texture itself;
    // empty for anything else.
    static std::shared_ptr<TTexture> Resolve(const std::shared_ptr<TTexture>& texture);
    // Bytes of the device texture behind a surface texture (0 for anything else).
    static int SizeOf(const std::shared_ptr<TTexture>& texture);

private:
    struct TEntry
    {
        std::weak_ptr<TTexture> texture;
        int bytes = 0;
    };
    using TRecency = std::list<TEntry>;

    TRecency mRecency; // least recently used first
    std::map<std::weak_ptr<TTexture>, TRecency::iterator, std::owner_less<std::weak_ptr<TTexture>>>
        mIndex;
    int mBytesInCache = 0;
    int mBudget = 0;
    int mThrashBytes = 0;
};

} // namespace TS50
