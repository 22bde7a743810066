/* A shared object named like the collation plug-in but without its export. */
int cvSomethingElse(const char* a, const char* b)
{
    return a == b;
}
