// Runs every stored input of each fuzz target through it once, so that any compiler's build
// keeps the seeds and the inputs of past findings passing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int fuzz_config(const std::uint8_t* data, std::size_t size);
extern "C" int fuzz_frames(const std::uint8_t* data, std::size_t size);
extern "C" int fuzz_link(const std::uint8_t* data, std::size_t size);

namespace {

struct Target {
    // The name serves twice: as the subfolder of CORPUS_DIR that holds the target's inputs, and as
    // the label printed before a run.
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const Target targets[] = {
        {"fuzz_config", fuzz_config}, {"fuzz_frames", fuzz_frames}, {"fuzz_link", fuzz_link}};
    for (const Target& t : targets) {
        const fs::path dir = fs::path(argv[1]) / t.name;
        std::vector<fs::path> files;
        // directory_iterator throws on a missing folder, so this test comes first; a missing
        // folder then ends as an empty list, handled below.
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.is_regular_file())
                    files.push_back(e.path());
        // An empty corpus counts as a failure, since a mistyped path would otherwise replay
        // nothing and still return 0.
        if (files.empty()) {
            std::fprintf(stderr, "no inputs in %s\n", dir.string().c_str());
            return 1;
        }
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            std::printf("%s %s\n", t.name, f.filename().string().c_str());
            // Flushed before the run, so that if an input brings the process down, the last line
            // printed names it.
            std::fflush(stdout);
            t.run(bytes.data(), bytes.size());
        }
    }
    return 0;
}
