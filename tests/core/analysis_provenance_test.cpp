// SHA-256 against the published test vectors, and the provenance block of the reports.

#include <gtest/gtest.h>

#include <string>

#include "analysis/Provenance.h"
#include "analysis/Sha256.h"
#include "support/TempDir.h"

namespace {

TEST(Sha256, MatchesThePublishedVectors)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Every byte value, a length of exactly 64 bytes and one byte more.
        {std::string(64, '\xff'), "8667e718294e9e0df1d30600ba3eeb201f764aad2dad72748643e4a285e1d1f7"},
        {std::string(65, '\0'), "98ce42deef51d40269d542f5314bef2c7468d401ad5d85168bfab4c0108f75f7"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
}

TEST(Sha256, HashesAFileInChunksAsOneString)
{
    TempDir dir;
    std::string content;
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 7);
    dir.write("data.bin", content);
    EXPECT_EQ(FileSha256Hex(dir.file("data.bin")), Sha256Hex(content));
    EXPECT_FALSE(FileSha256Hex(dir.file("absent.bin")).has_value());
}

TEST(Provenance, NamesVersionDateCallAndTheHashOfEachInput)
{
    TempDir dir;
    dir.write("family.nsa", "abc");
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 17;
    now.tm_hour = 9;
    now.tm_min = 5;
    now.tm_sec = 7;
    const ProvenanceInputs inputs{dir.file("family.nsa"), dir.file("gone.ppt"), ""};
    const std::string block = ProvenanceBlock("kelmor-batch analyze x.cfg", inputs, now);

    EXPECT_EQ(block.rfind("Kelmor " + KelmorVersion() + "\nDate: 2026-12-17 09:05:07 ", 0), 0u) << block;
    EXPECT_NE(block.find("\nCall: kelmor-batch analyze x.cfg\n"), std::string::npos) << block;
    EXPECT_NE(block.find("\nFamily: " + dir.file("family.nsa") +
                         "  SHA-256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("\nProperties: " + dir.file("gone.ppt") + "  (cannot be read)\n"), std::string::npos);
    EXPECT_TRUE(block.ends_with("\nStructure: none\n\n")) << block;
    EXPECT_EQ(WithProvenance("REPORT", "call", inputs, now), ProvenanceBlock("call", inputs, now) + "REPORT");
}

TEST(Provenance, QuotesTheCallSoAShellReadsItBackAndKeepsItOnOneLine)
{
    EXPECT_EQ(QuotedCommandLine({"kelmor-batch", "analyze", "my project.cfg", "--report", "it's.res", "a=b,c", ""}),
              "kelmor-batch analyze 'my project.cfg' --report 'it'\\''s.res' a=b,c ''");
    const std::string block = ProvenanceBlock(QuotedCommandLine({"x\ny;rm"}), {}, std::tm{});
    EXPECT_NE(block.find("\nCall: 'x?y;rm'\n"), std::string::npos) << block;
}

} // namespace
