// One download against the local server: what it sends, what it receives, and how it ends
// when the server fails it.
#include "net/http_download.h"
#include "net_test_fixture.h"

#include "common/network_setting.h"
#include "local_proxy.h"
#include "local_site.h"
#include "test_support.h"

using testing_support::WaitFor;

namespace net_test {
namespace {

TEST(RequestHeaders, RangeLineComesFirstAndOnlyForAPositiveOffset) {
  FCHttpDownloadParam param;
  param.extraHeaders = QStringLiteral("X-First: 1\r\nX-Second: 2\r\n");
  EXPECT_EQ(FCHttpDownload::RequestHeaders(param), QByteArray("X-First: 1\r\nX-Second: 2\r\n"));
  param.resumeOffset = 1000;
  EXPECT_EQ(FCHttpDownload::RequestHeaders(param),
            QByteArray("Range: bytes=1000-\r\nX-First: 1\r\nX-Second: 2\r\n"));
  param.extraHeaders.clear();
  EXPECT_EQ(FCHttpDownload::RequestHeaders(param), QByteArray("Range: bytes=1000-\r\n"));
  param.resumeOffset = -5; // never a malformed range
  EXPECT_EQ(FCHttpDownload::RequestHeaders(param), QByteArray());
}

TEST_F(NetTest, ResponseInfoDataAndSpeedOfAPlainDownload) {
  FCHttpDownloadParam param;
  param.url = server.Url("/bytes/3000");
  param.userAgent = QStringLiteral("TestAgent/2");
  param.extraHeaders = QStringLiteral("X-Token: abc\r\n");
  const RecordingManager::Result result = Fetch(param);

  EXPECT_EQ(result.info.statusCode, 200);
  EXPECT_EQ(result.info.contentLength, 3000);
  EXPECT_EQ(result.info.server, QStringLiteral("TestServer/1.0"));
  EXPECT_EQ(result.info.lastModified, QStringLiteral("Tue, 01 Dec 2026 10:00:00 GMT"));
  EXPECT_NE(result.info.requestHandle, nullptr);
  EXPECT_NE(result.info.readResult, 0u);
  EXPECT_EQ(result.data, PatternBody(3000));
  // Finished well within the first second: the speed was computed at the end.
  EXPECT_GT(result.speed.currentSpeed, 0);
  EXPECT_EQ(result.speed.totalBytes, 3000);
  EXPECT_NE(result.speed.endTick, CCalculateSpeed::kRunning);

  EXPECT_EQ(server.LastHeader("/bytes/3000", "User-Agent"), "TestAgent/2");
  EXPECT_EQ(server.LastHeader("/bytes/3000", "X-Token"), "abc");
  EXPECT_FALSE(server.LastHad("/bytes/3000", "Range"));
}

TEST_F(NetTest, ResumeOffsetAsksForTheRestOfTheBody) {
  FCHttpDownloadParam param;
  param.url = server.Url("/bytes/2500");
  param.resumeOffset = 1000;
  const RecordingManager::Result result = Fetch(param);
  EXPECT_EQ(server.LastHeader("/bytes/2500", "Range"), "bytes=1000-");
  EXPECT_EQ(result.info.statusCode, 206);
  EXPECT_EQ(result.data, PatternBody(1500, 1000));
}

TEST_F(NetTest, BufferGrowsOnlyWhenTheBodyExceedsOneStep) {
  const RecordingManager::Result exact = Fetch(server.Url("/bytes/131072"));
  EXPECT_EQ(exact.data.size(), 131072);
  EXPECT_EQ(exact.capacity, 131072);
  const RecordingManager::Result oneMore = Fetch(server.Url("/bytes/131073"));
  EXPECT_EQ(oneMore.data, PatternBody(131073));
  EXPECT_EQ(oneMore.capacity, 262144);
}

TEST_F(NetTest, BodyLargerThanTheLimitStopsEarlyAsAFailedRead) {
  FCHttpDownloadParam param;
  param.url = server.Url("/bytes/3000000");
  param.maxBodyBytes = 200000;
  const RecordingManager::Result cut = Fetch(param);
  EXPECT_EQ(cut.info.readResult, 0u);
  EXPECT_GT(cut.data.size(), 200000);
  EXPECT_LE(cut.data.size(), 200000 + FCHttpDownload::kReadBlock);
  EXPECT_LE(cut.capacity, 200000 + FCHttpDownload::kReadBlock + CReceiveBuffer::kGrowStep);
  param.maxBodyBytes = 3000000; // exactly at the limit: the whole body, read to its end
  const RecordingManager::Result whole = Fetch(param);
  EXPECT_NE(whole.info.readResult, 0u);
  EXPECT_EQ(whole.data, PatternBody(3000000));
}

TEST_F(NetTest, EmptyBodyFinishesNormallyWithNothingToTake) {
  const RecordingManager::Result result = Fetch(server.Url("/bytes/0"));
  EXPECT_EQ(result.info.statusCode, 200);
  EXPECT_NE(result.info.readResult, 0u);
  EXPECT_TRUE(result.dataNull);
}

TEST_F(NetTest, ErrorPagesAreReceivedLikeAnyOtherBody) {
  const RecordingManager::Result result = Fetch(server.Url("/missing"));
  EXPECT_EQ(result.info.statusCode, 404);
  EXPECT_NE(result.info.readResult, 0u);
  EXPECT_EQ(result.data, QByteArray("no such page"));
}

TEST_F(NetTest, RedirectsAreFollowedUnlessTheFlagForbidsIt) {
  const RecordingManager::Result followed = Fetch(server.Url("/moved"));
  EXPECT_EQ(followed.info.statusCode, 200);
  EXPECT_EQ(followed.data, PatternBody(10));

  FCHttpDownloadParam param;
  param.url = server.Url("/moved");
  param.requestFlags |= kHttpFlagNoAutoRedirect;
  const RecordingManager::Result kept = Fetch(param);
  EXPECT_EQ(kept.info.statusCode, 302);
}

TEST_F(NetTest, ServerClosingMidTransferKeepsTheBytesAndReportsAFailedRead) {
  const RecordingManager::Result result = Fetch(server.Url("/cut"));
  EXPECT_EQ(result.info.statusCode, 200);
  EXPECT_EQ(result.info.contentLength, 100000);
  EXPECT_EQ(result.info.readResult, 0u);
  EXPECT_EQ(result.data, PatternBody(5000));
}

TEST_F(NetTest, RefusedConnectionConnectsWithoutRequestAndFinishesEmpty) {
  RecordingManager manager;
  const int id = manager.AddDownload(
      [] { FCHttpDownloadParam p; p.url = QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort()); return p; }());
  ASSERT_TRUE(WaitFor([&] { return manager.Finished(id); }));
  ASSERT_EQ(manager.events, (std::vector<std::pair<int, int>>{{0, id}, {1, id}}));
  EXPECT_EQ(manager.connected[id].requestHandle, nullptr);
  EXPECT_EQ(manager.connected[id].statusCode, 0);
  EXPECT_EQ(manager.results[id].info.readResult, 0u);
  EXPECT_TRUE(manager.results[id].dataNull);
}

TEST_F(NetTest, AddressesOtherThanWebAddressesAreNeverOpened) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "not an address", ""}) {
    const RecordingManager::Result result = Fetch(QString::fromLatin1(url));
    EXPECT_EQ(result.info.requestHandle, nullptr) << url;
    EXPECT_TRUE(result.dataNull) << url;
  }
}

