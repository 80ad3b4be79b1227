// Which folder the game reads its pictures and sounds from: the first place
// that holds the game's mark of that kind, whatever else is named img/ or
// sound/ there, even pictures and sounds named as the game's. Each case
// lays out three places in a temporary folder: the working directory (the
// root "", so the case runs in it), a folder beside the executable and an
// installed one, named in other scripts (the roots are UTF-8, which
// Windows must not read in its code page).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/core/SdlDataFolder.h"

namespace {

enum Place { Work, Beside, Installed, Nowhere };

struct Laid {
    Place place;
    std::string path;  // a file, or a folder when it ends in '/'
};

struct DataFolderCase {
    const char* name;
    std::vector<Laid> files;
    Place pictures, sounds;  // where each is read from; Nowhere: ""
};

void PrintTo(const DataFolderCase& c, std::ostream* out)
{
    *out << c.name;
}

// The marks of the game's own folders, as the places hold them.
const char* const Pictures = SdlDataMarks[static_cast<int>(SdlData::Pictures)];
const char* const Sounds = SdlDataMarks[static_cast<int>(SdlData::Sounds)];

const std::u8string PlaceNames[] = {u8"work", u8"Jörg Spiele/bin", u8"ゲーム/share/lanewarden"};

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class DataFolderTest : public ::testing::TestWithParam<DataFolderCase> {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("lanewarden-data-" + std::to_string(std::random_device{}()) + "-" + GetParam().name);
        std::filesystem::remove_all(dir);
        for (const std::u8string& name : PlaceNames)
            std::filesystem::create_directories(dir / name);
        home = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(home);
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::filesystem::path place(Place p) const { return dir / PlaceNames[p]; }

    std::filesystem::path dir, home;
};

}  // namespace

TEST_P(DataFolderTest, TheFirstPlaceHoldingTheGamesOwnFilesIsRead)
{
    const DataFolderCase& c = GetParam();
    for (const Laid& laid : c.files) {
        const std::filesystem::path path = place(laid.place) / laid.path;
        if (path.filename().empty()) {
            std::filesystem::create_directories(path);
        } else {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << "not empty";
        }
    }
    std::filesystem::current_path(place(Work));
    const std::vector<std::string> roots = {"", Utf8(place(Beside)) + "/", Utf8(place(Installed)) + "/"};
    const auto expected = [&](Place p) { return p == Nowhere ? std::string() : roots[p]; };

    EXPECT_EQ(SdlFindDataRoot(SdlData::Pictures, roots), expected(c.pictures));
    EXPECT_EQ(SdlFindDataRoot(SdlData::Sounds, roots), expected(c.sounds));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderTest,
    ::testing::Values(
        DataFolderCase{"TheGamesFilesInTheWorkingDirectoryComeFirst",
                       {{Work, Pictures}, {Work, Sounds}, {Installed, Pictures}, {Installed, Sounds}},
                       Work,
                       Work},
        // Another program's folders: the installed game is still found.
        DataFolderCase{
            "ForeignFoldersInTheWorkingDirectoryAreSkipped",
            {{Work, "img/photo.png"}, {Work, "sound/beep.wav"}, {Installed, Pictures}, {Installed, Sounds}},
            Installed,
            Installed},
        // Another program's files under the game's own names are not the
        // game's: its title picture would show, and every other picture
        // would be missing.
        DataFolderCase{"AnotherProgramsTitleAndSoundsAreSkipped",
                       {{Work, "img/Title.png"},
                        {Work, "img/TitleText.png"},
                        {Work, "sound/ShotPenetrate.wav"},
                        {Work, "sound/TitleTheme.ogg"},
                        {Beside, Pictures},
                        {Beside, Sounds}},
                       Beside,
                       Beside},
        // The mark counts only in its own folder.
        DataFolderCase{"AMarkOutsideItsFolderIsSkipped",
                       {{Work, "lanewarden-pictures.txt"},
                        {Work, "lanewarden-sounds.txt"},
                        {Work, "img/lanewarden-sounds.txt"},
                        {Work, "sound/lanewarden-pictures.txt"},
                        {Installed, Pictures},
                        {Installed, Sounds}},
                       Installed,
                       Installed},
        DataFolderCase{"EmptyFoldersAreSkipped",
                       {{Work, "img/"}, {Work, "sound/"}, {Beside, Pictures}, {Beside, Sounds}},
                       Beside,
                       Beside},
        // A folder that has the mark's name is not the mark.
        DataFolderCase{"AFolderNamedLikeTheMarkIsSkipped",
                       {{Work, std::string(Pictures) + "/"}, {Beside, Pictures}, {Beside, Sounds}},
                       Beside,
                       Beside},
        // Each kind is looked for on its own.
        DataFolderCase{"PicturesHereSoundsInstalled",
                       {{Work, Pictures}, {Work, "sound/beep.wav"}, {Installed, Sounds}},
                       Work,
                       Installed},
        DataFolderCase{"SoundsHerePicturesBesideTheExecutable",
                       {{Work, Sounds}, {Work, "img/photo.png"}, {Beside, Pictures}, {Installed, Pictures}},
                       Beside,
                       Work},
        // Nowhere: the working directory, where every file then fails to
        // load and is named.
        DataFolderCase{"NoPlaceHoldsThem", {{Work, "img/photo.png"}, {Beside, "sound/"}}, Nowhere, Nowhere},
        DataFolderCase{"NoFoldersAtAll", {}, Nowhere, Nowhere}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own folders as they are shipped: the source tree and every
// package made from it carry the marks in img/ and sound/. Run in the
// tree, the game takes it, so paths relative to the working directory
// work there.
TEST(DataFolderTreeTest, TheSourceTreeIsTheGamesOwn)
{
    const std::string tree = std::string(LANEWARDEN_SOURCE_DIR) + "/";
    const std::vector<std::string> elsewhere = {"/nowhere/", tree};
    EXPECT_EQ(SdlFindDataRoot(SdlData::Pictures, elsewhere), tree);
    EXPECT_EQ(SdlFindDataRoot(SdlData::Sounds, elsewhere), tree);

    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(tree);
    const std::vector<std::string> here = {"", tree};
    EXPECT_EQ(SdlFindDataRoot(SdlData::Pictures, here), "");
    EXPECT_EQ(SdlFindDataRoot(SdlData::Sounds, here), "");
    std::filesystem::current_path(home);
}
