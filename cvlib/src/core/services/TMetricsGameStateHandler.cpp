/*
 * Handles game-state messages for metrics. OnSetState reads a small definition language,
 * "begin-status", "begin-session" and "begin-elapsed(N)" blocks filled by "add-state", "add-timer"
 * and "add-value" and closed by any "end-" key, while other keys set values, timers, the data
 * folder or the output file. Status blocks are written when their definition ends, session blocks
 * at shutdown, and elapsed blocks once total play time reaches their minute threshold. OnSetState,
 * OnGetState and each Query step the elapsed blocks first, so thresholds are checked whenever the
 * game calls in. mState carries the parse state, values, timers, clock and paths used by
 * OutputBlock; FinishRun runs once to save the play-time base and write the computer specs.
 */
#include "core/services/TMetricsGameStateHandler.h"

#include "core/files/TReplacingFile.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/XmlText.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace TS50
{

namespace
{

constexpr const char kBeginElapsed[] = "begin-elapsed";
constexpr const char kElapsedTime[] = "elapsed-time";
// The number of "begin-elapsed(45)" and the timer name of "elapsed-time(name" start one
// character after the prefix.
constexpr size_t kElapsedMinutesAt = 14;
constexpr size_t kElapsedTimerAt = 13;

// The text from a byte offset on; empty when the text is shorter.
const char* TextFrom(const char* text, size_t offset)
{
    // With offset 14, "begin-elapsed(45)" gives "45)", while a bare "begin-elapsed" (13
    // characters) gives "".
    return std::strlen(text) >= offset ? text + offset : "";
}

// A decimal number as atoi reads it, clamped to the int32 range instead of overflowing.
int32_t ReadInt32(const char* text)
{
    // strtoll stops at the first non-digit, so "45)" reads 45, no number reads 0, and
    // "99999999999" becomes INT32_MAX.
    const long long n = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n);
}

} // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler(std::shared_ptr<TMetricsClock> clock)
    : mState(std::move(clock))
{
}

TMetricsGameStateHandler::~TMetricsGameStateHandler() = default;

bool TMetricsGameStateHandler::OnSetState(const char* key, const char* value)
{
    // Due elapsed blocks are written before this key changes any value they report.
    StepElapsedBlocks();
    // Null key or value is read as empty text.
    key = key ? key : "";
    value = value ? value : "";
    switch (mState.parseState)
    {
    case kParseIdle:
        break;
    // Reached after an invalid or already-passed "begin-elapsed": every key up to the next "end-"
    // key is dropped.
    case kParseSkipElapsed:
        if (std::string_view(key).starts_with("end-"))
            mState.parseState = kParseIdle;
        return true;
    default:
        // Status, session and elapsed definitions all fill the current block the same way.
        return ProcessBlock(key, value);
    }

    if (std::strcmp(key, "begin-status") == 0)
    {
        // A new status definition replaces any earlier one that never reached its "end-" key.
        mStatusBlock = std::make_unique<TStatusBlock>();
        mStatusBlock->name = value;
        mState.currentBlock = mStatusBlock.get();
        mState.parseState = kParseStatus;
        return true;
    }
    if (std::strcmp(key, "begin-session") == 0)
    {
        // Session blocks are kept by name: a second "begin-session" with the same name reopens
        // that block, and its entries add to the earlier ones.
        TStatusBlock& block = mSessionBlocks[TString(value)];
        block.name = value;
        mState.currentBlock = &block;
        mState.parseState = kParseSession;
        return true;
    }
    if (std::string_view(key).starts_with(kBeginElapsed))
    {
        BeginElapsedBlock(key, value);
        return true;
    }
    return OnOrdinaryKey(key, value);
}

bool TMetricsGameStateHandler::ProcessBlock(const char* key, const char* value)
{
    TStatusBlock* block = mState.currentBlock;
    if (std::string_view(key).starts_with("end-"))
    {
        // Only a status block is written at its end; session and elapsed blocks stay in their maps
        // for later.
        if (mState.parseState == kParseStatus && mStatusBlock)
            OutputBlock(*mStatusBlock, mState);
        mStatusBlock.reset();
        mState.currentBlock = nullptr;
        mState.parseState = kParseIdle;
    }
    else if (std::strcmp(key, "add-state") == 0)
        block->values.push_back(std::make_shared<TStatusValue>(value));
    else if (std::strcmp(key, "add-timer") == 0)
        block->values.push_back(std::make_shared<TElapsedTimeValue>(value));
    else if (std::strcmp(key, "add-value") == 0)
        block->values.push_back(std::make_shared<TConstValue>(value));
    // Anything else inside a definition belongs to it and is swallowed.
    return true;
}

