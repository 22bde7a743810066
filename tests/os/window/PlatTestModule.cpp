// A tiny plug-in for the module loader test.
extern "C" int cv_test_module_answer()
{
    return 42;
}
