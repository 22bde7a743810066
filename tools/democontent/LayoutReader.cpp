/*
 * Reads layout text into a LayoutWindow tree without the game's code. A Reader first tokenises the
 * file with a Cursor. It splices the tokens of each included file in at the point of the include,
 * up to a fixed depth, and pulls every styleDefine block out into a style table. Build then walks
 * the resulting flat token list: a bare known type word opens a child window, styleUse copies a
 * style's pairs, and every other token becomes an attribute. Problems are collected as messages
 * and reading goes on.
 */
#include "tools/democontent/LayoutReader.h"

#include "tools/democontent/TreeFiles.h"

#include <cstring>
#include <set>

namespace democontent
{

namespace
{

// Marker for a value that was given but is empty, such as key="". It keeps that value apart from a
// bare key's empty value until Build turns it back into "".
constexpr char kExplicitEmpty[] = "\x07";
// An include found at this depth is reported and not followed, so a file that includes itself
// stops with a problem instead of recursing without end.
constexpr int kMaxIncludeDepth = 16;

// bare stays true when no value follows the key, as with type words and braces.
struct Token
{
    std::string key;
    std::string value;
    bool bare = true;
};

using Styles = std::map<std::string, std::map<std::string, std::string>>;

// Control characters, space and every byte from 0x80 up count as blank, so non-ASCII UTF-8
// characters split tokens and never end up in keys or values.
bool IsBlank(unsigned char c)
{
    return (c >= 1 && c <= 32) || c >= 0x80;
}

class Cursor
{
public:
    // The text is read only up to its first NUL, and a UTF-8 byte order mark is skipped. The
    // cursor points into text, so text must outlive it.
    explicit Cursor(const std::string& text) : mText(text.c_str()), mEnd(mText + std::strlen(mText))
    {
        if (mEnd - mText >= 3 && std::memcmp(mText, "\xEF\xBB\xBF", 3) == 0)
            mAt = 3;
    }
    bool AtEnd() const { return mText + mAt >= mEnd; }

    // Blanks, and comments: a "#" right after a skipped blank runs to the end of its line.
    void SkipBlanks()
    {
        while (!AtEnd())
        {
            const unsigned char c = static_cast<unsigned char>(mText[mAt]);
            if (IsBlank(c))
                ++mAt;
            else if (c == '#' && mAt > 0 && IsBlank(static_cast<unsigned char>(mText[mAt - 1])))
                while (!AtEnd() && mText[mAt] != '\n')
                    ++mAt;
            else
                break;
        }
    }

    // The key runs to a blank or "=". A value is read only when the next non-blank is "=", a quote
    // or a digit: "width 40" gives key width with value 40, while "Panel {" gives a bare Panel and
    // then "{" as the next token.
    Token ReadToken()
    {
        Token token;
        SkipBlanks();
        while (!AtEnd() && !IsBlank(static_cast<unsigned char>(mText[mAt])) && mText[mAt] != '=')
            token.key += mText[mAt++];
        SkipBlanks();
        if (AtEnd())
            return token;
        const char next = mText[mAt];
        if (next != '=' && next != '"' && !(next >= '0' && next <= '9'))
            return token;
        token.bare = false;
        if (next == '=')
        {
            ++mAt;
            SkipBlanks();
        }
        // A quoted value runs to the next quote and may contain blanks; an unquoted one stops at
        // the first blank.
        if (!AtEnd() && mText[mAt] == '"')
        {
            ++mAt;
            while (!AtEnd() && mText[mAt] != '"')
                token.value += mText[mAt++];
        }
        else
        {
            while (!AtEnd() && !IsBlank(static_cast<unsigned char>(mText[mAt])))
                token.value += mText[mAt++];
        }
        if (!AtEnd())
            ++mAt; // the closing quote or the blank
        // "key=" and key "" both end up here, and the marker ensures Build still sets the
        // attribute.
        if (token.value.empty())
            token.value = kExplicitEmpty;
        return token;
    }

private:
    const char* mText;
    const char* mEnd;
    size_t mAt = 0;
};

// tokens is the flattened file with its includes spliced in, and at is the read position that
// Build's recursive calls share.
struct Reader
{
    const std::filesystem::path& root;
    std::vector<std::string>* problems;
    std::vector<Token> tokens;
    Styles styles;
    size_t at = 0;

    void TokeniseFile(const std::string& from, const std::string& path, int depth)
    {
        std::string text;
        // Only paths that IsTreePath accepts are read; a rejected path and a file that cannot be
        // read are both reported as missing.
        if (!IsTreePath(path) || !ReadWholeFile(root / path, &text))
        {
            problems->push_back(from + ": includes the missing file " + path);
            return;
        }
        // The included file's tokens are appended here, in the same stream, so they act as if they
        // were written where the include stands.
        Tokenise(path, text, depth);
    }

    void Tokenise(const std::string& path, const std::string& text, int depth)
    {
        Cursor cursor(text);
        while (!cursor.AtEnd())
        {
            Token token = cursor.ReadToken();
            if (token.key.empty())
                continue;
            if (token.key == "include")
            {
                if (depth >= kMaxIncludeDepth)
                    problems->push_back(path + ": includes nest too deep");
                else
                    TokeniseFile(path, token.value, depth + 1);
            }
            else if (token.key == "styleDefine")
            {
                // The style's block is read from this same cursor, so none of its tokens reach the
                // token list.
                ReadStyle(cursor, token.value);
            }
            else
            {
                tokens.push_back(token);
            }
        }
    }

