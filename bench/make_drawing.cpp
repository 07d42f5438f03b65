// Writes a generated drawing for whole-program runs: make_drawing COUNT OUT.vemo
#include "generate.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_drawing COUNT OUT.vemo\n");
        return 2;
    }
    // atoi gives 0 for an argument that is not a number, and the file then holds a page without
    // objects.
    const std::string text = bench::makeDrawingText(std::atoi(argv[1]));
    // Binary mode writes the text without newline translation.
    std::FILE *f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fclose(f);
    return 0;
}
