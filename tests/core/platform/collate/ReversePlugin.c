/* A collation plug-in for tests: the reverse of the byte order, so its use is visible. */
#include <string.h>

int cvCollate(const char* a, const char* b)
{
    return strcmp(b, a);
}
