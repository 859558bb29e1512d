// What tiefbild-build does where its input or its helper fails it: a map on a pipe held for
// --cross or a picture is bounded, ending with one line and exit status 1 instead of growing
// until memory runs out; a PNG helper that writes no picture or a cut one is a failure, whatever
// its own exit status; without /proc the message says what is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/buildio.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

namespace fs = std::filesystem;

std::string ContentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BuildLimits : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tiefbild-limits-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs a shell command line; its exit status, with standard error in `err`.
    int Shell(const std::string& line, std::string& err) {
        const fs::path errFile = m_dir / "err.txt";
        const std::string command = "(" + line + ") 2> '" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        err = ContentOf(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path m_dir;
};

TEST_F(BuildLimits, AnEndlessMapOnAPipeIsHeldOnlySoFar) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap this test sets";
#endif
    for (const char* option : {"--cross", "--svg"}) {
        SCOPED_TRACE(option);
        std::string err;
        // A cap on the address space well above the bound: without the bound the builder runs
        // out of memory (std::bad_alloc, exit status 134) long before the input ends.
        const int status =
            Shell("yes 0 | (ulimit -v 1000000; exec '" + std::string(TIEFBILD_BUILD_EXE) + "' " +
                      option + " > /dev/null)",
                  err);
        EXPECT_EQ(status, kExitIo);
        EXPECT_EQ(err, "tiefbild-build: standard input: the map has more than " +
                           std::to_string(kMaxHeldRows) +
                           " rows, more than a map on a pipe is held for --cross or a picture; "
                           "give it as a FILE, which is read twice instead\n");
    }
}

TEST_F(BuildLimits, AHelperThatWritesNoWholePictureFails) {
    // A builder of its own, beside a helper of the test's making.
    const fs::path builder = m_dir / "tiefbild-build", helper = m_dir / "tiefbild-picture";
    fs::copy_file(TIEFBILD_BUILD_EXE, builder);
    const fs::path map = fs::path(TIEFBILD_EXAMPLES_DIR) / "pyramid.txt";
    // A whole PNG picture of one pixel: the builder checks a picture's ends, not its pixels, so
    // this one stands for the real helper's, which a build without Qt does not have.
    const fs::path real = m_dir / "real.png";
    std::ofstream(real, std::ios::binary) << std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0"
        "\x3a\x7e\x9b\x55\0\0\0\x0aIDAT\x78\x9c\x63\xf8\x0f\0\x01\x01\x01\0"
        "\xb1\x38\xf6\x14\0\0\0\0IEND\xae\x42\x60\x82",
        67);
    std::string err;
    const struct Case {
        const char* name;
        std::string script;  // the helper's body
        std::string message;
    } cases[] = {
        {"no picture at all", "cat > /dev/null; exit 0", "tiefbild-picture wrote no picture"},
        {"a cut picture", "cat > /dev/null; head -c 40 '" + real.string() + "'; exit 0",
         "tiefbild-picture wrote no whole PNG picture"},
        {"the start of a picture without its end",
         "cat > /dev/null; head -c -1 '" + real.string() + "'",
         "tiefbild-picture wrote no whole PNG picture"},
        {"a whole picture", "cat > /dev/null; cat '" + real.string() + "'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(helper) << "#!/bin/sh\n" << c.script << "\n";
        fs::permissions(helper, fs::perms::owner_all);
        const fs::path out = m_dir / "out.png";
        std::ofstream(out) << "old";
        const int status = Shell(
            "'" + builder.string() + "' --png -o '" + out.string() + "' < '" + map.string() + "'",
            err);
        if (c.message.empty()) {
            EXPECT_EQ(status, kExitOk);
            EXPECT_EQ(ContentOf(out), ContentOf(real));
            continue;
        }
        EXPECT_EQ(status, kExitIo);
        EXPECT_EQ(err, "tiefbild-build: " + c.message + "\n");
        EXPECT_EQ(ContentOf(out), "old");
        // To standard output too: the bytes are out, but the run fails.
        EXPECT_EQ(
            Shell("'" + builder.string() + "' --png < '" + map.string() + "' > /dev/null", err),
            kExitIo);
    }
}

TEST_F(BuildLimits, WithoutProcTheMessageSaysWhatIsMissing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own runtime reads /proc and speaks up without it";
#endif
    std::string err;
    const fs::path map = fs::path(TIEFBILD_EXAMPLES_DIR) / "pyramid.txt";
    if (Shell("unshare -m sh -c 'mount -t tmpfs none /proc'", err) != 0)
        GTEST_SKIP() << "no mount namespace here to hide /proc in: " << err;
    const int status = Shell("unshare -m sh -c \"mount -t tmpfs none /proc && exec '" +
                                 std::string(TIEFBILD_BUILD_EXE) + "' --png -o '" +
                                 (m_dir / "x.png").string() + "' '" + map.string() + "'\"",
                             err);
    EXPECT_EQ(status, kExitIo);
    EXPECT_EQ(err,
              "tiefbild-build: PNG pictures need tiefbild-picture, which is sought beside "
              "tiefbild-build, whose own path is unknown (/proc/self/exe: No such file or "
              "directory); --svg makes a picture without it\n");
}

}  // namespace
}  // namespace tiefbild::cli
