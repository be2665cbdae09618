// The three download operations against the simulator: the exact request
// bytes, the user-agent sequence, and what reaches the target file when the
// answer is odd or missing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "net/HttpFetch.h"
#include "support/RecordingPacer.h"
#include "support/SimFixture.h"

namespace brisvane {
namespace {

using test::ReadBytes;

using test::SimServer;
using test::TempDir;
using test::Transport;

// Item id whose simulated detail answer is long enough for these tests: the zero-byte test
// requires more than 3000 bytes of it, and the truncation test cuts it at 2345.
constexpr const char* kBigItem = "m60798190456";  // about 10 kB of detail

// The stream opens for output without append, so any earlier content is replaced; tests use this
// to leave a "previous download" and then check whether a fetch overwrote it.
void WriteAll(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Expected agent strings come from the same UserAgentList the fetcher draws from, so the tests
// need no copied agent text.
std::string Agent(int index) { return std::string(UserAgentList[static_cast<std::size_t>(index)]); }

// Item detail address on the simulator; its path and id query are what the request-line checks
// expect.
std::string ItemUrl(const SimServer& sim, const std::string& id) {
  return sim.BaseUrl() + "/items/get?id=" + id;
}

// Each test gets a fresh simulator, temporary folder, agent generator and a pacer that records
// pauses. Members are initialised in declaration order, so config is copied from sim before http
// is built from config, pacer and agents.
class HttpFetchTest : public ::testing::Test {
 protected:
  SimServer sim;
  TempDir dir;
  UserAgentGenerator agents;
  test::RecordingPacer pacer;
  ServiceConfig config = sim.Config();
  HttpFetch http{config, pacer, nullptr, agents};
  // Every fetch in a test writes this one path, so a case sees what earlier cases left unless it
  // removes the file first.
  std::filesystem::path file = dir / "tmp.dat";

  // The simulator's port is known only at run time, so the expected Host line is built from it.
  std::string Host() const {
    return "Host: 127.0.0.1:" + std::to_string(sim.Sim().Port()) + "\r\n";
  }
};

// The token request head must match byte for byte, using the first agent of the list, and the
// stored file must equal the catalog's token file exactly.
TEST_F(HttpFetchTest, GetToFileSendsTheHtmlBlock) {
  http.GetToFile(sim.TokenUrl(), file, AnswerKind::TokenFile);
  auto requests = sim->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rawHead, "GET /zzbvkey.txt HTTP/1.1\r\n" + Host() +
                                     "User-Agent: " + Agent(0) + "\r\n" +
                                     "Accept: text/html, application/xhtml+xml, image/jxr, */*\r\n"
                                     "Accept-Language: ja-JP\r\n"
                                     "Accept-Encoding: none\r\n"
                                     "Connection: Keep-Alive\r\n"
                                     "\r\n");
  EXPECT_EQ(ReadBytes(file), ReadBytes(test::SimCatalogDir() / "zzbvkey.txt"));
}

// The JSON header block sends Referer twice; an extra header line, when not empty, goes after the
// block and before the blank line that ends the head.
TEST_F(HttpFetchTest, GetToFileWithHeaderSendsTheJsonBlockWithRefererTwice) {
  const std::string block =
      "Accept: application/json, text/plain, */*\r\n"
      "Accept-Language: ja,en-US;q=0.7,en;q=0.3\r\n"
      "Accept-Encoding: none\r\n"
      "Referer: https://jp.mercari.com/\r\n"
      "X-Platform: web\r\n"
      "Referer: https://jp.mercari.com/\r\n";
  struct Case {
    const char* label;
    std::string extra;
    std::string expectedTail;
  };
  const std::vector<Case> cases = {
      {"empty extra header adds nothing", "", block + "\r\n"},
      {"extra header follows the block", "X-Token: a1b2", block + "X-Token: a1b2\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared per case, so requests[0] is this case's request and the size check counts only it.
    sim->ClearRequests();
    http.GetToFileWithHeader(ItemUrl(sim, "m27103948571"), file, c.extra, AnswerKind::Item);
    auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string head = "GET /items/get?id=m27103948571 HTTP/1.1\r\n" + Host();
    // Only the request line and Host are fixed here. The agent line after them is checked for its
    // prefix only, because which agent is drawn depends on the sequence tested separately.
    ASSERT_EQ(requests[0].rawHead.compare(0, head.size(), head), 0) << requests[0].rawHead;
    std::string rest = requests[0].rawHead.substr(head.size());
    // Takes the first remaining line with its CRLF, e.g. "User-Agent: X\r\n"; what follows it must
    // equal the block, the optional extra line and the final empty line.
    std::string agentLine = rest.substr(0, rest.find("\r\n") + 2);
    EXPECT_EQ(agentLine.rfind("User-Agent: ", 0), 0u);
    EXPECT_EQ(rest.substr(agentLine.size()), c.expectedTail);
    EXPECT_EQ(requests[0].body, "");
  }
  // The file holds the last case's answer; rfind at position 0 is a prefix check on the start of
  // the JSON.
  EXPECT_EQ(ReadBytes(file).rfind(
                R"({"result":"OK","data":{"id":"m27103948571","seller":{"id":123456789,)", 0),
            0u);
}

// PostToFile speaks HTTP/1.0. The Referer from its argument comes before the JSON block, the extra
// line follows Connection, and Content-Length closes the head.
TEST_F(HttpFetchTest, PostToFileSendsHttp10WithTheJsonPostBlockAndBody) {
  const std::string body = R"({"userId":"","pageSize":120,"searchCondition":{"keyword":"ナイキ"}})";
  http.PostToFile(body, file, "/v2/entities:search", "https://jp.mercari.com/", "X-Token: zz9");
  auto requests = sim->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rawHead, "POST /v2/entities:search HTTP/1.0\r\n" + Host() +
                                     "User-Agent: " + Agent(0) + "\r\n" +
                                     "Referer: https://jp.mercari.com/\r\n"
                                     "Accept: application/json, text/plain, */*\r\n"
                                     "Accept-Language: ja,en-US;q=0.7,en;q=0.3\r\n"
                                     "Accept-Encoding: none\r\n"
                                     "Content-Type: application/json;charset=utf-8\r\n"
                                     "X-Platform: web\r\n"
                                     "Connection: keep-alive\r\n"
                                     "X-Token: zz9\r\n"
                                     "Content-Length: " +
                                     std::to_string(body.size()) +
                                     "\r\n"
                                     "\r\n");
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(ReadBytes(file).rfind(R"({"meta":{"nextPageToken":"")", 0), 0u);
}

// Twelve calls rotate through the operations by i % 3 (0 token GET, 1 item GET, 2 POST). The
// agents sent must follow one fixed index sequence whichever operation drew them, since the
// generator is shared by all three.
TEST_F(HttpFetchTest, UserAgentsFollowTheFixedSequenceAcrossOperations) {
  for (int i = 0; i < 12; ++i) {
    switch (i % 3) {
      case 0:
        http.GetToFile(sim.TokenUrl(), file, AnswerKind::TokenFile);
        break;
      case 1:
        http.GetToFileWithHeader(ItemUrl(sim, "m27103948571"), file, "", AnswerKind::Item);
        break;
      default:
        http.PostToFile("{}", file, "/v2/entities:search", "https://jp.mercari.com/", "");
        break;
    }
  }
  std::vector<std::string> expected;
  for (int index : {0, 0, 4, 1, 1, 3, 1, 0, 1, 2, 0, 2}) expected.push_back(Agent(index));
  std::vector<std::string> sent;
  // A missing header is recorded as "?", so it shows up in the vector comparison.
  for (const auto& r : sim->Requests()) sent.push_back(r.Header("User-Agent").value_or("?"));
  EXPECT_EQ(sent, expected);
}

// A zero byte ends what is written of its 1000-byte chunk; the next chunk is
// written whole.
TEST_F(HttpFetchTest, ZeroByteDropsTheRestOfItsChunkOnly) {
  http.GetToFileWithHeader(ItemUrl(sim, kBigItem), file, "", AnswerKind::Item);
  const std::string clean = ReadBytes(file);
  // Needs more than three chunks so that each offset below lies inside the body, including offset
  // 1500 in the second chunk.
  ASSERT_GT(clean.size(), 3000u);
  struct Case {
    std::size_t offset;
    const char* label;
  };
  for (const Case& c :
       {Case{0, "first byte: the whole first chunk is lost"}, Case{1500, "inside the second chunk"},
        Case{999, "last byte of a chunk: nothing else is lost"}}) {
    SCOPED_TRACE(c.label);
    sim::Fault fault;
    fault.zeroByteAt = c.offset;
    sim->SetFault("/items/get", fault);
    http.GetToFileWithHeader(ItemUrl(sim, kBigItem), file, "", AnswerKind::Item);
    std::string sent = clean;
    // The fault inserts a zero byte at the offset, so the bytes sent are one longer than clean,
    // and offsets count in that longer stream.
    sent.insert(c.offset, 1, '\0');
    // End of the chunk holding the zero byte. Offset 1500 gives (1 + 1) * 1000 = 2000, dropping
    // sent bytes 1500..1999; offset 0 gives 1000, losing the whole first chunk; offset 999 also
    // gives 1000, losing only the zero byte itself.
    std::size_t chunkEnd = (c.offset / 1000 + 1) * 1000;
    EXPECT_EQ(ReadBytes(file), sent.substr(0, c.offset) + sent.substr(chunkEnd));
  }
}

// An answer with no body still replaces an earlier download, leaving an empty file rather than the
// old content.
TEST_F(HttpFetchTest, EmptyBodyGivesAnEmptyFile) {
  WriteAll(file, "previous download");
  sim::Fault fault;
  fault.emptyBody = true;
  sim->SetFault("/items/get", fault);
  FetchResult r =
      http.GetToFileWithHeader(ItemUrl(sim, "m27103948571"), file, "", AnswerKind::Item);
  EXPECT_TRUE(r.answered);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

// A 403 is reported through status, while its error page is still stored as the file's content.
TEST_F(HttpFetchTest, ErrorStatusBodyIsWrittenLikeAnyOther) {
  sim::Fault fault;
  fault.status = 403;
  sim->SetFault("/v2/entities:search", fault);
  FetchResult r = http.PostToFile("{}", file, "/v2/entities:search", "https://jp.mercari.com/", "");
  EXPECT_EQ(r.status, 403);
  EXPECT_NE(ReadBytes(file).find("<H1>403 ERROR</H1>"), std::string::npos);
}

// A body cut at 2345 bytes ends as CutShort with an error text, and the file keeps exactly the
// bytes that arrived; answered stays true because a status came.
TEST_F(HttpFetchTest, TruncatedBodyKeepsTheBytesWritten) {
  http.GetToFileWithHeader(ItemUrl(sim, kBigItem), file, "", AnswerKind::Item);
  const std::string clean = ReadBytes(file);
  sim::Fault fault;
  fault.truncateAt = 2345;
  sim->SetFault("/items/get", fault);
  FetchResult r = http.GetToFileWithHeader(ItemUrl(sim, kBigItem), file, "", AnswerKind::Item);
  EXPECT_TRUE(r.answered);
  EXPECT_EQ(r.outcome, FetchOutcome::CutShort);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(ReadBytes(file), clean.substr(0, 2345));
}

// No answer at all: the target keeps what it held, or stays absent.
TEST_F(HttpFetchTest, NoAnswerLeavesTheTargetUntouched) {
  // A simulator started and destroyed in the inner scope leaves a port that was just in use and is
  // now closed.
  int closedPort = 0;
  {
    SimServer gone;
    closedPort = gone.Sim().Port();
  }
  ServiceConfig unreachable = config;
  unreachable.apiBase = "http://127.0.0.1:" + std::to_string(closedPort);
  HttpFetch toNowhere(unreachable, pacer, nullptr, agents);
  // A name that never resolves (the .invalid domain is reserved for that).
  ServiceConfig unnamed = config;
  unnamed.apiBase = "http://no-such-host.invalid";
  HttpFetch toNoName(unnamed, pacer, nullptr, agents);

  // On the working fixture this fault makes the server close without answering, which covers the
  // Reset cause.
  sim::Fault close;
  close.closeWithoutAnswer = true;
  sim->SetFault("/items/get", close);

  struct Case {
    const char* label;
    std::function<FetchResult()> fetch;
    NoAnswerCause cause;
  };
  const std::vector<Case> cases = {
      {"closed port, GET",
       [&] {
         return toNowhere.GetToFileWithHeader(unreachable.apiBase + "/items/get?id=m1", file, "",
                                              AnswerKind::Item);
       },
       NoAnswerCause::Connection},
      {"closed port, POST",
       [&] {
         return toNowhere.PostToFile("{}", file, "/v2/entities:search", "https://jp.mercari.com/",
                                     "");
       },
       NoAnswerCause::Connection},
      {"unknown host name",
       [&] {
         return toNoName.GetToFileWithHeader(unnamed.apiBase + "/items/get?id=m1", file, "",
                                             AnswerKind::Item);
       },
       NoAnswerCause::Dns},
      {"closed without answer",
       [&] {
         return http.GetToFileWithHeader(ItemUrl(sim, "m27103948571"), file, "", AnswerKind::Item);
       },
       NoAnswerCause::Reset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with no target file and no recorded pauses.
    std::filesystem::remove(file);
    pacer.Clear();
    FetchResult r = c.fetch();
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.outcome, FetchOutcome::NoAnswer);
    EXPECT_EQ(r.cause, c.cause);
    // Three retries after the first try, with pauses doubling from 2 s and recorded as 2000, 4000
    // and 8000.
    EXPECT_EQ(r.retries, 3);
    EXPECT_EQ(pacer.Pauses(), (std::vector<long long>{2000, 4000, 8000}));
    EXPECT_FALSE(std::filesystem::exists(file));
    // The second call proves that a fetch with no answer leaves an existing file's bytes
    // unchanged; its pauses are not checked.
    WriteAll(file, "previous download");
    EXPECT_FALSE(c.fetch().answered);
    EXPECT_EQ(ReadBytes(file), "previous download");
  }
}

// Outcomes that are not tried again, and the limits of each answer kind.
TEST_F(HttpFetchTest, OutcomesThatAreNotRetried) {
  // Redirect target on another host; its request list must stay empty, showing the redirect is not
  // followed.
  SimServer other;
  const std::string big(100 * 1024, 'x');
  sim->AddRoute("GET", "/big.txt", [&big](const sim::SimRequest&) {
    return sim::SimResponse{200, "text/plain", big, {}};
  });
  sim::Fault unlengthed;
  unlengthed.noLength = true;
  // The fault is keyed with the query, so only "?unlengthed" drops the announced length, and plain
  // /big.txt still announces it.
  sim->SetFault("/big.txt?unlengthed", unlengthed);
  sim::Fault away;
  away.redirectTo = other.BaseUrl() + "/zzbvkey.txt";
  sim->SetFault("/zzbvkey.txt?away", away);
  sim::Fault gone;
  gone.status = 404;
  sim->SetFault("/items/get?id=gone", gone);
  // A 100 kB body is TooLarge for a TokenFile whether the length is announced or found while
  // reading, yet a CategoryPage of the same size completes, so the limit depends on the answer
  // kind.
  struct Case {
    const char* label;
    std::string url;
    AnswerKind kind;
    FetchOutcome outcome;
  } cases[] = {
      {"404", ItemUrl(sim, "gone"), AnswerKind::Item, FetchOutcome::Gone},
      {"100 kB token file, announced", sim.BaseUrl() + "/big.txt", AnswerKind::TokenFile,
       FetchOutcome::TooLarge},
      {"100 kB token file, unannounced", sim.BaseUrl() + "/big.txt?unlengthed",
       AnswerKind::TokenFile, FetchOutcome::TooLarge},
      {"100 kB category page", sim.BaseUrl() + "/big.txt", AnswerKind::CategoryPage,
       FetchOutcome::Complete},
      {"redirect to another host", sim.BaseUrl() + "/zzbvkey.txt?away", AnswerKind::TokenFile,
       FetchOutcome::ClientError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sim->ClearRequests();
    FetchResult r = http.GetToFile(c.url, file, c.kind);
    EXPECT_EQ(r.outcome, c.outcome) << r.error;
    // Each of these outcomes ends after one request with no retry, and no pause is ever recorded.
    EXPECT_EQ(r.retries, 0);
    EXPECT_EQ(sim->Requests().size(), 1u);
  }
  EXPECT_TRUE(other->Requests().empty());
  EXPECT_TRUE(pacer.Pauses().empty());
}

TEST_F(HttpFetchTest, PlainHttpIsRefusedUnlessAllowed) {
  ServiceConfig strict = config;
  strict.allowPlainHttp = false;
  HttpFetch https(strict, pacer, nullptr, agents);
  FetchResult r =
      https.GetToFileWithHeader(ItemUrl(sim, "m27103948571"), file, "", AnswerKind::Item);
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(sim->Requests().empty());
}

// Runs without the fixture because it needs an HTTPS simulator, whose config disallows plain HTTP.
TEST(HttpFetchTlsTest, WholeExchangeOverHttpsWithTheTestCertificate) {
  SimServer sim(Transport::Https);
  TempDir dir;
  UserAgentGenerator agents;
  test::RecordingPacer pacer;
  ServiceConfig config = sim.Config();
  ASSERT_FALSE(config.allowPlainHttp);
  HttpFetch http(config, pacer, nullptr, agents);
  auto file = dir / "tmp.dat";

  FetchResult r = http.PostToFile(R"({"searchCondition":{"categoryId":[1328]}})", file,
                                  "/v2/entities:search", "https://jp.mercari.com/", "");
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(sim->Requests().size(), 1u);
  // The POST keeps HTTP/1.0 over TLS as well.
  EXPECT_EQ(sim->Requests()[0].version, "HTTP/1.0");
  std::string answer = ReadBytes(file);
  EXPECT_NE(answer.find(R"("numFound":"4")"), std::string::npos) << answer.substr(0, 200);
  // Photo URLs of the answer point back at the simulator over HTTPS.
  EXPECT_NE(answer.find("\"uri\":\"" + sim.BaseUrl() + "/item/detail/orig/photos/"),
            std::string::npos);

  // Without the test certificate the server is not trusted.
  ServiceConfig untrusted = config;
  // Clearing caFile leaves the simulator's certificate unverifiable, so the fetch fails with the
  // Tls cause and creates no file.
  untrusted.caFile.clear();
  HttpFetch strict(untrusted, pacer, nullptr, agents);
  std::filesystem::remove(file);
  FetchResult refused = strict.GetToFile(sim.TokenUrl(), file, AnswerKind::TokenFile);
  EXPECT_FALSE(refused.answered);
  EXPECT_EQ(refused.cause, NoAnswerCause::Tls);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace brisvane
