/*
 * Builds the asset tree in a staging folder beside the destination and swaps it in only when every
 * writer and the optional check succeed. Most writers go through ForEachLine, which reads a
 * description file, skips lines without words, refuses a first word that leaves the tree, and
 * hands each other line to a per-kind lambda that fills an error string. Writers append to the
 * shared errors vector and return false instead of stopping.
 */
#include "tools/democontent/TreeBuilder.h"

#include "tools/democontent/ImageWriter.h"
#include "tools/democontent/MovieWriter.h"
#include "tools/democontent/Pictures.h"
#include "tools/democontent/SceneWriter.h"
#include "tools/democontent/ToneWriter.h"
#include "tools/democontent/TreeFiles.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace democontent
{

namespace fs = std::filesystem;

namespace
{

// Runs each non-empty line of a description file through `make` (given the line's words);
// a failed line gives one message "<file>:<line>: ...".
// outputFirst: the first word names the file the line writes, which must stay in the tree.
template <typename Make>
bool ForEachLine(const fs::path& file, bool optional, bool outputFirst,
                 std::vector<std::string>* errors, Make make)
{
    std::string text;
    if (!ReadWholeFile(file, &text))
    {
        if (!optional)
            errors->push_back(file.string() + ": cannot be read");
        // A missing optional file succeeds silently; a missing required one fails with one
        // message.
        return optional;
    }
    bool ok = true;
    // Counts every line from 1, blank and "#" lines included, so a message points at the line as
    // an editor numbers it.
    int number = 0;
    for (const std::string& line : SplitLines(text))
    {
        ++number;
        const std::vector<std::string> words = SplitWords(line);
        std::string error;
        // The path check comes before make, so a line such as "../x.png 4 4" never reaches the
        // writer and reports only the path message.
        if (!words.empty() && outputFirst && !IsTreePath(words[0]))
            error = "\"" + words[0] + "\" is no path inside the tree";
        // A failed line does not stop the loop; the message names the file without its folder,
        // e.g. "images.txt:7: ...".
        if (!words.empty() && (!error.empty() || !make(line, words, &error)))
        {
            errors->push_back(file.filename().string() + ":" + std::to_string(number) + ": " +
                              error);
            ok = false;
        }
    }
    return ok;
}

// A missing assets folder lists no files and so adds no message; each copied file keeps its
// relative path, and the write creates any folders between.
bool CopyAssets(const fs::path& from, const fs::path& to, std::vector<std::string>* errors)
{
    bool ok = true;
    for (const std::string& file : ListFiles(from))
    {
        std::string bytes, error;
        if (!ReadWholeFile(from / file, &bytes) || !WriteWholeFile(to / file, bytes, &error))
        {
            errors->push_back("assets/" + file + ": cannot be copied");
            ok = false;
        }
    }
    return ok;
}

// Escapes the characters that would break element text or a double-quoted attribute; apostrophes
// and all other bytes, UTF-8 included, pass through.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "label text..." lines become the rows of a spreadsheet document: label cell, text cell.
bool WriteStrings(const fs::path& source, const fs::path& root, std::vector<std::string>* errors)
{
    std::string rows;
    const bool ok = ForEachLine(
        source, false, false, errors,
        [&](const std::string& line, const std::vector<std::string>& words, std::string* error)
        {
            // The text begins after the first match of the label in the raw line: for "  TITLE
            // Fish & Chips", start is 7 and text 9, giving "Fish & Chips".
            const size_t start = line.find(words[0]) + words[0].size();
            const size_t text = line.find_first_not_of(" \t", start);
            if (text == std::string::npos)
            {
                *error = "label " + words[0] + " has no text";
                return false;
            }
            rows += "   <Row><Cell><Data Type=\"String\">" + XmlEscaped(words[0]) +
                    "</Data></Cell><Cell><Data Type=\"String\">" + XmlEscaped(line.substr(text)) +
                    "</Data></Cell></Row>\n";
            return true;
        });
    // Written even when some rows failed, holding the good rows; ok still reports the failures.
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Workbook>\n <Worksheet Name=\"strings\">\n  <Table>\n" +
                                 rows + "  </Table>\n </Worksheet>\n</Workbook>\n";
    std::string error;
    if (!WriteWholeFile(root / "strings.xml", document, &error))
    {
        errors->push_back(error);
        return false;
    }
    return ok;
}

// The credits reader expects CR LF line ends, which the source does not need to carry.
bool WriteCredits(const fs::path& source, const fs::path& root, std::vector<std::string>* errors)
{
    std::string text, error;
    // A missing credits.txt is no error: the tree then has no credits file.
    if (!ReadWholeFile(source, &text))
        return true;
    std::string credits;
    // Every line keeps its place, blank and "#" lines too, and each gains CR LF, including a last
    // line that had no line end.
    for (const std::string& line : SplitLines(text))
        credits += line + "\r\n";
    if (!WriteWholeFile(root / "credits" / "credits.txt", credits, &error))
    {
        errors->push_back(error);
        return false;
    }
    return true;
}

bool WriteImages(const fs::path& source, const fs::path& root, std::vector<std::string>* errors)
{
    return ForEachLine(
        source, false, true, errors,
        [&](const std::string&, const std::vector<std::string>& w, std::string* error)
        {
            // Fewer than three words leaves the size at 0, and atoi reads a non-number as 0, so
            // both fail the range check, e.g. "a.png x 10".
            const int width = w.size() > 2 ? std::atoi(w[1].c_str()) : 0;
            const int height = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
            if (width < 1 || height < 1 || width > 4096 || height > 4096)
            {
                *error = "an image reads: path width height drawing...";
                return false;
            }
            Canvas canvas(width, height);
            if (!DrawOperations(w, 3, &canvas, error))
                return false;
            std::vector<uint8_t> bytes;
            // Only a lower-case ".jpg" ending on a longer name picks JPEG at quality 88; every
            // other path, ".JPG" included, becomes PNG.
            const bool jpeg = w[0].size() > 4 && w[0].compare(w[0].size() - 4, 4, ".jpg") == 0;
            return (jpeg ? EncodeJpeg(canvas, 88, &bytes, error)
                         : EncodePng(canvas, &bytes, error)) &&
                   WriteWholeFile(root / w[0], bytes, error);
        });
}

bool WriteSounds(const fs::path& source, const fs::path& root, std::vector<std::string>* errors)
{
    return ForEachLine(
        source, false, true, errors,
        [&](const std::string&, const std::vector<std::string>& w, std::string* error)
        {
            std::vector<unsigned char> ogg;
            return MakeTone(w, &ogg, error) &&
                   WriteWholeFile(root / w[0], std::vector<uint8_t>(ogg.begin(), ogg.end()), error);
        });
}

bool WriteMovies(const fs::path& source, const fs::path& root, std::vector<std::string>* errors)
{
    // Unlike the other lists, movies.txt is optional: when it cannot be read no message is added.
    return ForEachLine(
        source, true, true, errors,
        [&](const std::string&, const std::vector<std::string>& w, std::string* error)
        {
            std::vector<unsigned char> ogv;
            return MakeMovie(w, &ogv, error) &&
                   WriteWholeFile(root / w[0], std::vector<uint8_t>(ogv.begin(), ogv.end()), error);
        });
}

// The converter is started with an argument vector (no shell), so no path can change what
// it runs.
bool RunFontConverter(const fs::path& program, const fs::path& font, const fs::path& out,
                      std::string* error)
{
    std::error_code code;
    fs::create_directories(out.parent_path(), code);
    std::vector<std::string> args = {program.string(), font.string(), "--mvec", out.string()};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay alive and unchanged until posix_spawn
    // has returned.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so fontConverter must be a path to the program, not a bare
    // name.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        *error = "cannot start " + program.string();
        return false;
    }
    int status = 0;
    // Fails unless the child exited normally with status 0; a child ended by a signal fails too.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        *error = "the font converter failed on " + font.string();
        return false;
    }
    return true;
}

