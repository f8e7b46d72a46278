#include <cstdio>

int main() {
    std::fputs("signalhi: the window backend is not built yet; use signalscript\n", stderr);
    return 1;
}
