#include <cstdio>

int main() {
    std::fputs("signalscript: not built yet\n", stderr);
    return 2;
}