    // The style's block runs to the next "}"; a second definition of a name is read and dropped.
    void ReadStyle(Cursor& cursor, const std::string& name)
    {
        // The first definition wins. A later one with the same name is still read, so its tokens
        // cannot leak into a window.
        const bool keep = styles.find(name) == styles.end();
        std::map<std::string, std::string> style;
        while (!cursor.AtEnd())
        {
            Token token = cursor.ReadToken();
            // The block ends at the first "}" token, and "{" tokens inside it are passed over.
            if (token.key == "}")
                break;
            if (token.key.empty() || token.key == "{")
                continue;
            style[token.key] = token.value;
        }
        if (keep)
            styles[name] = style;
    }

    // Braces are not checked for pairing: "Panel Button" without braces makes Button a child of
    // Panel, because the child's Build takes the next bare type word. A "}" ends only the current
    // window.
    void Build(const std::string& file, LayoutWindow* window)
    {
        while (at < tokens.size())
        {
            const Token& token = tokens[at++];
            if (token.key == "{")
                continue;
            if (token.key == "}")
                return;
            if (token.bare)
            {
                if (!IsKnownTypeWord(token.key))
                {
                    problems->push_back(file + ": \"" + token.key + "\" is no known type word");
                    continue;
                }
                LayoutWindow child;
                child.type = token.key;
                Build(file, &child);
                // The child is added only after its whole block has been built.
                window->children.push_back(child);
                continue;
            }
            if (token.key == "styleUse")
            {
                const auto style = styles.find(token.value);
                if (style == styles.end())
                    problems->push_back(file + ": uses the undefined style " + token.value);
                else
                    for (const auto& [key, value] : style->second)
                        window->attributes[key] = value == kExplicitEmpty ? "" : value;
                continue;
            }
            // When a key repeats, the last value wins.
            window->attributes[token.key] = token.value == kExplicitEmpty ? "" : token.value;
        }
    }
};

} // namespace

bool IsKnownTypeWord(const std::string& word)
{
    // A fixed set, built once on the first call.
    static const std::set<std::string> kWords = {
        // GUI elements
        "Panel", "TextBox", "Button", "TextButton", "DelayedTextButton", "CheckBox",
        "RadioButton", "Slider", "AnimatedPanel", "ParticlePanel",
        // the framework's menus
        "kxCHOGConfirmMenu", "kxCHOGMainMenu", "kxCHOGOptionsMenu", "kxCHOGHighScoresMenu",
        "kxCHOGChoosePlayerMenu", "kxCHOGNewPlayerMenu", "kxCHOGInfoBoxMenu",
        "kxCHOGCreditsMenu", "kxCHOGConversationPanel", "kxCHOGQuitMenu", "kxCHOGStoryPanel",
        "kxCHOGGUI", "kxCHOGPauseMenu", "kxCHOGMiniGameGUI", "kxCHOGWellDoneScreen",
        "kxCHOGSplashScreens", "kxCHOGScreenFade", "kxCHOGTutorialDialogue",
        "kxCHOGCollectInventoryScreen", "kxCHOGLanguageMenu", "kxCHOGJournal",
        "kxCHOGScreenCrack", "kxCHOGAdvertMenu",
        // the game's own screens
        "CSecondryGUI", "CWellDoneScreen", "CCongratsScreen", "CEndScreenGUI"};
    return kWords.count(word) != 0;
}

bool ReadLayout(const std::filesystem::path& root, const std::string& path, LayoutWindow* top,
                std::vector<std::string>* problems)
{
    std::string text;
    // The top file is read without the IsTreePath test that included files get.
    if (!ReadWholeFile(root / path, &text))
    {
        problems->push_back(path + ": cannot be read");
        return false;
    }
    return ReadLayoutText(root, path, text, top, problems);
}

bool ReadLayoutText(const std::filesystem::path& root, const std::string& path,
                    const std::string& text, LayoutWindow* top, std::vector<std::string>* problems)
{
    // Starts with no tokens and no styles, and Build reads from token 0.
    Reader reader{root, problems, {}, {}, 0};
    reader.Tokenise(path, text, 0);
    // Values before the first known type word are ignored; unknown words are reported.
    while (reader.at < reader.tokens.size())
    {
        const Token& token = reader.tokens[reader.at++];
        // Values before the first known type word are passed over without a message.
        if (!token.bare)
            continue;
        if (IsKnownTypeWord(token.key))
        {
            top->type = token.key;
            // Only one top window is built; any tokens after its closing "}" are left unread.
            reader.Build(path, top);
            return true;
        }
        if (token.key != "{" && token.key != "}")
            problems->push_back(path + ": \"" + token.key + "\" is no known type word");
    }
    problems->push_back(path + ": holds no window");
    return false;
}

// Pre-order: each window is visited before its children, and the recursion goes as deep as the
// tree.
void ForEachWindow(const LayoutWindow& window, const std::function<void(const LayoutWindow&)>& visit)
{
    visit(window);
    for (const LayoutWindow& child : window.children)
        ForEachWindow(child, visit);
}

} // namespace democontent
