// The files a run holds: its own scratch file, the locked CSV file, and what
// the user is told when either cannot be made.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <sstream>

#include "run/RunFiles.h"
#include "run/StartChecks.h"
#include "export/CsvWriter.h"
#include "net/FileMessages.h"
#include "platform/PathText.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchFilesIn;

#ifndef _WIN32
// Runs fn in a child process without root's right to write anywhere (as
// "nobody" when the tests run as root) and returns what it returned.
std::string AsUnprivileged(const std::function<std::string()>& fn) {
  // The child writes fn's text into the pipe and the parent reads it to the end. Each side closes
  // the end it does not use, because the parent's read only sees end of file once no write end is
  // left open.
  int pipeEnds[2];
  // The returned text matches none of the expected messages, so the caller's prefix comparison
  // fails instead of the test stopping.
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // The group is dropped before the user, since after setuid gives up root a later setgid would
    // be refused. If either call fails, the child exits without writing and the parent gets an
    // empty string. When not running as root, fn simply runs as the current user, who already
    // lacks root's rights.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    // fn runs in the child, so nothing it changes in memory reaches the parent; only the text it
    // returns comes back.
    const std::string text = fn();
    (void)!::write(pipeEnds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  // Reads in 512-byte pieces until read gives 0 (the child's write end is closed) or an error.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  // The child is reaped; its exit status plays no part in the result, which is the text alone.
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}
#endif

// Two scratch files in one folder get different names. Each reads only its own content, Clear
// empties a file without removing it, and the destructors remove both.
TEST(ScratchFile, OwnAndRemoved) {
  test::TempDir dir;
  fs::path first;
  {
    // Both files are made in the same folder at once, as two runs side by side would.
    ScratchFile a = ScratchFile::InFolder(dir.Path());
    ScratchFile b = ScratchFile::InFolder(dir.Path());
    first = a.Path();
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_EQ(ScratchFilesIn(dir.Path()), 2);
    // Written in binary with "\r\n", so the line split must drop the '\r'. FirstLine is "first",
    // not "first\r".
    std::ofstream(a.Path(), std::ios::binary) << "first\r\nsecond";
    EXPECT_EQ(a.FirstLine(), "first");
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"first", "second"}));
    // b was never written, so it has no first line, although a's file in the same folder does.
    EXPECT_FALSE(b.FirstLine()) << "another run's answer is never read";
    a.Clear();
    EXPECT_FALSE(a.FirstLine());
    EXPECT_TRUE(fs::exists(a.Path())) << "emptied, not removed: the name stays held";
#ifndef _WIN32
    // Masking with perms::all drops the special bits, so only the nine permission bits are
    // compared: read and write for the owner and nothing for group or others.
    EXPECT_EQ((fs::status(a.Path()).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);
#endif
  }
  // The inner block has ended and both destructors have run.
  EXPECT_EQ(ScratchFilesIn(dir.Path()), 0);
  EXPECT_FALSE(fs::exists(first));
}

TEST(ScratchFile, StaleRemoved) {
  test::TempDir dir;
  ScratchFile running = ScratchFile::InFolder(dir.Path());
  std::ofstream(running.Path()) << "in use";
  std::ofstream(dir / "tmp-0123456789abcdef.dat") << "left by a crash";
  std::ofstream(dir / "tmp.dat") << "left by an older version";
  std::ofstream(dir / "tmp-notes.dat") << "not ours";
  std::ofstream(dir / "bv.ini") << "[Config]";
  ScratchFile next = ScratchFile::InFolder(dir.Path());
  EXPECT_FALSE(fs::exists(dir / "tmp-0123456789abcdef.dat"));
  EXPECT_FALSE(fs::exists(dir / "tmp.dat"));
  EXPECT_EQ(ReadBytes(running.Path()), "in use");
  EXPECT_TRUE(fs::exists(dir / "tmp-notes.dat"));
  EXPECT_TRUE(fs::exists(dir / "bv.ini"));
  // The two left are running's and next's.
  EXPECT_EQ(ScratchFilesIn(dir.Path()), 2);
}

