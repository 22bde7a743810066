/*
 * Fills the engine's file service table with this layer's functions, so callers reach the file
 * system, the asset manager, the loader and the string table only through those entries. Lambdas
 * adapt signatures: replaceFile hands the string's bytes to TReplacingFile::WriteWhole. The loader
 * and device hooks do nothing while no asset manager or loader instance exists.
 */
#include "core/files/FileServices.h"

#include "core/files/FileSystem.h"
#include "core/files/SystemCursorImage.h"
#include "core/files/TAssetManager.h"
#include "core/files/TFile.h"
#include "core/files/TLoader.h"
#include "core/files/TReplacingFile.h"
#include "core/files/TStringTable.h"
#include "core/platform/EngineServices.h"

#include <string>

namespace TS50
{

void RegisterFileServices()
{
    TFileServices& files = EngineServices().files;
    files.setDataFolders = SetDataFolders;
    files.setQuillmarkSwitch = SetQuillmarkSwitch;
    files.initFileSystem = InitFileSystem;
    files.registerBuiltInFiles = RegisterSystemCursorImage;
    files.fileFindNext = FileFindNext;
    files.clearFileIndex = ClearFileIndex;
    files.readFile = FileReadWhole;
    files.replaceFile = [](const std::string& path, const std::string& bytes)
    { return TReplacingFile::WriteWhole(path, bytes.data(), bytes.size()); };
    // Each create/destroy pair keeps both new and delete of its object on this side of the table.
    files.createAssetManager = [] { return new TAssetManager(); };
    files.destroyAssetManager = [](TAssetManager* manager) { delete manager; };
    files.flushLoader = []
    {
        if (TAssetManager* manager = TAssetManager::Instance())
            manager->FlushLoader();
    };
    files.stopLoader = []
    {
        if (TLoader* loader = TLoader::Instance())
        {
            // The loader is stopped and waited for before its completed requests are released.
            loader->StopAndWait();
            loader->RequestStop();
            loader->ReleaseCompleted();
        }
    };
    files.setLoaderHold = [](bool)
    {
        if (TLoader* loader = TLoader::Instance())
            loader->SetHold();
    };
    files.onDeviceReset = []
    {
        if (TAssetManager* manager = TAssetManager::Instance())
            manager->OnDeviceReset();
    };
    files.onDeviceLost = []
    {
        if (TAssetManager* manager = TAssetManager::Instance())
            manager->OnDeviceLost();
    };
    files.createStringTable = [] { return new TStringTable(); };
    files.destroyStringTable = [](TStringTable* table) { delete table; };
    // The string-table entries take the table from the caller, so it must come from
    // createStringTable and must not yet be destroyed.
    files.loadStringTable = [](TStringTable* table, TString name) { return table->Load(name); };
    files.addStringTableFile = [](TStringTable* table, TString name)
    { return table->AddFile(name); };
}

} // namespace TS50
