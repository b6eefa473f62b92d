// Writes ChordPro files into a Palm song database ("SoNG"/"SONG"), one
// record per file, for the sample song installed beside the program.
// Usage: melvane-songpdb OUT.pdb NAME SONG.pro...

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void putBe16(std::string &bytes, size_t at, uint16_t value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

void putBe32(std::string &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (24 - 8 * i));
}

bool readFile(const char *path, std::string *text)
{
    std::ifstream in(path, std::ios::binary);
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bool(in) || in.eof();
}

// Line ends as the handheld stored them: CR LF.
std::string withCrLf(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.pdb NAME SONG.pro...\n", argv[0]);
        return 1;
    }
    std::vector<std::string> records;
    for (int i = 3; i < argc; ++i) {
        std::string text;
        if (!readFile(argv[i], &text)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            return 2;
        }
        records.push_back(withCrLf(text) + '\0');
    }

    const size_t count = records.size();
    const size_t listStart = 78;
    std::string file(listStart + 8 * count, '\0');
    file.replace(0, std::string(argv[2]).substr(0, 31).size(), std::string(argv[2]).substr(0, 31));
    file.replace(60, 4, "SONG");
    file.replace(64, 4, "SoNG");
    putBe16(file, 76, uint16_t(count));
    file += std::string(2, '\0'); // filler; no application-info block: every song is unfiled
    for (size_t i = 0; i < count; ++i) {
        putBe32(file, listStart + 8 * i, uint32_t(file.size()));
        putBe32(file, listStart + 8 * i + 4, uint32_t(i + 1)); // category 0, unique id
        file += records[i];
    }

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 2;
    }
    return 0;
}