bool WriteFonts(const BuildOptions& options, const fs::path& root, std::vector<std::string>* errors)
{
    return ForEachLine(
        options.content / "fonts.txt", false, true, errors,
        [&](const std::string&, const std::vector<std::string>& w, std::string* error)
        {
            if (w.size() != 2)
            {
                *error = "a font reads: path.mvec font.ttf";
                return false;
            }
            return RunFontConverter(options.fontConverter, options.fontFolder / w[1], root / w[0],
                                    error);
        });
}

bool WriteScenes(const fs::path& folder, const fs::path& root, std::vector<std::string>* errors)
{
    bool ok = true;
    for (const std::string& file : ListFiles(folder))
    {
        std::string text, error;
        SceneDescription scene;
        if (!ReadWholeFile(folder / file, &text) ||
            !ParseSceneDescription("scenes/" + file, text, &scene, &error) ||
            !WriteScene(scene, root, &error))
        {
            // An empty error means no step filled it in, as after a failed read, so a generic
            // message is used.
            errors->push_back(error.empty() ? "scenes/" + file + ": cannot be read" : error);
            ok = false;
        }
    }
    return ok;
}

} // namespace

bool BuildTree(const BuildOptions& options, std::vector<std::string>* errors)
{
    // E.g. "out/assets" gives "out/assets.new", in the same parent folder, so the final step is a
    // rename there.
    const fs::path staging = options.destination.string() + ".new";
    std::error_code code;
    // Clears staging left by an earlier failed run; code then holds only the creation's result,
    // which clears it on success.
    fs::remove_all(staging, code);
    fs::create_directories(staging, code);
    if (code)
    {
        errors->push_back("cannot make " + staging.string());
        return false;
    }

    const fs::path& content = options.content;
    // Every step runs, so that one build reports every broken source at once.
    bool ok = CopyAssets(content / "assets", staging, errors);
    ok = WriteStrings(content / "strings.txt", staging, errors) && ok;
    ok = WriteCredits(content / "credits.txt", staging, errors) && ok;
    ok = WriteImages(content / "images.txt", staging, errors) && ok;
    ok = WriteSounds(content / "sounds.txt", staging, errors) && ok;
    ok = WriteMovies(content / "movies.txt", staging, errors) && ok;
    ok = WriteFonts(options, staging, errors) && ok;
    ok = WriteScenes(content / "scenes", staging, errors) && ok;
    // The check sees only a tree whose writers all succeeded, and any message from it fails the
    // build.
    if (ok && options.check)
    {
        const std::vector<std::string> broken = options.check(staging);
        errors->insert(errors->end(), broken.begin(), broken.end());
        ok = broken.empty();
    }
    if (!ok)
    {
        fs::remove_all(staging, code);
        return false;
    }
    // rename cannot replace a non-empty folder, so the old tree goes first; code keeps only the
    // rename's result.
    fs::remove_all(options.destination, code);
    fs::rename(staging, options.destination, code);
    if (code)
    {
        errors->push_back("cannot move the tree to " + options.destination.string());
        return false;
    }
    return true;
}

} // namespace democontent