void TMetricsGameStateHandler::BeginElapsedBlock(const char* key, const char* value)
{
    // "begin-elapsed(45)" asks for 45 minutes; "begin-elapsed()" reads 0, which is reported and
    // its definition skipped.
    const int32_t minutes = ReadInt32(TextFrom(key, kElapsedMinutesAt));
    mState.parseState = kParseSkipElapsed;
    if (minutes == 0)
    {
        ReportError(TString("Incorrect time value in: ") + key);
        return;
    }
    // A threshold passed in an earlier run is not written again.
    if (static_cast<int64_t>(TotalMinutes()) >= minutes)
        return;
    // One block per minute count; a second definition for the same count renames it and adds its
    // entries.
    TStatusBlock& block = mElapsedBlocks[minutes];
    block.name = value;
    mState.currentBlock = &block;
    mState.parseState = kParseElapsed;
}

bool TMetricsGameStateHandler::OnOrdinaryKey(const char* key, const char* value)
{
    // An empty value answers true and changes nothing; every other ordinary key answers false.
    if (value[0] == '\0')
        return true;
    if (std::strcmp(key, "commondatadir") == 0)
        return false;
    if (std::strcmp(key, "userdatadir") == 0)
    {
        SetDataFolder(value);
        return false;
    }
    if (std::strcmp(key, "outputfile") == 0)
    {
        SetOutputFile(value);
        return false;
    }
    // Any other key both drives the timer of the same name and is stored as a value.
    UpdateTimer(key, value);
    mState.values[TString(key)] = value;
    return false;
}

void TMetricsGameStateHandler::UpdateTimer(const char* key, const char* value)
{
    if (std::string_view(key).starts_with(kElapsedTime))
    {
        // "elapsed-time(level" sets the timer "level" directly to the given number.
        mState.timers[TString(TextFrom(key, kElapsedTimerAt))] = ReadInt32(value);
        return;
    }
    // Timer arithmetic wraps like the millisecond clock it follows.
    const uint32_t now = mState.Now();
    int32_t& t = mState.timers[TString(key)];
    // A timer at or above 0 is stopped and holds its milliseconds; below 0 it runs and holds total
    // minus start. Stopped at 500 and started at 10000 gives -9500; "0" at 12000 gives 2500.
    if (std::strcmp(value, "0") == 0)
    {
        if (t < 0)
            t = static_cast<int32_t>(static_cast<uint32_t>(t) + now);
    }
    else if (std::strcmp(value, "restart") == 0)
        t = static_cast<int32_t>(0u - now);
    else if (t >= 0)
        t = static_cast<int32_t>(static_cast<uint32_t>(t) - now);
}

void TMetricsGameStateHandler::SetDataFolder(const TString& folder)
{
    mState.dataFolder = folder;
    // The output name is added to the folder, so "userdatadir" and "outputfile" may come in either
    // order.
    mState.outputPath = folder + mState.outputName;
    mState.timePath = folder + "/time.dat";
    // The platform starts writing its hardware report into the folder.
    SetSetting(kSettingCollectSpecs, folder);
    // Only now is timePath known, so the saved base is read here; mReady lets elapsed blocks and
    // the specs be written from now on.
    LoadElapsedBase();
    mReady = true;
}

void TMetricsGameStateHandler::SetOutputFile(const TString& name)
{
    // A leading '/' is added when missing: "out.xml" becomes "/out.xml".
    mState.outputName = name.CStr()[0] == '/' ? name : TString("/") + name;
    mState.outputPath = mState.dataFolder + mState.outputName;
    // Before any data folder timePath is empty, the file does not open and the base stays as it
    // was.
    LoadElapsedBase();
    mReady = true;
}

void TMetricsGameStateHandler::LoadElapsedBase()
{
    std::FILE* file = std::fopen(mState.timePath.CStr(), "rb");
    if (!file)
        return;
    unsigned char bytes[4];
    // A short file is damaged: the base stays as it was.
    if (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes)
        mState.elapsedBaseMs =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    std::fclose(file);
}

