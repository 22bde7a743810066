/*
 * Checks layouts with the game's own tokeniser and factories. While a TreeAsAssets is alive, the
 * game's global file index is replaced by one built from a folder, so the game's reads find that
 * tree. ReadLayout tokenises a file with kxCLayoutTokeniser, which resolves includes and styles,
 * and then walks the include graph again by itself to name missing, cyclic or too-deep includes.
 * Finally a Builder turns the flat token list into a LayoutWindow tree, reporting unknown words
 * and skipping their blocks.
 */
#include "tools/democontent/LayoutTree.h"

#include "core/files/FileSystem.h"
#include "core/platform/TMutex.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/framework/gui/kxCLayoutTokeniser.h"
#include "game/framework/gui/kxCWindowElementFactory.h"

#include <algorithm>
#include <set>

namespace democontent
{

using namespace TS50;

namespace
{

// The game's own screens, which its menu factory adds to the framework's menus.
const char* const kGameScreens[] = {"CSecondryGUI", "CWellDoneScreen", "CCongratsScreen",
                                    "CEndScreenGUI"};

// Turns the tokeniser's explicit-empty marker into an empty string; any other value is copied as
// it is.
std::string Plain(const TString& value)
{
    return value == kxCLayoutCursor::kExplicitEmpty ? std::string() : std::string(value.CStr());
}

// The tokeniser only logs an include it cannot read and reads on; the checker names it.
void CheckIncludes(const std::string& path, std::vector<std::string>& chain,
                   std::vector<std::string>* problems)
{
    std::string text;
    if (!kxCLayoutTokeniser::ReadLayoutFile(TString(path.c_str()), text))
        return;
    // chain is the include path from the top file down to this one; it is pushed here and popped
    // at the end.
    chain.push_back(path);
    kxCLayoutCursor cursor(text.data(), text.size());
    LayoutToken token;
    while (cursor.ReadToken(token))
    {
        if (!(token.key == "include"))
            continue;
        const std::string included = Plain(token.value);
        // The included name is looked up as "assets/" plus the name. Messages name chain.front(),
        // the top layout, and not the file that holds the include.
        if (!FileExists(TString(("assets/" + included).c_str())))
            problems->push_back(chain.front() + ": includes the missing file " + included);
        else if (std::find(chain.begin(), chain.end(), included) != chain.end() ||
                 static_cast<int>(chain.size()) > kxCLayoutTokeniser::kMaxIncludeDepth)
            problems->push_back(chain.front() + ": includes nest in a cycle or too deep at " +
                                included);
        else
            CheckIncludes(included, chain, problems);
    }
    chain.pop_back();
}

// Walks the token vector with one position, mAt, shared by the recursive BuildBlock calls. It
// holds references to the path, tokens and styles, so all of them must outlive it.
class Builder
{
public:
    Builder(const std::string& path, const std::vector<LayoutToken>& tokens,
            const LayoutStyleTable& styles, std::vector<std::string>* problems)
        : mPath(path), mTokens(tokens), mStyles(styles), mProblems(problems)
    {
    }

    // As the window manager: words before the first known type word are passed over.
    bool BuildTop(LayoutWindow* top)
    {
        while (mAt < mTokens.size())
        {
            const LayoutToken& token = mTokens[mAt++];
            if (!token.IsBareWord())
                continue;
            const std::string word = token.key.CStr();
            if (IsKnownTypeWord(word))
            {
                top->type = word;
                BuildBlock(top);
                return true;
            }
            if (word != "{" && word != "}")
                Unknown(word);
        }
        mProblems->push_back(mPath + ": holds no window");
        return false;
    }

private:
    void Unknown(const std::string& word)
    {
        mProblems->push_back(mPath + ": \"" + word + "\" is no known type word");
    }

    // An unknown word's block is passed over whole, as the window manager does.
    void SkipBlock()
    {
        // Skips only when the unknown word is followed by "{"; otherwise the following tokens are
        // read as the current window's own.
        if (mAt >= mTokens.size() || !(mTokens[mAt].key == "{"))
            return;
        // Counts nesting: for "Foo { a=1 { b=2 } } c=3", it stops just after the second "}" and
        // leaves mAt at c=3. Without a matching "}", it runs to the end.
        for (int depth = 0; mAt < mTokens.size(); ++mAt)
        {
            if (mTokens[mAt].key == "{")
                ++depth;
            else if (mTokens[mAt].key == "}" && --depth == 0)
            {
                ++mAt;
                return;
            }
        }
    }

