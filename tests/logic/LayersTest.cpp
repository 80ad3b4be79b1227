// The source folders' includes run one way only: the shell (src/app) over
// sound (src/sound), sound over the game folders, the game folders over the
// shared basics (src/common), and everything over the kit's one interface
// (platform/Kit.h). An include that runs back up ties a lower folder to a
// higher one, which is how a change in one place starts breaking another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The project headers ("folder/File.h") that one source file includes.
std::vector<std::string> IncludesOf(const fs::path& file)
{
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    const std::string directive = "#include \"";
    while (std::getline(in, line)) {
        if (line.rfind(directive, 0) != 0)
            continue;
        const size_t end = line.find('"', directive.size());
        if (end != std::string::npos)
            found.push_back(line.substr(directive.size(), end - directive.size()));
    }
    return found;
}

bool StartsWithAny(const std::string& path, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (path.rfind(prefix, 0) == 0)
            return true;
    return false;
}

struct Layer {
    std::vector<std::string> folders;  // below src/
    std::vector<std::string> mayInclude;
};

const Layer Layers[] = {
    {{"app"}, {"app/", "sound/", "player/", "enemy/", "boss/", "screen/", "common/", "platform/Kit.h"}},
    // Sound listens to the game folders' records; none of them hears of it.
    {{"sound"}, {"sound/", "player/", "enemy/", "boss/", "screen/", "common/", "platform/Kit.h"}},
    {{"player", "enemy", "boss", "screen"},
     {"player/", "enemy/", "boss/", "screen/", "common/", "platform/Kit.h"}},
    {{"common"}, {"common/", "platform/Kit.h"}},
};

}  // namespace

TEST(LayersTest, IncludesRunOnlyDownward)
{
    const fs::path src = fs::path(LANEWARDEN_SOURCE_DIR) / "src";
    int files = 0;
    for (const Layer& layer : Layers) {
        for (const std::string& folder : layer.folders) {
            ASSERT_TRUE(fs::is_directory(src / folder)) << folder;
            for (const fs::directory_entry& entry : fs::directory_iterator(src / folder)) {
                // The entry point is where a platform may hook in.
                if (entry.path().filename() == "main.cpp")
                    continue;
                files++;
                // Includes name their folder ("enemy/Squad.h"): a bare
                // name fails too.
                for (const std::string& include : IncludesOf(entry.path()))
                    EXPECT_TRUE(StartsWithAny(include, layer.mayInclude))
                        << "src/" << folder << "/" << entry.path().filename().string() << " includes \""
                        << include << "\"";
            }
        }
    }
    EXPECT_GT(files, 20);
}
