/* The floor: a static program that does nothing but print a constant word. */
#include <unistd.h>

int main(void)
{
    return write(1, "quibble\n", 8) == 8 ? 0 : 2;
}