    void BuildBlock(LayoutWindow* window)
    {
        while (mAt < mTokens.size())
        {
            const LayoutToken& token = mTokens[mAt++];
            if (token.key == "{")
                continue;
            if (token.key == "}")
                return;
            if (token.IsBareWord())
            {
                const std::string word = token.key.CStr();
                if (!IsKnownTypeWord(word))
                {
                    Unknown(word);
                    SkipBlock();
                    continue;
                }
                LayoutWindow child;
                child.type = word;
                BuildBlock(&child);
                // The child is moved in only after its block has been fully built.
                window->children.push_back(std::move(child));
                continue;
            }
            if (token.key == "styleUse")
            {
                const auto style = mStyles.find(token.value);
                if (style == mStyles.end())
                    mProblems->push_back(mPath + ": uses the undefined style " +
                                         token.value.CStr());
                else
                    for (const auto& [key, value] : style->second->GetPairs())
                        window->attributes[key] = Plain(TString(value.c_str()));
                continue;
            }
            window->attributes[token.key.CStr()] = Plain(token.value);
        }
    }

    const std::string& mPath;
    const std::vector<LayoutToken>& mTokens;
    const LayoutStyleTable& mStyles;
    std::vector<std::string>* mProblems;
    size_t mAt = 0;
};

} // namespace

// Holds the game's index while it is swapped out; it is defined here so the header needs no
// TStringMap.
struct TreeAsAssets::SavedIndex
{
    TStringMap index;
};

TreeAsAssets::TreeAsAssets(const std::filesystem::path& root) : mSaved(new SavedIndex)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // The error-code form of directory_iterator does not throw, so a root that cannot be read
    // gives an empty list and an empty index.
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        entries.push_back(entry);
    {
        TMutexLock lock(GetFileIndexLock());
        // The swap moves the game's current index into mSaved and leaves gFileIndex empty. The
        // root's own files are then keyed by their lower-cased file names.
        mSaved->index.swap(gFileIndex);
        for (const auto& entry : entries)
            if (!entry.is_directory())
                gFileIndex[LowerFileName(TString(entry.path().filename().c_str()))] =
                    TString(entry.path().c_str());
    }
    // Below the root the index keys are the paths inside the tree, as under the game's "assets".
    for (const auto& entry : entries)
        if (entry.is_directory())
            IndexFolder(TString(entry.path().c_str()),
                        TString((entry.path().filename().string() + "/").c_str()));
}

TreeAsAssets::~TreeAsAssets()
{
    {
        TMutexLock lock(GetFileIndexLock());
        // Swapping back restores the game's index, and the tree's index moves into mSaved, which
        // is freed with it.
        gFileIndex.swap(mSaved->index);
    }
    delete mSaved;
}

bool IsKnownTypeWord(const std::string& word)
{
    // Built once from the element factory's names, the framework menu names and the four game
    // screens.
    static const std::set<std::string> kWords = []
    {
        std::set<std::string> words;
        for (const std::string& element : kxCWindowElementFactory::GetTypeNames())
            words.insert(element);
        size_t count = 0;
        const char* const* menus = kxCHOGMenuFactory::GetFrameworkMenuNames(count);
        words.insert(menus, menus + count);
        words.insert(std::begin(kGameScreens), std::end(kGameScreens));
        return words;
    }();
    return kWords.count(word) != 0;
}

bool ReadLayout(const std::string& path, LayoutWindow* top, std::vector<std::string>* problems)
{
    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    // The tokeniser resolves includes and styles itself; if it fails, the include check and the
    // build are skipped.
    if (!kxCLayoutTokeniser().TokeniseFile(TString(path.c_str()), tokens, styles))
    {
        problems->push_back(path + ": cannot be read");
        return false;
    }
    std::vector<std::string> chain;
    CheckIncludes(path, chain, problems);
    return Builder(path, tokens, styles, problems).BuildTop(top);
}

// Pre-order: each window is visited before its children.
void ForEachWindow(const LayoutWindow& window,
                   const std::function<void(const LayoutWindow&)>& visit)
{
    visit(window);
    for (const LayoutWindow& child : window.children)
        ForEachWindow(child, visit);
}

} // namespace democontent
