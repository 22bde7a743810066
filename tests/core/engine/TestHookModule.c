/* A test hook plug-in: replaces the engine's command line. */
__attribute__((visibility("default"))) int TestHook(const char** commandLinePointer)
{
    *commandLinePointer = "--multiple -orv";
    return 1;
}
