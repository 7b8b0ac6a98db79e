// Damaged data files are refused before the library's loader, which crashes on them, sees them.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "display/data_check.h"
#include "core/data_objects.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "hostile_fixtures.h"
#include "core/paths.h"
#include "temp_dir.h"

namespace {

// The tests derive damaged or unusual files from the built game.dat, write them to a temporary
// directory and ask data_file_is_sound about each. Most then point the global data_path at the
// same file and call load_game_data, so that the check's verdict is also seen through the loader.
// Cuts and patches rely on fixed offsets in the file's header or on offsets found by searching for
// tags. A load that succeeds is followed by unload_game_data before the test ends.
std::string built_data()
{
    std::ifstream in(KESTRAWN_BUILD_DIR "/game.dat", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string big_endian(uint32_t v)
{
    // Highest byte first: 10 becomes 00 00 00 0a. The braces build the string from a list of
    // characters, so zero bytes are kept.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The file with 4 bytes at `at` replaced.
std::string patched(std::string bytes, size_t at, uint32_t value)
{
    // Four bytes replace four, so the length and every other offset stay as they were, and patches
    // can be nested.
    bytes.replace(at, 4, big_endian(value));
    return bytes;
}

// The same content written through the library's packer (magic "slh!").
void write_packed(const std::string &path, const std::string &unpacked_file)
{
    PACKFILE *f = pack_fopen(path.c_str(), F_WRITE_PACKED);
    ASSERT_NE(f, nullptr);
    // The first 4 bytes are left out because the packer writes its own magic in their place.
    pack_fwrite(unpacked_file.data() + 4, static_cast<long>(unpacked_file.size() - 4), f);
    pack_fclose(f);
}

}  // namespace

TEST(DataCheck, DamagedFilesAreRefusedAndLoadingSaysCodeSix)
{
    const std::string good = built_data();
    // The longest fixed cut below keeps 1000 bytes, so the file has to be longer than that for the
    // cut to damage it.
    ASSERT_GT(good.size(), 1000u);
    ASSERT_EQ(good.substr(0, 8), "slh.ALL.");
    const size_t first_type = good.find("BMP ");  // after the first object's properties
    ASSERT_NE(first_type, std::string::npos);
    // The size field of the first property, past the 4-byte tag and the 4 bytes that follow it.
    const size_t name_size = good.find("prop") + 8;

    // The object count sits at offset 8, after the 8-byte magic. An object has its two sizes at 4
    // and 8 bytes past its type. The negative case writes 0xfffffffb, which is -5 as a signed
    // number, into both, so that they agree and the sign is what remains wrong.
    const struct {
        const char *name;
        std::string bytes;
    } damaged[] = {
        {"magic only", good.substr(0, 8)},
        {"count only", good.substr(0, 12)},
        {"cut in a property", good.substr(0, 30)},
        {"cut in the first object", good.substr(0, 100)},
        {"cut after a few objects", good.substr(0, 1000)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"huge count", patched(good, 8, 0x7fffffff)},
        {"negative count", patched(good, 8, 0xffffffff)},
        {"property longer than the file", patched(good, name_size, 0x7ffffff0)},
        {"chunk longer than the file", patched(good, first_type + 4, 0x7fffffff)},
        {"negative chunk size",
         patched(patched(good, first_type + 4, 0xfffffffb), first_type + 8, 0xfffffffb)},
        {"sizes that disagree", patched(good, first_type + 8, 7)},
        {"not a data file", "slh.NOPE" + good.substr(8)},
    };
    temp_dir dir;
    for (const auto &d : damaged) {
        dir.write("game.dat", d.bytes);
        EXPECT_FALSE(data_file_is_sound(dir.file("game.dat").c_str())) << d.name;
        // load_game_data takes its file from data_path, so the path must be set before each load.
        std::snprintf(data_path, PATH_SIZE, "%s", dir.file("game.dat").c_str());
        EXPECT_EQ(load_game_data(), ERROR_NO_DATA) << d.name;
        EXPECT_EQ(game_data, nullptr) << d.name;
    }

    // Packed by the library: sound whole, refused when cut.
    write_packed(dir.file("packed.dat"), good);
    EXPECT_TRUE(data_file_is_sound(dir.file("packed.dat").c_str()));
    std::string packed = dir.read("packed.dat");
    // Confirms that the packer was really used, so the cut that follows falls inside packed data.
    ASSERT_EQ(packed.substr(0, 4), "slh!");
    dir.write("cut.dat", packed.substr(0, packed.size() / 3));
    EXPECT_FALSE(data_file_is_sound(dir.file("cut.dat").c_str()));
}

TEST(DataCheck, SoundFilesPassTheCheck)
{
    const std::string good = built_data();
    temp_dir dir;
    dir.write("game.dat", good);
    EXPECT_TRUE(data_file_is_sound(dir.file("game.dat").c_str()));

    // Fewer objects than the game needs is a sound file: the completeness check refuses it.
    dir.write("short.dat", patched(good, 8, 10));
    EXPECT_TRUE(data_file_is_sound(dir.file("short.dat").c_str()));
    std::snprintf(data_path, PATH_SIZE, "%s", dir.file("short.dat").c_str());
    EXPECT_EQ(load_game_data(), ERROR_NO_DATA);

    std::snprintf(data_path, PATH_SIZE, "%s", dir.file("game.dat").c_str());
    // The file that passed the check must also load completely, which shows that the check does
    // not refuse good data.
    EXPECT_EQ(load_game_data(), ERROR_NONE);
    unload_game_data();
}

TEST(DataCheck, ObjectsTheirLoadersWouldMisreadAreRefused)
{
    temp_dir dir;
    // Each fixture is the bytes of a whole file derived from the good one, so it can be written
    // and loaded as it stands.
    for (const hostile::fixture &f : hostile::data_fixtures(built_data())) {
        SCOPED_TRACE(f.name);
        dir.write("game.dat", f.bytes);
        EXPECT_FALSE(data_file_is_sound(dir.file("game.dat").c_str()));
        std::snprintf(data_path, PATH_SIZE, "%s", dir.file("game.dat").c_str());
        EXPECT_EQ(load_game_data(), ERROR_NO_DATA);
        EXPECT_EQ(game_data, nullptr);
    }
}

TEST(DataCheck, ANestedDataFileIsCheckedLikeTheOuterOne)
{
    // Object 39 (never read) replaced by a nested data file holding the first picture.
    const std::string good = built_data();
    const layout::file_map map = layout::data_map(good);
    // These are offsets of object contents; the type and the two sizes take the 12 bytes before
    // each. Pictures fill objects 0 to 36, so entry 37 is the next bitmap, object 39.
    const size_t bitmap = map.bitmaps[0], spare = map.bitmaps[37];
    // A count of 1, then the picture with its header. Its 262 bytes are 6 for depth, width and
    // height and 256 for 16 by 16 pixels, which makes inner 4 + 12 + 262 = 278 bytes long.
    std::string inner = big_endian(1) + good.substr(bitmap - 12, 12 + 262);
    // Everything before the spare object's header is kept, then comes a new header with the nested
    // length written twice. The rest resumes at the old content's start plus its old size, read
    // from 8 bytes before that start.
    const std::string with_nested = good.substr(0, spare - 12) + "FILE" + big_endian(inner.size()) +
                                    big_endian(inner.size()) + inner +
                                    good.substr(spare + layout::be(good, spare - 8, 4));
    temp_dir dir;
    dir.write("game.dat", with_nested);
    EXPECT_TRUE(data_file_is_sound(dir.file("game.dat").c_str()));
    std::snprintf(data_path, PATH_SIZE, "%s", dir.file("game.dat").c_str());
    EXPECT_EQ(load_game_data(), ERROR_NONE);
    unload_game_data();
}

TEST(DataCheck, OnlyAPlainFileOfSaneSizeIsOpened)
{
    temp_dir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.dat").c_str(), 0644), 0);  // would block the library's open
    std::filesystem::create_directory(dir.path / "directory.dat");
    // A link to an endless device: the check has to judge what the link leads to, not the link.
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero.dat");
    // Sound content followed by a sparse stretch far beyond any data file of the game.
    dir.write("huge.dat", built_data());
    // The shift binds before the |, so the size is 64 MiB plus one byte, 67108865.
    std::filesystem::resize_file(dir.path / "huge.dat", 64L << 20 | 1);
    for (const char *name : {"fifo.dat", "directory.dat", "zero.dat", "huge.dat"}) {
        EXPECT_FALSE(data_file_is_sound(dir.file(name).c_str())) << name;
        std::snprintf(data_path, PATH_SIZE, "%s", dir.file(name).c_str());
        EXPECT_EQ(load_game_data(), ERROR_NO_DATA) << name;
    }
}