TEST_F(NetTest, ProxyReceivesTheAbsoluteAddressAndTheCredentials) {
  TestHttpServer proxy;
  FCHttpDownloadParam param;
  param.url = QStringLiteral("http://127.0.0.1:%1/through").arg(server.Port());
  param.proxyHost = QStringLiteral("127.0.0.1");
  param.proxyPort = proxy.Port();
  param.proxyUserName = QStringLiteral("reader");
  param.proxyPassword = QStringLiteral("s3cret");
  const RecordingManager::Result result = Fetch(param);
  EXPECT_EQ(result.data, QByteArray("proxied"));
  const std::string target = param.url.toStdString();
  EXPECT_EQ(proxy.LastTarget(target), target);
  // base64("reader:s3cret")
  EXPECT_EQ(proxy.LastHeader(target, "Proxy-Authorization"), "Basic cmVhZGVyOnMzY3JldA==");
  EXPECT_EQ(server.LastTarget("/through"), ""); // the target server saw nothing directly
}

TEST_F(NetTest, DataCanBeDrainedWhileTheTransferRuns) {
  RecordingManager manager;
  const int id = manager.AddDownload([&] { FCHttpDownloadParam p; p.url = server.Url("/trickle"); return p; }());
  ASSERT_TRUE(WaitFor([&] {
    const int index = manager.FindDownload(id);
    return index >= 0 && manager.DownloadAt(index)->GetSpeed().totalBytes >= 1000;
  }));
  FCHttpDownload* download = manager.DownloadAt(manager.FindDownload(id));
  EXPECT_EQ(download->TakeReceivedData().Bytes(), PatternBody(1000));
  EXPECT_TRUE(download->TakeReceivedData().IsNull());
  EXPECT_FALSE(manager.Finished(id));
}

} // namespace
} // namespace net_test

