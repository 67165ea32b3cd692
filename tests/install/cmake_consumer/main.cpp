// A C++ caller that finds the installed library with find_package(vantix).
#include <cstdio>
#include <string>

#include <vantix/vantix.h>

int main() {
    init_global_options(0);
    const std::string iptc = cs_name(global_options.cs_iptc);
    if (iptc != "LATIN1") return 1;
    std::printf("cmake consumer: %s\n", iptc.c_str());
    return 0;
}