// A file link at link; false when the system cannot make one.
bool MakeLink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
  // MinGW's std::filesystem makes no links; Wine reports success without
  // making one, so the link is checked to be there.
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    return false;
  // A link counts as made only if its attributes can be read and they mark a reparse point.
  const DWORD attributes = GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  // This create_symlink overload throws on failure, so here a failure ends the test with an
  // exception rather than a skip.
  fs::create_symlink(target, link);
  return true;
#endif
}

// A link with a scratch file's name must not be written through. The constructor refuses it as
// InUse, the folder sweep leaves the other link in place, and the victim keeps its bytes.
TEST(ScratchFile, PlantedLink) {
  test::TempDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  // Once the first link could be made, the second is required to work too.
  if (!MakeLink(victim, dir / "tmp.dat")) GTEST_SKIP() << "no file links here";
  ASSERT_TRUE(MakeLink(victim, dir / "tmp-0123456789abcdef.dat"));
  try {
    ScratchFile planted(dir / "tmp.dat");
    ADD_FAILURE() << "a scratch file was made over a link";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Failure().problem, FileProblem::InUse);
  }
  ScratchFile scratch = ScratchFile::InFolder(dir.Path());
  // After Clear the victim still reads "precious", so neither the sweep nor Clear wrote through a
  // link.
  scratch.Clear();
  EXPECT_EQ(ReadBytes(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(dir / "tmp-0123456789abcdef.dat"))
      << "the clean-up leaves links alone";
}

// The first open cuts the output to length 0 and holds it. A second open of the same file is
// refused with a message naming the file, and the file becomes free once the first run closes.
TEST(RunFiles, SecondRunRefused) {
  test::TempDir dir;
  const fs::path out = dir / "out.csv";
  std::ofstream(out) << "an older file";
  Result<RunFiles> first = OpenRunFiles(dir.Path(), out);
  ASSERT_TRUE(first.Ok()) << first.Cause();
  EXPECT_EQ(ReadBytes(out), "") << "cut to length 0, not replaced";
  // Append yields a false value on a good write, so a true value fails the test here.
  ASSERT_FALSE(first->output.Append("row 1\r\n"));

  Result<RunFiles> second = OpenRunFiles(dir.Path(), out);
  EXPECT_FALSE(second.Ok());
  // The message has three lines joined by "\n": the in-use text, the path as UTF-8, and the hint
  // to close the holding program.
  const std::string inUse = std::string(messages::kOutputInUse) + "\n" + PathToUtf8(out) + "\n" +
                            messages::kCloseHoldingProgram;
  EXPECT_EQ(second.Cause(), inUse);
  // The same message before the run: the file is named before anything is asked about it.
  EXPECT_EQ(OutputInUseMessage(out), inUse);
  // The refused open left the first run's row as it was.
  EXPECT_EQ(ReadBytes(out), "row 1\r\n");
  EXPECT_EQ(ScratchFilesIn(dir.Path()), 1) << "the refused run made no scratch file";

  // Close gives up both the scratch file and the hold on the output.
  first->Close();
  EXPECT_EQ(ScratchFilesIn(dir.Path()), 0);
  EXPECT_EQ(OutputInUseMessage(out), std::nullopt);
  EXPECT_TRUE(OpenRunFiles(dir.Path(), out).Ok()) << "free again once the first run gave it up";
}

