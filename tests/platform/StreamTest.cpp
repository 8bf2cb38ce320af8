#include "platform/Exceptions.h"
#include "platform/Stream.h"
#include "support/ExpectThrow.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(MemoryStream, ShortReadRaisesReadErrorAndWritesGrowAtThePosition)
{
    TMemoryStream stream;
    const std::uint8_t bytes[] = {1, 2, 3};
    stream.WriteBuffer(bytes, sizeof bytes);
    stream.SetPosition(1);
    stream.WriteBuffer(bytes, sizeof bytes);
    EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{1, 1, 2, 3}));

    stream.SetPosition(2);
    EXPECT_EQ(stream.Remaining(), 2);
    std::uint8_t out[3];
    EXPECT_THROW_MESSAGE(stream.ReadBuffer(out, 3), EReadError, "Stream read error");
}

TEST(FileStream, OpenAndCreateFailuresNameTheFile)
{
    EXPECT_THROW_MESSAGE(TFileStream("/nonexistent/x.bmp", TFileMode::fmOpenRead), EFOpenError,
                         "Cannot open file \"/nonexistent/x.bmp\". No such file or directory");
    EXPECT_THROW_MESSAGE(TFileStream("/nonexistent/x.bmp", TFileMode::fmCreate), EFCreateError,
                         "Cannot create file \"/nonexistent/x.bmp\". No such file or directory");
}

// A file the user names is read only when it is a regular file: anything else
// is refused at once, without waiting for a FIFO's writer, and named.
TEST(FileStream, OpenRegularRefusesAnythingElseWithoutWaiting)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    WriteWholeFile(folder / "file", {1, 2, 3});
    const struct {
        std::string path;
        const char* kind;
    } refused[] = {{folder / "pipe", "a FIFO"}, {folder.Path().string(), "a folder"}, {"/dev/null", "a device"}};
    for (const auto& c : refused)
        EXPECT_THROW_MESSAGE(TFileStream(c.path, TFileMode::fmOpenRegular), EFOpenError,
                             "Cannot open file \"" + c.path + "\". It is " + c.kind + ", not a file");
    EXPECT_THROW_MESSAGE(TFileStream(folder / "missing", TFileMode::fmOpenRegular), EFOpenError,
                         "Cannot open file \"" + (folder / "missing") + "\". No such file or directory");
    TFileStream file(folder / "file", TFileMode::fmOpenRegular);
    std::uint8_t bytes[4];
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(::fcntl(file.Handle(), F_GETFL) & O_NONBLOCK, 0) << "reads wait for the disk as usual";
}

// A file that fails to read or write says which file and why, not only that a
// stream failed; running out of file is still the plain read error.
TEST(FileStream, ReadAndWriteFailuresNameTheFileAndTheReason)
{
    TFileStream full("/dev/full", TFileMode::fmCreate);
    const std::uint8_t byte = 0;
    EXPECT_THROW_MESSAGE(full.WriteBuffer(&byte, 1), EWriteError,
                         "Cannot write file \"/dev/full\". No space left on device");

    TFileStream folder("/", TFileMode::fmOpenRead);
    std::uint8_t out[4];
    EXPECT_THROW_MESSAGE(folder.ReadBuffer(out, sizeof out), EReadError, "Cannot read file \"/\". Is a directory");

    TFileStream empty("/dev/null", TFileMode::fmOpenRead);
    EXPECT_THROW_MESSAGE(empty.ReadBuffer(out, sizeof out), EReadError, "Stream read error");
}

// Standard input and pipes can neither seek nor say their size: they are read
// to their end in pieces.
TEST(MemoryStream, LoadsAPipeToItsEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::vector<std::uint8_t> sent(3 << 20);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = std::uint8_t(i * 7 + i / 4099);
    std::thread writer([&] {
        THandleStream(ends[1], "pipe").WriteBuffer(sent.data(), sent.size());
        ::close(ends[1]);
    });
    TMemoryStream stream;
    THandleStream in(ends[0], "pipe");
    stream.LoadFromStream(in);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(stream.Bytes(), sent);
    EXPECT_EQ(stream.Position(), 0);
}
