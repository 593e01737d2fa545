#include <cstdio>

int main() {
    std::puts("quickhop");
    return 0;
}