// Permissions and another user's rights: Linux only.
#ifndef _WIN32
// Without an encoding given, a continued file keeps its own (a byte-order
// mark says UTF-8) and a new or replaced one gets the platform's.
TEST(RunFiles, EncodingWhenNoneIsGiven) {
  // Gives the exact bytes CsvWriter writes as the header in one encoding, so "before" is a file as
  // an earlier run would have left it.
  const auto header = [](CsvEncoding encoding) {
    std::ostringstream out;
    CsvWriter(out, CsvFormat{encoding, false}).WriteHeader();
    return out.str();
  };
  const struct {
    const char* label;
    std::string before;
    OutputStart start;
    CsvEncoding chosen;
  } cases[] = {
      {"continued code page 932", header(CsvEncoding::Cp932) + "\"m1\"\r\n", OutputStart::Continue,
       CsvEncoding::Cp932},
      {"continued UTF-8", header(CsvEncoding::Utf8Bom) + "\"m1\"\r\n", OutputStart::Continue,
       CsvEncoding::Utf8Bom},
      {"continued empty file", "", OutputStart::Continue, kPlatformCsvEncoding},
      {"replaced code page 932", header(CsvEncoding::Cp932), OutputStart::Replace,
       kPlatformCsvEncoding},
  };
  // Each case gets a fresh folder, so no scratch file or lock carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    const fs::path out = dir / "out.csv";
    // Written in binary so the byte-order mark and "\r\n" reach the file unchanged.
    std::ofstream(out, std::ios::binary) << c.before;
    Result<RunFiles> opened = OpenRunFiles(dir.Path(), out, c.start);
    ASSERT_TRUE(opened.Ok()) << opened.Cause();
    EXPECT_EQ(opened->encoding, c.chosen);
    // Only Continue keeps the content; Replace cuts the file.
    if (c.start == OutputStart::Continue) {
      EXPECT_EQ(ReadBytes(out), c.before) << "nothing cut";
    }
    opened->Close();
  }
}

// Four ways a run cannot start, each checked by the opening of its message. The two permission
// cases run in the unprivileged child, because root ignores mode bits.
TEST(RunFiles, CannotCreate) {
  test::TempDir dir;
  // The test folder must be reachable by the unprivileged child, or every case would fail at the
  // parent folder instead of the folder it tests.
  fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::add);  // reachable for "nobody"
  fs::create_directories(dir / "db");
  fs::create_directories(dir / "readonly-db");
  fs::create_directories(dir / "out");
  fs::permissions(dir / "out", fs::perms::all, fs::perm_options::add);
  // readonly-db loses owner write. It serves as a read-only output folder in one case and as a
  // read-only program folder in another.
  fs::permissions(dir / "readonly-db", fs::perms::owner_write, fs::perm_options::remove);
  const fs::path existing = dir / "out" / "old.csv";
  std::ofstream(existing) << "old rows";
  struct Case {
    const char* label;
    fs::path db;
    fs::path out;
    // Whether this case runs through AsUnprivileged.
    bool unprivileged;
    std::string message;
  } cases[] = {
      {"missing output folder", dir / "db", dir / "nowhere" / "a.csv", false,
       "保存先のフォルダが見つからない為\nファイルを作成できませんでした。\n" +
           (dir / "nowhere" / "a.csv").string()},
      {"output folder not writable", dir / "db", dir / "readonly-db" / "a.csv", true,
       "保存先への書き込みが許可されていない為\nファイルを作成できませんでした。\n" +
           (dir / "readonly-db" / "a.csv").string()},
      {"read-only program folder", dir / "readonly-db", dir / "out" / "a.csv", true,
       "保存先への書き込みが許可されていない為\n作業ファイルを作成できませんでした。\n" +
           (dir / "readonly-db").string() + "/tmp-"},
      {"missing db folder", dir / "no-db", existing, false,
       "保存先のフォルダが見つからない為\n作業ファイルを作成できませんでした。\n" +
           (dir / "no-db").string() + "/tmp-"},
  };
  for (const auto& c : cases) {
    const auto open = [&c] {
      Result<RunFiles> opened = OpenRunFiles(c.db, c.out);
      return opened.Ok() ? std::string("opened") : opened.Cause();
    };
    const std::string message = c.unprivileged ? AsUnprivileged(open) : open();
    // Only a prefix is compared. The scratch-file messages end at "/tmp-" because the rest of the
    // scratch name differs from run to run.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.label;
  }
  // existing is the output of the "missing db folder" case, so a failure to make the scratch file
  // leaves that output unchanged.
  EXPECT_EQ(ReadBytes(existing), "old rows") << "a refused run cuts nothing";
}
#endif

}  // namespace
}  // namespace brisvane
