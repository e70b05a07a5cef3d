// The network setting: proxy addresses taken apart, the certificate keys handed to the browser,
// and how a setting and the environment combine.
#include "common/ini_rules.h"
#include "common/network_setting.h"
#include "local_proxy.h"
#include "local_site.h"
#include "test_support.h"

#include <QProcess>
#include <curl/curl.h>
#include <gtest/gtest.h>

using common::ParseProxy;

TEST(ProxyAddress, SchemesCredentialsAndDefaultPorts) {
  auto proxy = ParseProxy("SOCKS5://me:p%40ss%20w@proxy.example:1081/");
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->scheme, "socks5");
  EXPECT_EQ(proxy->host, "proxy.example");
  EXPECT_EQ(proxy->port, 1081);
  EXPECT_EQ(proxy->user, "me");
  EXPECT_EQ(proxy->password, "p@ss w");
  EXPECT_EQ(proxy->WithoutCredentials(), "socks5://proxy.example:1081");

  EXPECT_EQ(ParseProxy("http://10.0.0.1")->port, 80);
  EXPECT_EQ(ParseProxy("https://p")->port, 443);
  EXPECT_EQ(ParseProxy("socks5://p")->port, 1080);
  EXPECT_EQ(ParseProxy(" http://[::1]:3128 ")->WithoutCredentials(), "http://[::1]:3128");
  EXPECT_TRUE(ParseProxy("http://user@p:8080")->password.isEmpty());

  for (const char* bad : {"", "p:8080", "ftp://p", "socks4://p", "http://", "http://:80",
                          "http://p:0", "http://p:65536", "http://p:8x", "http://p/path",
                          "http://p?x", "http://p q", "javascript://p"})
    EXPECT_FALSE(ParseProxy(bad)) << bad;
}

TEST(ExtraCertificates, KeyHashesAgreeWithOpenssl) {
  const QString pem = testing_support::LocalSite::CertificateFile();
  ASSERT_FALSE(pem.isEmpty());
  // What Chromium's allow-list expects: base64 of SHA-256 over the DER SubjectPublicKeyInfo.
  QProcess shell;
  shell.start("sh", {"-c", "openssl x509 -in \"$1\" -pubkey -noout | openssl pkey -pubin "
                           "-outform der | openssl dgst -sha256 -binary | base64",
                     "sh", pem});
  ASSERT_TRUE(shell.waitForFinished(30000));
  const QString expected = QString::fromLatin1(shell.readAllStandardOutput()).trimmed();
  ASSERT_FALSE(expected.isEmpty());

  testing_support::Sandbox sandbox;
  // Two copies, text around them and a key block: one hash, the other blocks passed over.
  const QByteArray certificate = testing_support::ReadBytes(pem);
  const QString file = sandbox.file("bundle.pem");
  ASSERT_TRUE(testing_support::WriteBytes(
      file, "comment\n" + certificate + "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n" +
                certificate));
  EXPECT_EQ(common::SpkiHashesOfPemFile(file), QStringList{expected});
  EXPECT_TRUE(common::SpkiHashesOfPemFile(sandbox.file("missing.pem")).isEmpty());
  ASSERT_TRUE(testing_support::WriteBytes(sandbox.file("garbage.pem"), "-----BEGIN CERTIFICATE-----\n!!\n"));
  EXPECT_TRUE(common::SpkiHashesOfPemFile(sandbox.file("garbage.pem")).isEmpty());
}

TEST(NetworkSetting, SettingWinsAndAnEmptyOneFallsBackToTheStartingEnvironment) {
  // The value a user exported before starting stays in force while the settings name none.
  const common::NetworkSetting start = common::CurrentNetworkSetting();
  common::ApplyNetworkSetting({"http://p:1", "/a.pem"});
  EXPECT_EQ(qEnvironmentVariable(common::kProxyVariable), "http://p:1");
  EXPECT_EQ(qEnvironmentVariable(common::kExtraCaVariable), "/a.pem");
  common::ApplyNetworkSetting({});
  EXPECT_EQ(common::CurrentNetworkSetting().proxy, start.proxy);
  EXPECT_EQ(common::CurrentNetworkSetting().extraCa, start.extraCa);

  testing_support::Sandbox sandbox;
  const QString file = sandbox.file("setting.ini");
  ASSERT_TRUE(common::WriteProfileString(file, "max_download", "2"));
  ASSERT_TRUE(common::WriteNetworkSetting(file, {}));
  EXPECT_FALSE(common::ReadProfileString(file, "proxy", "setting")) << "no empty keys made";
  ASSERT_TRUE(common::WriteNetworkSetting(file, {"socks5://h", "/c.pem"}));
  const auto read = common::ReadNetworkSetting(file);
  EXPECT_EQ(read.proxy, "socks5://h");
  EXPECT_EQ(read.extraCa, "/c.pem");
  EXPECT_EQ(common::ReadProfileString(file, "proxy", "app"), std::nullopt);
  ASSERT_TRUE(common::WriteNetworkSetting(file, {{}, "/c.pem"}));
  EXPECT_EQ(common::ReadNetworkSetting(file).proxy, "") << "a cleared proxy is written empty";
}

TEST(NetworkSetting, ASocks5ProxyIsGivenHostNamesToResolve) {
  // Resolved here, a name would go to the local DNS, which the proxy is there to avoid.
  testing_support::LocalSite site;
  testing_support::LocalProxy proxy;
  common::ApplyNetworkSetting({proxy.Url("socks5"), {}});
  CURL* curl = curl_easy_init();
  common::ConfigureCurl(curl);
  const QByteArray target = "localhost:" + QByteArray::number(site.Port());
  curl_easy_setopt(curl, CURLOPT_URL, ("http://" + target + "/page.html").constData());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  common::ApplyNetworkSetting({});
  ASSERT_EQ(proxy.Requests().size(), 1);
  EXPECT_EQ(proxy.Requests()[0].target, target);
}