void TMetricsGameStateHandler::SaveElapsedBase()
{
    // Without a data folder there is nowhere to save the base.
    if (mState.timePath.IsEmpty())
        return;
    const uint32_t total = mState.TotalPlayMs();
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(total), static_cast<unsigned char>(total >> 8),
        static_cast<unsigned char>(total >> 16), static_cast<unsigned char>(total >> 24)};
    // Written through a replacing file, the same byte order LoadElapsedBase reads.
    TReplacingFile::WriteWhole(mState.timePath.CStr(), bytes, sizeof bytes);
}

const char* TMetricsGameStateHandler::OnGetState(const char* key, const char* value)
{
    StepElapsedBlocks();
    // Only "elapsed-time(" keys are answered; others get their value back unchanged.
    if (!key || !std::string_view(key).starts_with(kElapsedTime))
        return value;
    const int32_t total = mState.TimerTotal(TString(TextFrom(key, kElapsedTimerAt)));
    char text[16];
    // Right-aligned in 12 characters: 2500 gives eight spaces and "2500"; the pointer holds until
    // the next OnGetState.
    std::snprintf(text, sizeof text, "%12d", total);
    mGetStateText = text;
    return mGetStateText.c_str();
}

bool TMetricsGameStateHandler::QueryRestartMode()
{
    StepElapsedBlocks();
    // Never asks for a restart; the call only steps the elapsed blocks.
    return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu()
{
    StepElapsedBlocks();
    return false;
}

bool TMetricsGameStateHandler::QueryMuteGame()
{
    StepElapsedBlocks();
    return false;
}

bool TMetricsGameStateHandler::QueryGamePaused()
{
    StepElapsedBlocks();
    return false;
}

void TMetricsGameStateHandler::OnShutdown()
{
    // Session blocks are written only here, each once, before the base handler's shutdown.
    for (auto& [name, block] : mSessionBlocks)
        OutputBlock(block, mState);
    TGameStateHandler::OnShutdown();
}

void TMetricsGameStateHandler::ReportError(TString message)
{
    TStatusBlock block;
    // The message goes out as a block of its own through the same output as the metrics.
    block.name = "TQuillmarkHandlerError";
    block.values.push_back(std::make_shared<TConstValue>(message));
    OutputBlock(block, mState);
}

void TMetricsGameStateHandler::StepElapsedBlocks()
{
    // Due blocks are written in map order until the first one not yet due; nothing is written
    // before a data folder or output file is set.
    while (mReady && !mElapsedBlocks.empty())
    {
        auto first = mElapsedBlocks.begin();
        // A block still being defined is written once its definition is complete.
        if (mState.currentBlock == &first->second)
            break;
        if (static_cast<int64_t>(TotalMinutes()) < first->first)
            break;
        OutputBlock(first->second, mState);
        mElapsedBlocks.erase(first);
    }
}

void TMetricsGameStateHandler::FinishRun()
{
    // A second call does nothing.
    if (mRunFinished)
        return;
    mRunFinished = true;
    StepElapsedBlocks();
    // The base is saved after the due blocks, with the play time they were checked against.
    SaveElapsedBase();
    WriteComputerSpecs();
}

void TMetricsGameStateHandler::WriteComputerSpecs()
{
    if (!mReady)
        return;
    // The platform reads its hardware report from the folder into "specs".
    SetSetting(kSettingGetSpecs, mState.dataFolder);
    // An empty "specs" setting writes nothing.
    const TString specs = GetSetting("specs", "");
    if (specs.IsEmpty())
        return;
    TiXmlDocument document("specs");
    ParseXmlText(&document, specs.CStr());
    const TiXmlElement* root = document.RootElement();
    // Text that does not parse or has no root element writes nothing.
    if (document.Error() || !root)
        return;
    TStatusBlock fields;
    TStatusBlock texts;
    fields.name = "ComputerSpecFields";
    texts.name = "ComputerSpecs";
    // Each child element gives one field name and one text in document order, so the two blocks
    // line up item by item; an element without text gives "".
    for (const TiXmlElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* text = child->GetText();
        fields.values.push_back(std::make_shared<TConstValue>(child->Value()));
        texts.values.push_back(std::make_shared<TConstValue>(text ? text : ""));
    }
    OutputBlock(fields, mState);
    OutputBlock(texts, mState);
}

} // namespace TS50
