/*
 * Packs the fixture tree with PackCommand into a temporary folder named after the process id, then
 * checks the signed script archive from outside, as its consumer would. The archive must verify
 * with the configured public key, must stop verifying once a byte changes, and must unpack to
 * scripts equal to their sources. A second pack into the same folder must give the same archive
 * bytes.
 */
#include "content/ZipHelper.h"
#include "engine/core/Log.h"
#include "host/CodeSignature.h"
#include "host/RemoteCodeManifest.h"
#include "tools/ContentPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(RemoteCodePackTest, PackSignsThePlainScriptsAndAFlippedByteFailsTheCheck) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path root =
        fs::temp_directory_path() / ("vesk-code-pack-" + std::to_string(getpid()));
    const fs::path out = root / "out", code = out / "code";
    // Exit code 0 does not prove that an archive exists, since PackCommand also returns 0 when no
    // signing key is configured. The Verify call below proves it.
    ASSERT_EQ(tools::PackCommand({VESK_FIXTURE_SOURCE, out.string()}), 0);
    EXPECT_TRUE(fs::exists(out / "catalog.json")) << "the content is packed as before";

    const std::string archive = Read(code / "Lua.zip");
    const std::string signature = Read(code / "Lua.zip.sig");
    const std::string key = CodeSignature::ConfiguredPublicKey();
    EXPECT_TRUE(CodeSignature::Verify(archive, signature, key));
    for (size_t at : {size_t{0}, archive.size() / 2, archive.size() - 1}) {
        std::string flipped = archive;
        // Flipping one bit always changes the byte, so no position can leave the archive as it
        // was.
        flipped[at] ^= 0x20;
        EXPECT_FALSE(CodeSignature::Verify(flipped, signature, key)) << "byte " << at;
    }

    // Unpacked, the scripts lie at their module paths as written, and the manifest vouches
    // for exactly them.
    ZipHelper::UnZip((code / "Lua.zip").string(), (root / "unpacked").string());
    EXPECT_EQ(RemoteCodeManifest::VerifyFolder((root / "unpacked").string(), 1 << 20), "");
    const fs::path sources = fs::path(VESK_FIXTURE_SOURCE) / "Lua";
    for (const char* script : {"main.lua", "UI/Window/ShopWindow.lua"})
        EXPECT_EQ(Read(root / "unpacked" / script), Read(sources / script)) << script;

    // The same sources give the same archive, so a rebuild does not make a new release.
    ASSERT_EQ(tools::PackCommand({VESK_FIXTURE_SOURCE, out.string()}), 0);
    EXPECT_EQ(Read(code / "Lua.zip"), archive);

    fs::remove_all(root);
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