namespace net_test {
namespace {

// The environment of one case, put back afterwards.
struct NetworkEnvironment {
  ~NetworkEnvironment() {
    common::ApplyNetworkSetting({});
    qunsetenv("http_proxy");
  }
};

} // namespace

TEST_F(NetTest, ProxyComesFromTheSettingElseFromTheUsualVariables) {
  NetworkEnvironment restore;
  testing_support::LocalProxy proxy;
  const QString url = server.Url("/bytes/100");

  qputenv("http_proxy", proxy.Url("http").toLatin1());
  EXPECT_EQ(Fetch(url).data, PatternBody(100));
  ASSERT_EQ(proxy.CountFor(server.Port()), 1);
  EXPECT_EQ(proxy.Requests().last().kind, "GET");

  // The setting wins over the variable, with its login.
  proxy.RequireLogin("me", "pw:1");
  common::ApplyNetworkSetting({QStringLiteral("socks5://me:pw%3A1@127.0.0.1:%1").arg(proxy.Port()), {}});
  EXPECT_EQ(Fetch(url).data, PatternBody(100));
  ASSERT_EQ(proxy.CountFor(server.Port()), 2);
  EXPECT_EQ(proxy.Requests().last().kind, "SOCKS5");
  EXPECT_EQ(proxy.Requests().last().target, "127.0.0.1:" + QByteArray::number(server.Port()));

  // A wrong login fails the download; it never goes around the proxy.
  common::ApplyNetworkSetting({QStringLiteral("socks5://me:wrong@127.0.0.1:%1").arg(proxy.Port()), {}});
  EXPECT_NE(Fetch(url).info.statusCode, 200);
  EXPECT_EQ(proxy.CountFor(server.Port()), 2);
}

TEST_F(NetTest, HttpsIsTrustedOnlyWithTheExtraCertificate) {
  NetworkEnvironment restore;
  testing_support::LocalSite secure(testing_support::SiteScheme::Https);
  secure.Add("/news.ini", "[0]\nt=x\n", "text/plain");
  const QString url = secure.Url("/news.ini");
  EXPECT_NE(Fetch(url).info.statusCode, 200);
  EXPECT_EQ(secure.RequestCount("/news.ini"), 0);

  common::ApplyNetworkSetting({{}, testing_support::LocalSite::CertificateFile()});
  const auto trusted = Fetch(url);
  EXPECT_EQ(trusted.info.statusCode, 200);
  EXPECT_EQ(trusted.data, QByteArray("[0]\nt=x\n"));
}

} // namespace net_test
